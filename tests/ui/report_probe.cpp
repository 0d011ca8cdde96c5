// Measures, for the record rather than as a test, how long the report of a
// rejected paste takes to open its details, for pastes of growing length in
// three scripts: from the click on the details button until the details
// are laid out and painted. Run it on the offscreen platform (measure.sh
// does); the arguments are the lengths, a million and less by default.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "support/modalprobe.h"
#include "toolkit/tapplication.h"
#include "ui/tform1.h"

namespace {

// What one report's box took: milliseconds from the click on "Décompose!"
// until the box was up, and from the click on its details button until the
// details were painted; -1 for what did not come.
struct TTimes {
    qint64 BoxUp = -1;
    qint64 DetailsOpen = -1;
    qsizetype DetailsLength = -1;
};

// Opens the details of the modal box that is up and times them into
// Times, then dismisses the box. The windows have been painted before.
void OpenDetails(QMessageBox& Box, TTimes& Times)
{
    QAbstractButton* Details = nullptr;
    for (QAbstractButton* Button : Box.buttons()) {
        if (Box.buttonRole(Button) == QMessageBox::ActionRole)
            Details = Button;
    }
    if (Details != nullptr) {
        QElapsedTimer Clock;
        Clock.start();
        Details->click();
        QCoreApplication::processEvents();
        if (auto* View = Box.findChild<QTextEdit*>()) {
            View->viewport()->repaint();
            Times.DetailsLength = View->toPlainText().size();
        }
        Times.DetailsOpen = Clock.elapsed();
    }
    Box.button(QMessageBox::Ok)->click();
}

// Clicks "Décompose!" on Text, which is rejected, and times its report.
TTimes TimeReport(const QString& Text)
{
    Form1->Edit1->SetText(Text);
    QCoreApplication::processEvents();
    TTimes Times;
    QElapsedTimer Clock;
    Clock.start();
    WhenBoxIsUp(
        [&](QMessageBox& Box) {
            Times.BoxUp = Clock.elapsed();
            // The window behind the box is painted again, disabled and
            // inactive, which lays out the input box's whole text: let that
            // pass first, so that it does not count as the details' time.
            QElapsedTimer Settle;
            Settle.start();
            while (Settle.elapsed() < 500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            OpenDetails(Box, Times);
        },
        20000, 1);
    Form1->Button1->click();
    return Times;
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication Program(argc, argv);
    Program.Initialize();
    Program.CreateForm(Form1);
    Form1->show();
    QCoreApplication::processEvents();

    std::vector<long> Lengths;
    for (int Index = 1; Index < argc; ++Index)
        Lengths.push_back(std::atol(argv[Index]));
    if (Lengths.empty())
        Lengths = {10000, 100000, 300000, 1000000};
    // Digits, then two scripts that cost more to lay out: Arabic letters,
    // joined to each other, and CJK ideographs, from a fallback font.
    const std::vector<std::pair<const char*, QChar>> Kinds{
        {"digits", QLatin1Char('7')}, {"Arabic letters", QChar(0x0628)}, {"CJK ideographs", QChar(0x4E00)}};
    for (const auto& [Name, Char] : Kinds) {
        for (const long Length : Lengths) {
            const TTimes Times = TimeReport(QString(Length, Char) + QLatin1Char('x'));
            std::printf("rejected paste of %ld %s: box up in %lld ms, details (%lld characters) open in %lld ms\n",
                        Length, Name, static_cast<long long>(Times.BoxUp), static_cast<long long>(Times.DetailsLength),
                        static_cast<long long>(Times.DetailsOpen));
        }
    }
    return 0;
}
