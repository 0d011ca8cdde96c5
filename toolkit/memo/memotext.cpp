#include "memotext.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cassert>

int TextLength(const QTextDocument* Document)
{
    return Document->characterCount() - 1;
}

int LineEnd(const QTextBlock& Block)
{
    return Block.position() + Block.length() - 1;
}

QString LineText(const QTextBlock& Block, int From, int To)
{
    assert(0 <= From && From <= To && To < Block.length());
    QString Text;
    Text.reserve(To - From);
    // The pieces of the line that hold part of the stretch, read piece by
    // piece: a cursor would have Qt analyse the whole line first.
    // Invariant: Text holds the stretch's characters before Piece.
    for (QTextBlock::iterator Piece = Block.begin(); !Piece.atEnd() && Text.size() < To - From; ++Piece) {
        const QTextFragment Fragment = Piece.fragment();
        const int Start = Fragment.position() - Block.position();
        const int End = Start + Fragment.length();
        if (End <= From || Start >= To)
            continue;
        const int Skip = std::max(From - Start, 0);
        const int Take = std::min(End, To) - Start - Skip;
        // Qt hands a piece out only whole, by copy: a piece much longer
        // than the stretch is read through a selection instead, which
        // copies only the selected characters (a lookup a character would
        // cost more than laying the stretch out).
        if (Fragment.length() <= 4 * Take + 64) {
            Text += QStringView(Fragment.text()).mid(Skip, Take);
        } else {
            QTextCursor Cursor(Block);
            PlaceCursor(Cursor, Fragment.position() + Skip);
            PlaceCursor(Cursor, Fragment.position() + Skip + Take, QTextCursor::KeepAnchor);
            Text += Cursor.selectedText();
        }
    }
    return Text;
}

QString DocumentText(const QTextDocument* Document, int Start, int End)
{
    assert(0 <= Start && Start <= End && End <= TextLength(Document));
    // A range over many lines is read from the whole text at once: Qt
    // hands that out in about 30 ns a line, where a line read piece by
    // piece costs about 0.8 us. A 32nd of the lines is where the two meet.
    const int Lines = Document->findBlock(End).blockNumber() - Document->findBlock(Start).blockNumber();
    if (Lines > Document->blockCount() / 32) {
        QString Result = Document->toRawText().mid(Start, End - Start);
        Result.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return Result;
    }
    QString Result;
    Result.reserve(End - Start);
    // Invariant: Result holds the text from Start up to Block's start (or
    // from Start, in Start's own block); the walk ends at the first block
    // starting at or past End.
    for (QTextBlock Block = Document->findBlock(Start); Block.isValid() && Block.position() < End;
         Block = Block.next()) {
        const int BlockStart = Block.position();
        const int BlockEnd = LineEnd(Block);
        const int From = std::max(Start, BlockStart) - BlockStart;
        const int To = std::min(End, BlockEnd) - BlockStart;
        if (From < To)
            Result += LineText(Block, From, To);
        if (End > BlockEnd)
            Result += QLatin1Char('\n');
    }
    return Result;
}

void PlaceCursor(QTextCursor& Cursor, int Position, QTextCursor::MoveMode Mode)
{
    // Qt skips that analysis inside an edit block; an edit block that
    // changes nothing leaves the document and its undo history as they were.
    Cursor.beginEditBlock();
    Cursor.setPosition(Position, Mode);
    Cursor.endEditBlock();
}
