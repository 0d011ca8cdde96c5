// A single-line text box.
#pragma once

#include <QLineEdit>
#include <QString>

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    // Creates an empty box with no length limit of its own, whose selection
    // is hidden while it does not have the focus.
    explicit TEdit(QWidget* Parent = nullptr);

    // The whole text of the box; setting it puts the caret at its end.
    QString Text() const;
    void SetText(const QString& Value);

protected:
    // The selection shows while the box has the focus and is hidden
    // otherwise. Getting the focus by the keyboard or from the program (Tab,
    // Shift+Tab, a shortcut, an arrow key on a button, the focus at start)
    // selects the whole text; a mouse click, a closed popup or the window
    // becoming active again leave the selection and the caret alone.
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

    // Up moves the caret as Left does and Down as Right does, Shift and
    // Ctrl included, as in a classic one-line box; Page Up and Page Down do
    // nothing. None of them ever reaches the form, which would scroll. A
    // character typed with Alt held does nothing. Every other key as for
    // any line edit.
    void keyPressEvent(QKeyEvent* Event) override;
};
