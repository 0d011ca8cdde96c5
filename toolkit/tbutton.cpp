#include "tbutton.h"

#include <QKeyEvent>

#include <utility>

#include "handlererror.h"

TButton::TButton(QWidget* Parent)
    : QPushButton(Parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TButton::Click);
}

QString TButton::Caption() const
{
    return text();
}

void TButton::SetCaption(const QString& Value)
{
    setText(Value);
}

void TButton::SetOnClick(TNotifyEvent Handler)
{
    FOnClick = std::move(Handler);
}

void TButton::Click()
{
    if (!FOnClick)
        return;
    // The one place where a handler's error stops: the application reports
    // it and the message loop goes on.
    try {
        FOnClick();
    } catch (...) {
        ReportHandlerError();
    }
}

namespace {

// True for a key pressed alone, on the main keyboard or the keypad.
bool Unmodified(const QKeyEvent* Event)
{
    return Event->modifiers() == Qt::NoModifier || Event->modifiers() == Qt::KeypadModifier;
}

} // namespace

void TButton::keyPressEvent(QKeyEvent* Event)
{
    if (Unmodified(Event)) {
        switch (Event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            Event->accept();
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            focusNextPrevChild(true);
            Event->accept();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            focusNextPrevChild(false);
            Event->accept();
            return;
        default:
            break;
        }
    }
    QPushButton::keyPressEvent(Event);
}
