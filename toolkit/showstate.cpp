#include "showstate.h"

TShowState ShowStateFromCode(int Code)
{
    switch (Code) {
    case ShowCodeMaximized:
        return TShowState::Maximized;
    case ShowCodeMinimizedNoActivate:
        return TShowState::MinimizedNoActivate;
    default:
        return TShowState::Normal;
    }
}

int StartShowCode()
{
    return ShowCodeNormal;
}
