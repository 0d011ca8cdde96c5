// A multi-line text box.
#pragma once

#include <QPlainTextEdit>

#include "tmemolines.h"

class TMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    // Creates an empty, editable box that wraps words at its width, shows
    // no scroll bars (it still scrolls to follow the caret), starts a new
    // line on Enter, leaves on Tab, and hides its selection while it does
    // not have the focus. While some line holds an overlong word (see
    // TMemoLayout), the whole box wraps anywhere instead.
    explicit TMemo(QWidget* Parent = nullptr);

    // The box's lines, counted as the rows it shows.
    TMemoLines Lines();

protected:
    // The selection shows while the box has the focus and is hidden
    // otherwise.
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

    // A character typed with Alt held does nothing; every other key, the
    // arrows included, as for any plain-text box.
    void keyPressEvent(QKeyEvent* Event) override;
};
