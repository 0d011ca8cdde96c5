#include "tapplication.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QScopeGuard>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "fullstop.h"
#include "reporttext.h"
#include "showstate.h"
#include "tform.h"
#include "title.h"

TApplication* Application = nullptr;

namespace {

// The resource that holds the program's main icon, compiled into the
// executable.
const QString MainIconResource = QStringLiteral(":/mainicon.ico");

const char NoDisplayMessage[] =
    "Quadrane : aucun affichage graphique n'est disponible "
    "(ni DISPLAY ni WAYLAND_DISPLAY n'est défini).\n";
const char PlatformFailedMessage[] =
    "Quadrane : impossible d'ouvrir l'affichage graphique.\n";

QtMessageHandler PreviousHandler = nullptr;

// Turns Qt's fatal error about a platform plugin that cannot start (no
// display to connect to, mostly) into a message and exit status 1, where Qt
// itself would abort the process. Every other message goes on to the
// handler that was installed before.
void PlatformMessageHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type == QtFatalMsg && Text.contains(QLatin1String("platform plugin"))) {
        std::fputs(PlatformFailedMessage, stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (PreviousHandler != nullptr)
        PreviousHandler(Type, Context, Text);
}

// Checks, before Qt tries, that there is a display to show windows on: an
// X11 or Wayland display, or a platform chosen explicitly. Without one,
// writes a message and ends the process with exit status 1. Also installs
// PlatformMessageHandler for a display that is named but cannot be reached.
// Returns Argc, so that it can run ahead of the QApplication base.
int& CheckDisplay(int& Argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs(NoDisplayMessage, stderr);
        std::fflush(stderr);
        std::exit(EXIT_FAILURE);
    }
    PreviousHandler = qInstallMessageHandler(PlatformMessageHandler);
    return Argc;
}

} // namespace

TApplication::TApplication(int& Argc, char** Argv)
    : QApplication(CheckDisplay(Argc), Argv)
    , FTitle(DeriveTitle(QCoreApplication::applicationFilePath()))
{
    // The loop ends when the main form closes, not when the last window
    // does: a message box open over a hidden form must not end it.
    setQuitOnLastWindowClosed(false);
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
        ShowMessageBox(QString::fromStdString(WithFullStop(Error.what())));
    } catch (...) {
        // Nothing is left to report a failing report with.
    }
}

void TApplication::ShowMessageBox(const QString& Message)
{
    QPointer<QWidget> Focused = focusWidget();
    QPointer<QWidget> Active = activeWindow();

    const TReportText Report = ReportTextFor(Message);
    QMessageBox Box(QMessageBox::Critical, FTitle, Report.Text, QMessageBox::Ok, Active.data());
    Box.setWindowModality(Qt::ApplicationModal);
    Box.setTextFormat(Qt::PlainText);
    if (!Report.Details.isEmpty())
        Box.setDetailedText(Report.Details);
    Box.setDefaultButton(QMessageBox::Ok);
    Box.setEscapeButton(QMessageBox::Ok);
    Box.exec();

    if (!Active.isNull())
        Active->activateWindow();
    if (!Focused.isNull())
        Focused->setFocus(Qt::ActiveWindowFocusReason);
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
    } catch (const std::exception& Error) {
        ShowException(Error);
    } catch (...) {
        ShowException(std::runtime_error("Exception inconnue"));
    }
    return false;
}
