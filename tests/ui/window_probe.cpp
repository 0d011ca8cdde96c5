// Measures the window's robustness figures, for the record rather than as a
// test: how long a pasted text of a million characters takes to be
// reported, how long "Décompose!" and the user's editing take over a large
// output box and what Qt's own layout of a line of a million characters
// costs, and whether resident memory grows over 10 000 decompositions.
// Run it on the offscreen platform (measure.sh does).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "support/modalprobe.h"
#include "toolkit/tapplication.h"
#include "ui/tform1.h"

namespace {

// The process's resident set size in kibibytes, from /proc/self/status.
long ResidentKiB()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    // A file of /proc reports no size, so it is read whole rather than
    // line by line up to an end that it never reports.
    const QList<QByteArray> Lines = Status.readAll().split('\n');
    for (const QByteArray& Line : Lines) {
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// Clicks "Décompose!" on Text and returns the milliseconds until the
// report's box is up (it is then dismissed), or -1 when no box came.
qint64 TimeToReport(const QString& Text, qint64& SetTextMs)
{
    QElapsedTimer Clock;
    Clock.start();
    Form1->Edit1->SetText(Text);
    QCoreApplication::processEvents();
    SetTextMs = Clock.elapsed();
    qint64 Shown = -1;
    WhenBoxIsUp(
        [&](QMessageBox& Box) {
            Shown = Clock.elapsed();
            Box.button(QMessageBox::Ok)->click();
        },
        20000, 1);
    Form1->Button1->click();
    return Shown;
}

// A text of Length characters: digits with a space after every seventh when
// Spaced, one unbroken run of digits otherwise.
QString LongLine(int Length, bool Spaced)
{
    QString Line(Length, QLatin1Char('7'));
    if (Spaced) {
        for (int Index = 7; Index < Length; Index += 8)
            Line[Index] = QLatin1Char(' ');
    }
    return Line;
}

// Clicks "Décompose!" on Number and returns the milliseconds until the
// click and the repaint it causes are done.
double TimeOneDecomposition(const QString& Number)
{
    Form1->Edit1->SetText(Number);
    QElapsedTimer Clock;
    Clock.start();
    Form1->Button1->click();
    Form1->Memo1->viewport()->repaint();
    QCoreApplication::processEvents();
    return Clock.nsecsElapsed() / 1e6;
}

// The milliseconds of two decompositions in a row over Text in the output
// box, once the window has shown it.
struct TTwoTimes {
    double First;
    double Second;
};

TTwoTimes TimeToDecompose(const QString& Text)
{
    Form1->Memo1->SetText(Text);
    Form1->Memo1->viewport()->repaint();
    QCoreApplication::processEvents();
    const double First = TimeOneDecomposition(QStringLiteral("123456789"));
    return {First, TimeOneDecomposition(QStringLiteral("15"))};
}

// Prints how long "Décompose!" takes over output boxes of about a million
// characters, in the shapes that cost most: a long line after the rows
// written, one before them and one that holds them, with and without
// spaces; and many short lines. The unbroken line before the rows is also
// measured at Short characters, a length that the box took seconds over
// while it wrapped such a line at words.
void PrintLargeOutputBoxFigures(int Short)
{
    constexpr int Long = 1000000;
    struct TShape {
        const char* Name;
        QString Text;
    };
    QString ShortLines;
    // Lines of 79 digits and a space, then a line break, up to Long.
    while (ShortLines.size() < Long)
        ShortLines += LongLine(80, true) + QLatin1Char('\n');
    const QString Start = QStringLiteral("\n \n");
    const TShape Shapes[] = {
        {"1 MB in lines of 80 after the start text", Start + ShortLines},
        {"1 MB spaced line after the start text", Start + QLatin1Char('\n') + LongLine(Long, true)},
        {"1 MB unbroken line after the start text", Start + QLatin1Char('\n') + LongLine(Long, false)},
        {"1 MB spaced line as line 0", LongLine(Long, true) + Start},
        {"1 MB unbroken line as line 0", LongLine(Long, false) + Start},
        {"1 MB spaced line as line 1", QLatin1Char('\n') + LongLine(Long, true) + QLatin1Char('\n')},
        {"1 MB unbroken line as line 1", QLatin1Char('\n') + LongLine(Long, false) + QLatin1Char('\n')},
        {"shorter unbroken line as line 0", LongLine(Short, false) + Start},
    };
    for (const TShape& Shape : Shapes) {
        const TTwoTimes Ms = TimeToDecompose(Shape.Text);
        std::printf("Décompose! over %s (%lld characters): %.2f ms, again %.2f ms\n", Shape.Name,
                    static_cast<long long>(Shape.Text.size()), Ms.First, Ms.Second);
        std::fflush(stdout);
    }
    Form1->Memo1->SetText(Start);
}

// Prints what the user's own actions over a line of a million characters
// in the output box cost, each timed from the key to the repaint done: a
// key typed at its start, the caret moved by a character and down a row,
// Ctrl+End (which finds all of its rows), and Ctrl+A with Delete.
void PrintLongLineEditingFigures()
{
    TMemo* Memo = Form1->Memo1;
    const struct {
        const char* Name;
        bool Spaced;
    } Lines[] = {{"spaced", true}, {"unbroken", false}};
    for (const auto& Line : Lines) {
        Memo->SetText(LongLine(1000000, Line.Spaced));
        Memo->setFocus();
        Memo->viewport()->repaint();
        QCoreApplication::processEvents();
        const auto Time = [Memo](Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
            QElapsedTimer Clock;
            Clock.start();
            QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Key == Qt::Key_7 ? QStringLiteral("7") : QString());
            QCoreApplication::sendEvent(Memo, &Press);
            Memo->viewport()->repaint();
            QCoreApplication::processEvents();
            return Clock.nsecsElapsed() / 1e6;
        };
        const double Typed = Time(Qt::Key_7, Qt::NoModifier);
        const double Right = Time(Qt::Key_Right, Qt::NoModifier);
        const double Down = Time(Qt::Key_Down, Qt::NoModifier);
        const double End = Time(Qt::Key_End, Qt::ControlModifier);
        const double All = Time(Qt::Key_A, Qt::ControlModifier) + Time(Qt::Key_Delete, Qt::NoModifier);
        std::printf("a 1 MB %s line in the output box: a key typed %.2f ms, Right %.2f ms, Down %.2f ms, "
                    "Ctrl+End %.1f ms, Ctrl+A and Delete %.1f ms\n",
                    Line.Name, Typed, Right, Down, End, All);
        std::fflush(stdout);
    }
    Memo->SetText(QStringLiteral("\n \n"));
}

// The milliseconds Qt takes to lay Text out in the output box's font and
// width, wrapped in Mode, up to Rows rows (all of them when it has fewer):
// the fastest of three tries.
qint64 TimeToLayOut(const QString& Text, QTextOption::WrapMode Mode, int Rows)
{
    const QTextDocument* Document = Form1->Memo1->Document();
    const qreal Width = Form1->Memo1->viewport()->width() - 2 * Document->documentMargin();
    QTextOption Option = Document->defaultTextOption();
    Option.setWrapMode(Mode);
    qint64 Fastest = -1;
    for (int Try = 0; Try < 3; ++Try) {
        QTextLayout Layout(Text, Form1->Memo1->font());
        Layout.setTextOption(Option);
        QElapsedTimer Clock;
        Clock.start();
        Layout.beginLayout();
        // Invariant: Layout holds Row rows, each as wide as the box; Qt
        // hands out no further row once the text is used up.
        for (int Row = 0; Row < Rows; ++Row) {
            QTextLine Line = Layout.createLine();
            if (!Line.isValid())
                break;
            Line.setLineWidth(Width);
        }
        Layout.endLayout();
        const qint64 Ms = Clock.elapsed();
        if (Fastest < 0 || Ms < Fastest)
            Fastest = Ms;
    }
    return Fastest;
}

// Prints what Qt's own layout of a line of a million characters costs, for
// comparison: what a write into such a line cost when the box had Qt lay a
// changed line out whole, for its first three rows (Qt reads the whole line
// before the first one) and for all of them.
void PrintLayoutFigures()
{
    constexpr int Long = 1000000;
    const struct {
        const char* Name;
        bool Spaced;
        QTextOption::WrapMode Mode;
    } Lines[] = {
        {"spaced", true, QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"unbroken", false, QTextOption::WrapAnywhere},
    };
    for (const auto& Line : Lines) {
        const QString Text = LongLine(Long, Line.Spaced);
        std::printf("Qt's layout of a 1 MB %s line: first 3 rows %lld ms, all rows %lld ms\n", Line.Name,
                    static_cast<long long>(TimeToLayOut(Text, Line.Mode, 3)),
                    static_cast<long long>(TimeToLayOut(Text, Line.Mode, Long)));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    TApplication Program(argc, argv);
    Program.Initialize();
    Program.CreateForm(Form1);
    Form1->show();
    QCoreApplication::processEvents();

    qint64 SetTextMs = 0;
    const qint64 ReportMs = TimeToReport(QString(1000000, QLatin1Char('7')) + QLatin1Char('x'), SetTextMs);
    QElapsedTimer Clock;
    Clock.start();
    Form1->Edit1->SetText(QStringLiteral("123456789"));
    Form1->Button1->click();
    QCoreApplication::processEvents();
    std::printf("paste of 1000001 characters: set in the box %lld ms, box up %lld ms after the paste, "
                "next decomposition done %lld ms after the box\n",
                static_cast<long long>(SetTextMs), static_cast<long long>(ReportMs),
                static_cast<long long>(Clock.elapsed()));

    PrintLargeOutputBoxFigures(argc > 2 ? std::atoi(argv[2]) : 100000);
    PrintLongLineEditingFigures();
    PrintLayoutFigures();

    const long Before = ResidentKiB();
    long AfterFirst = 0;
    const int Rounds = argc > 1 ? std::atoi(argv[1]) : 10000;
    for (int Round = 0; Round < Rounds; ++Round) {
        Form1->Edit1->SetText(QString::number(123456789 + 2 * Round));
        Form1->Button1->click();
        QCoreApplication::processEvents();
        if (Round == 999)
            AfterFirst = ResidentKiB();
    }
    const long After = ResidentKiB();
    std::printf("resident memory: %ld KiB before, %ld KiB after 1000, %ld KiB after %d decompositions\n", Before,
                AfterFirst, After, Rounds);
    std::printf("last output: %s\n", qPrintable(Form1->Memo1->Text().replace(QLatin1Char('\n'), QLatin1Char('|'))));
    return 0;
}
