#include "overlongword.h"

#include <QTextBoundaryFinder>

namespace {

// True for a space that Qt's layout breaks a row after, whatever the
// line-breaking rules say of the characters around it (they give no break
// between "7 7" and "7"); a no-break space is none.
bool IsBreakableSpace(QChar Char)
{
    return Char.isSpace() && Char.decompositionTag() != QChar::NoBreak;
}

// True when Text holds OverlongWordLength characters in a row with no
// breakable space among them: without such a run it can hold no overlong
// word, and this is far quicker to find out than the line-breaking rules.
bool HasLongRunWithoutSpace(const QString& Text)
{
    qsizetype Run = 0;
    for (const QChar Char : Text) {
        Run = IsBreakableSpace(Char) ? 0 : Run + 1;
        if (Run >= OverlongWordLength)
            return true;
    }
    return false;
}

} // namespace

bool HasOverlongWord(const QString& Text)
{
    if (Text.size() < OverlongWordLength || !HasLongRunWithoutSpace(Text))
        return false;
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Line, Text);
    qsizetype NextBreak = Finder.toNextBoundary();
    qsizetype RunStart = 0;
    for (qsizetype Index = 0; Index < Text.size(); ++Index) {
        // Invariant: Text[RunStart, Index) holds no break opportunity and
        // is shorter than OverlongWordLength; NextBreak is the first
        // opportunity of the finder from Index on (or -1).
        if (Index == NextBreak) {
            RunStart = Index;
            NextBreak = Finder.toNextBoundary();
        }
        if (IsBreakableSpace(Text.at(Index)))
            RunStart = Index + 1;
        else if (Index + 1 - RunStart >= OverlongWordLength)
            return true;
    }
    return false;
}
