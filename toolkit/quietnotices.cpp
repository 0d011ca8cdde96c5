/*
 * Works out whether diagnostics are wanted, then filters messages by that answer.
 */
#include "quietnotices.h"

bool QtDiagnosticsAsked(bool ArgumentsAsk)
{
    return ArgumentsAsk || !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES") ||
        !qEnvironmentVariableIsEmpty("QT_LOGGING_CONF") || !qEnvironmentVariableIsEmpty("QT_DEBUG_PLUGINS");
}

bool IsQuietNotice(QtMsgType Type, const QString& Text, bool Asked)
{
    // Tested before Asked, so a fatal message gets through even when no diagnostics were
    // requested.
    if (Type == QtFatalMsg)
        return false;
    if (!Asked)
        return true;
    return Type == QtWarningMsg &&
        Text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "));
}
