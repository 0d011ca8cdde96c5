// The report of an error: the full stop behind its message, and what its
// message box shows of it.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Returns Message, given as UTF-8 bytes, with a "." appended when the code
// of its last byte, read as an unsigned 8-bit code, is greater than that of
// "." (46). A message ending in ".", in a character of lower code (a space,
// "!", ")", ",", "-") or an empty message is returned unchanged. A message
// ending in a letter, a digit or any non-ASCII character (whose last UTF-8
// byte is 0x80 or above) gets the full stop.
std::string WithFullStop(std::string_view Message);

// The text a message box shows, and the details it offers on demand.
struct TReportText {
    QString Text;
    QString Details;
    // The part of Text, from QuoteStart up to QuoteEnd (code unit
    // indexes), that quotes a text given by the user; both 0 for none.
    qsizetype QuoteStart = 0;
    qsizetype QuoteEnd = 0;
};

// Messages up to this many characters are shown whole.
inline constexpr qsizetype ReportTextLimit = 500;

// The longest run of characters (counted as the user sees them, a letter
// with its accents as one) between two places where a line may break that
// WithBreaksInLongWords leaves as it is.
inline constexpr qsizetype LongWordLength = 20;

// Returns Text with a zero-width space (U+200B) between every two
// characters of each run longer than LongWordLength between two places
// where a line may break, so that a box which wraps its text at word
// boundaries only wraps such a run too, wherever the line ends, rather
// than letting it run past its edge. Never inside a character made of
// several code units (a surrogate pair, a letter and its combining marks)
// and never before a space; other text is unchanged. Pure.
QString WithBreaksInLongWords(const QString& Text);

// Returns Text with every control character replaced by its picture from
// Unicode's Control Pictures block, so that the box shows each one and no
// text can make it taller than its screen: U+0000 to U+001F become U+2400
// to U+241F (a NUL is "␀", a line feed "␊") and U+007F becomes "␡"; the
// line and paragraph separators U+2028 and U+2029 become "␤". A tab stays,
// as the spacing it is. Pure.
QString WithVisibleControls(const QString& Text);

// Returns Text with its part from QuoteStart up to QuoteEnd (code unit
// indexes, 0 <= QuoteStart <= QuoteEnd <= Text.size()) isolated as a text
// quoted from elsewhere, whose direction is its own: between U+2068 FIRST
// STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE. Whatever the part
// holds (a right-to-left override, a Hebrew first letter) is laid out
// inside its quotes, and the rest of the sentence and the paragraph's
// direction are those of the text around it. Only adds marks, never
// removes a character: an isolate that the part leaves open is closed
// before the part ends, and for each U+2069 in the part that closes no
// isolate of its own one more isolate is opened ahead, so that it cannot
// close ours. Text unchanged when the part is empty. Pure.
QString WithIsolatedQuote(const QString& Text, qsizetype QuoteStart, qsizetype QuoteEnd);

// Messages up to this many characters are kept whole in the details: a
// box lays its details out at once, which takes about 20 ms for this
// length and grows faster than the length (a second for 100 000).
inline constexpr qsizetype ReportDetailsLimit = 10000;

// Splits a report's Message into what its box shows, with its control
// characters made visible by WithVisibleControls. A message of at most
// ReportTextLimit characters is the Text, with no Details. A longer one (a
// pasted text of a million characters is quoted whole in its message)
// keeps its first and last ReportTextLimit / 2 characters in Text, joined
// by "…". Its Details are the whole message up to ReportDetailsLimit
// characters; past that, a line that states in French the message's length
// in characters, then its first and last ReportDetailsLimit / 2 characters
// joined by "…". A cut never splits a surrogate pair. Message's part from
// QuoteStart up to QuoteEnd (0 <= QuoteStart <= QuoteEnd <= its size)
// quotes a text given by the user; QuoteStart and QuoteEnd give where that
// part lies in Text, an "…" that cuts it counted inside it. Pure.
TReportText ReportTextFor(const QString& Message, qsizetype QuoteStart = 0, qsizetype QuoteEnd = 0);
