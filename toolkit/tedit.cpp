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
    if (IsAltCharacter(Event) || Event->key() == Qt::Key_PageUp || Event->key() == Qt::Key_PageDown) {
        Event->accept();
        return;
    }
    if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
        QKeyEvent Sideways(Event->type(), Event->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right, Event->modifiers(),
                           Event->nativeScanCode(), Event->nativeVirtualKey(), Event->nativeModifiers(), QString(),
                           Event->isAutoRepeat(), Event->count());
        QLineEdit::keyPressEvent(&Sideways);
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}
