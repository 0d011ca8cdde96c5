// Looks at the modal message box that a test's next step opens, and
// dismisses it with its OK button.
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

// Arms a probe: once a modal message box is up (within about five
// seconds), records it into Seen, which must outlive the box, and clicks its
// OK button.
inline void ProbeNextBox(TBoxSeen& Seen, int TriesLeft = 500)
{
    QTimer::singleShot(10, [&Seen, TriesLeft] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box == nullptr) {
            if (TriesLeft > 0)
                ProbeNextBox(Seen, TriesLeft - 1);
            return;
        }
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
        // The details as the box holds and shows them: detailedText() reads
        // them back as plain text, which turns each no-break space into a
        // space.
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
    });
}
