#include "tapplication.h"

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QScopeGuard>
#include <QWidget>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/errors.h"

#include "quietnotices.h"
#include "reporttext.h"
#include "showstate.h"
#include "taccessible.h"
#include "tcaretblink.h"
#include "tform.h"
#include "title.h"
#include "tmessagebox.h"

TApplication* Application = nullptr;

namespace {

// The resource that holds the program's main icon, compiled into the
// executable.
const QString MainIconResource = QStringLiteral(":/mainicon.ico");

// Qt's French catalogue of its own texts, compiled into the toolkit.
const QString QtFrenchResource = QStringLiteral(":/translations/qtbase_fr.qm");

// The form's font, compiled in only where the system has none of it.
const QString FormFontResource = QStringLiteral(":/fonts/LiberationSans-Regular.ttf");

const char NoDisplayMessage[] = "Quadrane : aucun affichage graphique n'est disponible "
                                "(ni DISPLAY ni WAYLAND_DISPLAY n'est défini).\n";
const char PlatformFailedMessage[] = "Quadrane : impossible d'ouvrir l'affichage graphique.\n";

// True where windows go to an X11 or Wayland display, which the
// environment names and may not name; on Windows and macOS the platform's
// own display is always there.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
constexpr bool DisplayMayBeMissing = true;
#else
constexpr bool DisplayMayBeMissing = false;
#endif

QtMessageHandler PreviousHandler = nullptr;

// Turns Qt's fatal error about a platform plugin that cannot start (no
// display to connect to, mostly) into a message and exit status 1, where Qt
// itself would abort the process. Drops the notes IsQuietNotice names.
// Every other message goes on to the handler that was installed before.
void PlatformMessageHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtFatalMsg && Text.contains(QLatin1String("platform plugin"))) {
        std::fputs(PlatformFailedMessage, stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (IsQuietNotice(Type, Text))
        return;
    if (PreviousHandler != nullptr)
        PreviousHandler(Type, Context, Text);
}

// True when the arguments Argv[1] to Argv[Argc - 1] choose the platform or
// name an X11 display, as Qt reads them: -platform or -display, with one
// dash or two, followed by a value in the next argument.
bool DisplayChosenByArguments(int Argc, const char* const* Argv)
{
    for (int Index = 1; Index + 1 < Argc; ++Index) {
        const char* Name = Argv[Index];
        if (Name[0] == '-' && Name[1] == '-')
            ++Name;
        if ((std::strcmp(Name, "-platform") == 0 || std::strcmp(Name, "-display") == 0) && Argv[Index + 1][0] != '\0')
            return true;
    }
    return false;
}

// Checks, before Qt tries, that there is a display to show windows on: an
// X11 or Wayland display, or a platform chosen explicitly, in the
// environment or by Qt's -platform option. Without one, writes a message
// and ends the process with exit status 1. Also installs
// PlatformMessageHandler for a display that is named but cannot be reached.
// Returns Argc, so that it can run ahead of the QApplication base.
// The check is made only where DisplayMayBeMissing.
int& CheckDisplay(int& Argc, char** Argv)
{
    if (DisplayMayBeMissing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !DisplayChosenByArguments(Argc, Argv)) {
        std::fputs(NoDisplayMessage, stderr);
        std::fflush(stderr);
        std::exit(EXIT_FAILURE);
    }
    PreviousHandler = qInstallMessageHandler(PlatformMessageHandler);
    return Argc;
}

} // namespace

TApplication::TApplication(int& Argc, char** Argv)
    : QApplication(CheckDisplay(Argc, Argv), Argv)
    , FTitle(DeriveTitle(QCoreApplication::applicationFilePath()))
{
    // The loop ends when the main form closes, not when the last window
    // does: a message box open over a hidden form must not end it.
    setQuitOnLastWindowClosed(false);
    // The window is French, so Qt's own texts (the boxes' context menus,
    // the message box's buttons) are French too, whatever the locale.
    const bool QtFrenchLoaded = FQtFrench.load(QtFrenchResource);
    assert(QtFrenchLoaded);
    if (QtFrenchLoaded)
        installTranslator(&FQtFrench);
    if (QFile::exists(FormFontResource))
        QFontDatabase::addApplicationFont(FormFontResource);
    TAccessible::Install();
    TCaretBlink::Install();
    Application = this;
}

TApplication::~TApplication()
{
    for (const QPointer<TForm>& Form : FForms)
        delete Form.data();
    FForms.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    setApplicationName(FTitle);
    // Not applicationDisplayName: under X11, Qt appends that to every
    // window title, and the main form's title must stay its caption.
    setDesktopFileName(QStringLiteral(QUADRANE_APP_ID));
    setWindowIcon(QIcon(MainIconResource));
}

void TApplication::AddForm(TForm* Form)
{
    FForms.append(Form);
    if (FMainForm.isNull())
        FMainForm = Form;
    connect(Form, &TForm::Closed, this, &TApplication::FormClosed);
}

int TApplication::Run()
{
    FTerminated = false;
    if (FMainForm.isNull())
        return 0;
    switch (ShowStateFromCode(StartShowCode())) {
    case TShowState::Maximized:
        FMainForm->showMaximized();
        break;
    case TShowState::MinimizedNoActivate:
        FMainForm->setAttribute(Qt::WA_ShowWithoutActivating);
        FMainForm->showMinimized();
        break;
    case TShowState::Normal:
        FMainForm->show();
        break;
    }
    if (FTerminated)
        return 0;
    FRunning = true;
    exec();
    FRunning = false;
    return 0;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // exit rather than quit: quit delivers a Quit event of its own, which
    // the loop, now ending, would drop.
    exit(0);
}

bool TApplication::DroppedAtEnd(const QEvent* Event) const
{
    // Run's loop hands events out when no delivery is under way; those that
    // the current message's handling sends are nested in its delivery.
    return FTerminated && FRunning && FDepth == 0 && Event->type() != QEvent::DeferredDelete;
}

bool TApplication::Terminated() const
{
    return FTerminated;
}

QString TApplication::Title() const
{
    return FTitle;
}

TForm* TApplication::MainForm() const
{
    return FMainForm.data();
}

void TApplication::FormClosed(TForm* Form)
{
    if (Form != nullptr && Form == FMainForm.data())
        Terminate();
}

void TApplication::ShowException(const std::exception& Error)
{
    try {
        const auto* CoreError = dynamic_cast<const EQuadraneError*>(&Error);
        const std::string Message = CoreError != nullptr ? CoreError->Message() : std::string(Error.what());
        ShowMessageBox(QString::fromStdString(WithFullStop(Message)));
    } catch (...) {
        // Nothing is left to report a failing report with.
    }
}

void TApplication::ShowMessageBox(const QString& Message)
{
    QPointer<QWidget> Focused = focusWidget();
    QPointer<QWidget> Active = activeWindow();

    const TReportText Report = ReportTextFor(Message);
    TMessageBox Box(FTitle, Report.Text, Report.Details, Active.data());
    Box.exec();

    if (!Active.isNull())
        Active->activateWindow();
    if (!Focused.isNull())
        Focused->setFocus(Qt::ActiveWindowFocusReason);
}

void TApplication::HandleException() noexcept
{
    assert(std::current_exception() != nullptr);
    try {
        throw;
    } catch (const std::exception& Error) {
        ShowException(Error);
    } catch (...) {
        // Making the stand-in error may fail too, when memory is short.
        try {
            ShowException(std::runtime_error("Exception inconnue"));
        } catch (...) {
        }
    }
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    // The loop hands out, one by one, every event already queued when the
    // main form closed; none of them may run a handler any more.
    if (DroppedAtEnd(Event))
        return false;
    // Counts the deliveries under way, this one included, until it returns.
    ++FDepth;
    const auto Delivered = qScopeGuard([this] { --FDepth; });
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        HandleException();
    }
    return false;
}
