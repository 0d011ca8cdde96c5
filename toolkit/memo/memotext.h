// Reading a memo's text and placing cursors in it without having Qt
// analyse or copy a whole line: the one place that knows how.
#pragma once

#include <QString>
#include <QTextCursor>

class QTextBlock;
class QTextDocument;

// The length of Document's text, without its closing paragraph mark.
int TextLength(const QTextDocument* Document);

// The position in the document where Block's text ends: before its line
// break, or at the document's end for the last line.
int LineEnd(const QTextBlock& Block);

// The text of Block from From to To (from the block's start, From <= To
// <= its length without the line break), read without copying the rest
// of the line.
QString LineText(const QTextBlock& Block, int From, int To);

// The text of Document from Start to End (0 <= Start <= End <=
// TextLength(Document)), its line breaks as "\n", read line by line
// without copying anything outside the range, or, for a range over more
// than a 32nd of the lines, cut from a copy of the whole text.
QString DocumentText(const QTextDocument* Document, int Start, int End);

// Moves Cursor to Position (a position in its document) as
// QTextCursor::setPosition does with Mode, without the analysis of the
// whole line that Qt makes to remember the caret's x: for a line of a
// million characters that costs about 10 ms on each move. Qt does not
// promise it; the memo's tests bound the work a move does.
void PlaceCursor(QTextCursor& Cursor, int Position, QTextCursor::MoveMode Mode = QTextCursor::MoveAnchor);
