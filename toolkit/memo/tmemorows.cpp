#include "tmemorows.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cassert>
#include <vector>

#include "memotext.h"

// The rows found so far of one line, kept with the line itself.
class TMemoRows::TBlockRows : public QTextBlockUserData {
public:
    // The metrics count the rows were found under; 0 once the line changed.
    quint64 Generation = 0;
    // Where each row found starts, from the line's start, in order.
    std::vector<int> Starts;
    // Where the row after the last one found starts: the end of that one.
    int Next = 0;
    // True once the last row of the line is among those found.
    bool Complete = false;
    // The line's direction, which Qt reads off its first strong letter.
    Qt::LayoutDirection Direction = Qt::LeftToRight;
};

namespace {

// True when Text may wrap at a word boundary somewhere before its end:
// where the Unicode rules allow a line break, or after any white space, as
// Qt's layout also breaks there (after the space in "7777777 7777777",
// which the rules keep together). Qt wraps a text with neither, at word
// boundaries, in time that grows with the square of its length; wrapping
// it anywhere gives the same rows in linear time.
bool HasBreakInside(const QString& Text)
{
    if (std::any_of(Text.begin(), Text.end(), [](QChar Character) { return Character.isSpace(); }))
        return true;
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Line, Text);
    const qsizetype First = Finder.toNextBoundary();
    return First >= 0 && First < Text.size();
}

} // namespace

TMemoRows::TMemoRows(const QTextDocument* Document)
    : FDocument(Document)
{
    assert(Document != nullptr);
}

int TMemoRows::Margin() const
{
    const int PerRow = std::max(1, static_cast<int>(FWidth / FAverageCharWidth));
    return 2 * PerRow + 32;
}

int TMemoRows::Changed(int From, int /*Removed*/, int Added)
{
    const QTextBlock Block = FDocument->findBlock(From);
    if (!Block.isValid())
        return 0;
    // The lines after the first one touched are new, or changed from their
    // start.
    if (Block.next().isValid() && From + Added >= Block.next().position())
        Forget(Block.next().position(), From + Added - Block.next().position());
    // The line holding From keeps its rows (Qt leaves them with the part of
    // the line before the change, whatever the change does to its line
    // breaks), and its text up to From.
    auto* Rows = static_cast<TBlockRows*>(Block.userData());
    if (Rows == nullptr || Rows->Generation != FGeneration || Rows->Starts.empty())
        return 0;
    if (Rows->Direction != Block.textDirection()) {
        Rows->Generation = 0;
        return 0;
    }
    const int Keep = From - Block.position() - Margin();
    // A row ends where the next starts: the rows kept are those before the
    // first row after row 0 that starts past Keep.
    const auto FirstLost = std::upper_bound(Rows->Starts.begin() + 1, Rows->Starts.end(), Keep);
    const int Kept = std::max(0, static_cast<int>(FirstLost - Rows->Starts.begin()) - 1);
    Rows->Next = Kept > 0 ? Rows->Starts[Kept] : 0;
    Rows->Starts.resize(Kept);
    Rows->Complete = false;
    return Kept;
}

void TMemoRows::SetMetrics(const QFont& Font, qreal Width)
{
    assert(Width > 0);
    if (Font == FFont && Width == FWidth)
        return;
    FFont = Font;
    FWidth = Width;
    FAverageCharWidth = std::max<qreal>(1, QFontMetricsF(Font).averageCharWidth());
    ++FGeneration;
}

void TMemoRows::Forget(int From, int Added)
{
    const QTextBlock Last = FDocument->findBlock(From + Added);
    // Invariant: every block from the change's first up to Block has
    // forgotten its rows; the block holding the change's end is valid or
    // the document's end, so the loop stops there.
    for (QTextBlock Block = FDocument->findBlock(From); Block.isValid(); Block = Block.next()) {
        if (auto* Rows = static_cast<TBlockRows*>(Block.userData()))
            Rows->Generation = 0;
        if (Block == Last)
            break;
    }
}

TMemoRows::TBlockRows& TMemoRows::RowsOf(const QTextBlock& Block)
{
    assert(Block.isValid());
    auto* Rows = static_cast<TBlockRows*>(Block.userData());
    if (Rows == nullptr) {
        Rows = new TBlockRows;
        QTextBlock(Block).setUserData(Rows);
    }
    if (Rows->Generation != FGeneration) {
        Rows->Generation = FGeneration;
        Rows->Starts.clear();
        Rows->Next = 0;
        Rows->Complete = false;
        Rows->Direction = Block.textDirection();
    }
    return *Rows;
}

void TMemoRows::Extend(const QTextBlock& Block, TBlockRows& Rows, int Wanted)
{
    if (Rows.Complete)
        return;
    const int Length = Block.length() - 1;
    if (Length == 0 || FWidth <= 0) {
        // No width yet: the line is one row, as wide as it is.
        Rows.Starts.assign(1, 0);
        Rows.Next = Length;
        Rows.Complete = true;
        return;
    }
    // A row's break depends on the text a little way past it; a row is
    // only taken from a stretch that goes on at least Margin characters
    // beyond it, or up to the line's end.
    const int PerRow = std::max(1, static_cast<int>(FWidth / FAverageCharWidth));
    const int Margin = TMemoRows::Margin();
    const int Largest = std::max(1024, 4 * PerRow + Margin);
    int Window = std::clamp((std::max(Wanted, 1) + 1) * 2 * PerRow + Margin, 256, Largest);
    QTextOption Option;
    Option.setTextDirection(Rows.Direction);
    const int From = Rows.Next;
    // Invariant: no row starting at From has been taken yet, and Window
    // grows each pass; a stretch that reaches the line's end takes every row
    // it holds, so the loop ends there at the latest.
    for (;;) {
        const int To = std::min(Length, From + Window);
        const bool ToEnd = To == Length;
        const QString Text = LineText(Block, From, To);
        Option.setWrapMode(HasBreakInside(Text) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                : QTextOption::WrapAnywhere);
        FWork.Characters += static_cast<quint64>(Text.size());
        QTextLayout Layout(Text, FFont);
        Layout.setTextOption(Option);
        Layout.setCacheEnabled(false);
        Layout.beginLayout();
        bool Taken = false;
        bool All = true;
        // Invariant: the rows taken so far end where this line starts.
        for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
            Line.setLineWidth(FWidth);
            const int End = Line.textStart() + Line.textLength();
            if (!ToEnd && End + Margin > Text.size()) {
                All = false;
                break;
            }
            Rows.Starts.push_back(From + Line.textStart());
            Rows.Next = From + End;
            Taken = true;
            ++FWork.Rows;
        }
        Layout.endLayout();
        if (Taken) {
            Rows.Complete = ToEnd && All;
            return;
        }
        Window *= 2;
    }
}

std::optional<TMemoRow> TMemoRows::Row(const QTextBlock& Block, int Index)
{
    if (Index < 0)
        return std::nullopt;
    TBlockRows& Rows = RowsOf(Block);
    // Invariant: Rows holds every row it held before, and more each pass
    // while it is not complete; it ends complete or holding row Index.
    while (static_cast<int>(Rows.Starts.size()) <= Index && !Rows.Complete)
        Extend(Block, Rows, Index + 1 - static_cast<int>(Rows.Starts.size()));
    if (Index >= static_cast<int>(Rows.Starts.size()))
        return std::nullopt;
    const int Start = Rows.Starts[Index];
    const int End = Index + 1 < static_cast<int>(Rows.Starts.size()) ? Rows.Starts[Index + 1] : Rows.Next;
    return TMemoRow{Start, End - Start};
}

int TMemoRows::Count(const QTextBlock& Block)
{
    TBlockRows& Rows = RowsOf(Block);
    // Invariant: as in Row, with every row wanted.
    while (!Rows.Complete)
        Extend(Block, Rows, 1 << 16);
    return static_cast<int>(Rows.Starts.size());
}

int TMemoRows::RowOf(const QTextBlock& Block, int Position)
{
    assert(Position >= 0 && Position < Block.length());
    TBlockRows& Rows = RowsOf(Block);
    // Invariant: as in Row; it ends complete or with a row starting past
    // Position, so that the row holding Position is among those found.
    while (!Rows.Complete && (Rows.Starts.empty() || Rows.Next <= Position))
        Extend(Block, Rows, 4);
    const auto After = std::upper_bound(Rows.Starts.begin(), Rows.Starts.end(), Position);
    return std::max(0, static_cast<int>(After - Rows.Starts.begin()) - 1);
}

int TMemoRows::Found(const QTextBlock& Block) const
{
    const auto* Rows = static_cast<const TBlockRows*>(Block.userData());
    return Rows != nullptr && Rows->Generation == FGeneration ? static_cast<int>(Rows->Starts.size()) : 0;
}

QTextOption TMemoRows::RowOption(const QTextBlock& Block) const
{
    QTextOption Option;
    Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto* Rows = static_cast<const TBlockRows*>(Block.userData());
    Option.setTextDirection(Rows != nullptr ? Rows->Direction : Block.textDirection());
    return Option;
}
