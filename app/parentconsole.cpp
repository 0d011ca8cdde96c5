/*
 * Puts text on the standard streams, whether they lead to a console, a file or a pipe. On Windows,
 * AttachParentConsole comes first because it may reopen stdout and stderr, and WriteText then
 * looks up the handle behind its stream on each call. Elsewhere attaching is empty and text goes
 * out as UTF-8.
 */
#include "parentconsole.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

#ifdef Q_OS_WIN
namespace {

// True when the standard handle Which leads somewhere: a console, a file
// or a pipe.
bool HandleLeadsSomewhere(DWORD Which)
{
    const HANDLE Handle = GetStdHandle(Which);
    return Handle != nullptr && Handle != INVALID_HANDLE_VALUE && GetFileType(Handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void AttachParentConsole()
{
    // Both are read before attaching, so a stream redirected at the start is never reopened.
    const bool OutputLeads = HandleLeadsSomewhere(STD_OUTPUT_HANDLE);
    const bool ErrorLeads = HandleLeadsSomewhere(STD_ERROR_HANDLE);
    if (OutputLeads && ErrorLeads)
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0)
        return;
    // Reopening fails only without a console, which AttachConsole gave.
    if (!OutputLeads && std::freopen("CONOUT$", "w", stdout) == nullptr)
        return;
    if (!ErrorLeads)
        static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

void WriteText(std::FILE* Stream, const QString& Text)
{
    // WriteConsoleW bypasses the stdio buffer, so text still held there would otherwise appear
    // after this one.
    std::fflush(Stream);
    const auto Handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(Stream)));
    DWORD Mode = 0;
    // GetConsoleMode succeeds only on a console handle; files and pipes fall through to UTF-8.
    if (Handle != INVALID_HANDLE_VALUE && GetConsoleMode(Handle, &Mode) != 0) {
        DWORD Written = 0;
        WriteConsoleW(Handle, reinterpret_cast<const wchar_t*>(Text.utf16()), static_cast<DWORD>(Text.size()), &Written,
                      nullptr);
        return;
    }
    std::fputs(Text.toUtf8().constData(), Stream);
    std::fflush(Stream);
}
#else
void AttachParentConsole() { }

void WriteText(std::FILE* Stream, const QString& Text)
{
    std::fputs(Text.toUtf8().constData(), Stream);
    std::fflush(Stream);
}
#endif
