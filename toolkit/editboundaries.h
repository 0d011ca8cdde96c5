// Where the caret of a one-line box stops, found by looking at the text
// near the position only, so that a move costs the same at any place of a
// line of any length.
//
// The stops are those of Qt's own one-line box, whose layout sees each
// control character, line or paragraph separator and object replacement
// character as a space.
#pragma once

#include <QStringView>
#include <QTextBoundaryFinder>
#include <QtGlobal>

// True for a character that a one-line box shows, and steps over, as a
// space.
bool IsBoxSpace(QChar Character);

// The character as the box shows it: a space for IsBoxSpace's control
// characters and separators, the character itself otherwise.
QChar ShownCharacter(QChar Character);

// The next (previous) end of a grapheme cluster after (before) Position,
// which is between 0 and Text.size(); Position itself at the end (start).
// A cluster longer than a few dozen code units is cut where the search
// stops looking.
qsizetype NextCharacter(QStringView Text, qsizetype Position);
qsizetype PreviousCharacter(QStringView Text, qsizetype Position);

// The start of the previous code point before Position (Backspace takes
// one code point, an accent apart from its letter); Position at 0.
qsizetype PreviousCodePoint(QStringView Text, qsizetype Position);

// Where Ctrl+Right (Ctrl+Left) goes from Position in a left-to-right line:
// over a run of punctuation or of other non-space characters, then
// (before, for Ctrl+Left) over the spaces that follow. These scan only the
// word they cross.
qsizetype NextWord(QStringView Text, qsizetype Position);
qsizetype PreviousWord(QStringView Text, qsizetype Position);

// The piece of Text of the kind Type (grapheme, word or sentence) that
// holds the character at Position, as [Start, End), found within a few
// thousand characters of Position; for a position at the end of Text, the
// last piece. Empty for an empty text. As in Qt's box, a word piece is a
// word, or the whole run of spaces and punctuation between two words.
struct TTextPiece {
    qsizetype Start = 0;
    qsizetype End = 0;
};
TTextPiece PieceAt(QStringView Text, qsizetype Position, QTextBoundaryFinder::BoundaryType Type);
