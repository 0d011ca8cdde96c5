#include "quietnotices.h"

bool IsQuietNotice(QtMsgType Type, const QString& Text)
{
    return Type == QtWarningMsg &&
        Text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "));
}
