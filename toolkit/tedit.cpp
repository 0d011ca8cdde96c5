#include "tedit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>

#include "boxkeys.h"
#include "selectionvisibility.h"

TEdit::TEdit(QWidget* Parent)
    : QLineEdit(Parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    SetSelectionVisible(this, false);
}

QString TEdit::Text() const
{
    return text();
}

void TEdit::SetText(const QString& Value)
{
    setText(Value);
}

void TEdit::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    SetSelectionVisible(this, true);
    switch (Event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        break;
    default:
        selectAll();
        break;
    }
}

void TEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    SetSelectionVisible(this, false);
}

void TEdit::keyPressEvent(QKeyEvent* Event)
{
    if (IsAltCharacter(Event)) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}
