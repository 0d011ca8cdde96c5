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

    // The whole text of the box.
    QString Text() const;

    // Replaces the whole text of the box with Value; the caret goes to its
    // end.
    void SetText(const QString& Value);

protected:
    // Selects the whole text when the focus comes by the keyboard or from
    // the program (Tab, Shift+Tab, a shortcut, an arrow key on a button, the
    // focus at start); a mouse click, a closed popup or the window becoming
    // active again leave the selection and the caret alone. Shows the
    // selection.
    void focusInEvent(QFocusEvent* Event) override;

    // Hides the selection.
    void focusOutEvent(QFocusEvent* Event) override;
};
