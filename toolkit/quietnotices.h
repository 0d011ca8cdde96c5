// Which of Qt's messages reach standard error. Qt writes its notes in
// English, for the developer; the program speaks French to its user, so a
// normal start writes nothing, and Qt's notes come back when a developer
// asks for them.
#pragma once

#include <QString>
#include <QtGlobal>

// True when Qt's own diagnostics were asked for: QT_LOGGING_RULES,
// QT_LOGGING_CONF or QT_DEBUG_PLUGINS is set and not empty in the
// environment, or ArgumentsAsk (Qt's -widgetcount option, whose count Qt
// writes as a debug note, was given).
bool QtDiagnosticsAsked(bool ArgumentsAsk);

// True for a message of Qt's that is kept off standard error. Without
// diagnostics asked (Asked false), every message but a fatal one: Qt's
// warnings, debug and information notes leave the user nothing to act on
// in French. With them, only Qt's warning that XDG_RUNTIME_DIR is not set,
// which a program started outside a desktop session (through su, ssh or a
// plain X server) meets on every start: Qt then makes and uses a folder of
// its own for the user, /tmp/runtime-<user>, with the owner and the
// permissions it checks a runtime folder for, and the program needs
// nothing more. A fatal message is never quiet. Pure.
bool IsQuietNotice(QtMsgType Type, const QString& Text, bool Asked);
