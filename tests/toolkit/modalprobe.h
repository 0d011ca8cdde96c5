// Looks at the modal message box that a test's next step opens, and
// dismisses it with its OK button.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

// What a probe saw of the box.
struct TBoxSeen {
    bool Seen = false;
    QString Title;
    QString Text;
    QString Details;
    QString DetailsButton;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    int ButtonCount = 0;
    Qt::WindowModality Modality = Qt::NonModal;
    QPointer<QWidget> ParentWindow;
};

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
        Seen.Text = Box->text();
        Seen.Details = Box->detailedText();
        // Invariant: no button looked at so far opens the details.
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
