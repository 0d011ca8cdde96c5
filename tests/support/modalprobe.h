// Waits for the modal message box that a test's next step opens, to look
// at it and dismiss it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// What a probe saw of the box.
struct TBoxSeen {
    bool Seen = false;
    QString Title;
    // The text as the user reads it: without the zero-width spaces that
    // let its long words wrap.
    QString Text;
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
            Seen.Text = Box->text().remove(QChar(0x200B));
            if (const auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                const QRect Needed = Label->fontMetrics().boundingRect(QRect(0, 0, Label->width(), QWIDGETSIZE_MAX),
                                                                       Qt::TextWordWrap, Label->text());
                Seen.TextFits = Needed.width() <= Label->width() && Needed.height() <= Label->height();
            }
            Seen.OnScreen = Box->screen()->availableGeometry().contains(Box->frameGeometry());
            Seen.Details = Box->detailedText();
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
