// Waits for the modal message box that a test's next step opens, to look
// at it and dismiss it.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// What a probe saw of the box.
struct TBoxSeen {
    bool Seen = false;
    QString Title;
    // The text as the user reads it (ReadableText).
    QString Text;
    // The text as the box lays it out, marks and breaks included.
    QString Shown;
    // What a screen reader hears of the text: the name of its label.
    QString SpokenText;
    // Every line of the text, wrapped as the box wraps it, lies inside the
    // box's label.
    bool TextFits = false;
    // The whole box, frame included, lies on its screen.
    bool OnScreen = false;
    QString Details;
    QString DetailsButton;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    int ButtonCount = 0;
    Qt::WindowModality Modality = Qt::NonModal;
    QPointer<QWidget> ParentWindow;
};

// Text without the invisible characters that a message box adds to it: the
// zero-width spaces that let its long words wrap, the marks that isolate a
// quoted text (U+2068 and U+2069) and the one that keeps the sentence left
// to right (U+200E).
inline QString ReadableText(QString Text)
{
    for (const char16_t Mark : {u'\u200b', u'\u2068', u'\u2069', u'\u200e'})
        Text.remove(QChar(Mark));
    return Text;
}

// The one probe of the tests: looks every Interval milliseconds, up to
// Tries times, for a modal message box, and once one is up runs Act on it,
// which must dismiss it. Act runs at most once; nothing runs when no box
// comes.
inline void WhenBoxIsUp(std::function<void(QMessageBox& Box)> Act, int Tries = 500, int Interval = 10)
{
    QTimer::singleShot(Interval, [Act = std::move(Act), Tries, Interval]() mutable {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            Act(*Box);
        else if (Tries > 1)
            WhenBoxIsUp(std::move(Act), Tries - 1, Interval);
    });
}

// Arms a probe: once a modal message box is up (within Tries tries 10 ms
// apart, about five seconds), records it into Seen, which must outlive the
// box, and clicks its OK button.
inline void ProbeNextBox(TBoxSeen& Seen, int Tries = 500)
{
    WhenBoxIsUp(
        [&Seen](QMessageBox& Shown) {
            QMessageBox* Box = &Shown;
            Seen.Seen = true;
            Seen.Title = Box->windowTitle();
            Seen.Shown = Box->text();
            Seen.Text = ReadableText(Seen.Shown);
            if (auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                if (QAccessibleInterface* Spoken = QAccessible::queryAccessibleInterface(Label))
                    Seen.SpokenText = Spoken->text(QAccessible::Name);
                const QRect Needed = Label->fontMetrics().boundingRect(QRect(0, 0, Label->width(), QWIDGETSIZE_MAX),
                                                                       Qt::TextWordWrap, Label->text());
                Seen.TextFits = Needed.width() <= Label->width() && Needed.height() <= Label->height();
            }
            Seen.OnScreen = Box->screen()->availableGeometry().contains(Box->frameGeometry());
            // The details as the box holds and shows them: detailedText()
            // reads them back as plain text, which turns each no-break
            // space into a space.
            if (const auto* Details = Box->findChild<QTextEdit*>())
                Seen.Details = Details->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            for (QAbstractButton* Button : Box->buttons()) {
                if (Box->buttonRole(Button) == QMessageBox::ActionRole)
                    Seen.DetailsButton = Button->text();
            }
            Seen.Icon = Box->icon();
            Seen.Buttons = Box->standardButtons();
            Seen.ButtonCount = static_cast<int>(Box->buttons().size());
            Seen.Modality = Box->windowModality();
            Seen.ParentWindow = Box->parentWidget();
            Box->button(QMessageBox::Ok)->click();
        },
        Tries);
}
