// Qt's notes on standard error that leave the user nothing to act on.
#pragma once

#include <QString>
#include <QtGlobal>

// True for Qt's warning that XDG_RUNTIME_DIR is not set, which a program
// started outside a desktop session (through su, ssh or a plain X server)
// meets on every start. Qt then makes and uses a folder of its own for the
// user, /tmp/runtime-<user>, with the owner and the permissions it checks
// a runtime folder for; the program needs nothing more. Qt's warnings
// about a runtime folder that is not the user's, has the wrong permissions
// or cannot be made have other texts and stay: the user can act on those.
bool IsQuietNotice(QtMsgType Type, const QString& Text);
