// Runs of text too long to be wrapped at word boundaries in reasonable time.
#pragma once

#include <QString>

// The length, in UTF-16 code units, from which a run of text with no
// line-break opportunity inside counts as overlong. Qt breaks such a run,
// wrapped at word boundaries, in time that grows with the square of its
// length (every row measures the rest of the run again); broken anywhere,
// in time that grows with its length.
inline constexpr qsizetype OverlongWordLength = 1024;

// True when some stretch of Text between two consecutive line-break
// opportunities (the Unicode line-breaking rules: after a space or a
// hyphen, between ideographs, ...) is OverlongWordLength code units long or
// longer. Pure; linear in Text's length.
bool HasOverlongWord(const QString& Text);
