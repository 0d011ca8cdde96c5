#include "boxkeys.h"

#include <QKeyEvent>

#include <cassert>

bool IsAltCharacter(const QKeyEvent* Event)
{
    assert(Event != nullptr);
    if ((Event->modifiers() & Qt::AltModifier) == 0)
        return false;
    const QString Text = Event->text();
    return !Text.isEmpty() && Text.at(0).isPrint();
}
