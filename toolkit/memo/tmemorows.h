// The rows a memo's lines show, found as far as they are asked for.
#pragma once

#include <QFont>
#include <QTextOption>

#include <optional>

class QTextBlock;
class QTextDocument;

// One row of a line: where it starts in the line and how many characters
// it shows, the spaces it ends on included.
struct TMemoRow {
    int Start;
    int Length;
};

// Breaks each line of a document into the rows a box of a given width
// shows, wrapping at word boundaries (anywhere inside a word wider than the
// box), as Qt's own text layout does. Rows are found line by line from the
// line's start and only as far as asked: the first rows of a line of a
// million characters cost what the first rows of a short line cost. Each
// line keeps the rows found so far until it changes or the font or width
// does. Qt's layout is handed a short window of a line at a time (longer
// only while a single row holds more, as one of zero-width characters
// can), so a line's rows cost time in proportion to its length, words or
// not.
class TMemoRows {
public:
    // Rows for the lines of Document, which must outlive this object; no
    // font or width yet (every line then shows one row per line break).
    explicit TMemoRows(const QTextDocument* Document);

    // Lays lines out in Font, in rows Width pixels wide; forgets every row
    // found when either differs from before. Width must be positive.
    void SetMetrics(const QFont& Font, qreal Width);

    // Forgets the rows of the lines that a change of the document touched:
    // those holding the Added characters from From, in the new text.
    void Forget(int From, int Added);

    // Follows a change of the document, as QTextDocument::contentsChange
    // reports it: Removed characters at From gave way to Added ones. The
    // line holding From keeps its rows that end at least Margin()
    // characters before From (their breaks cannot depend on the change)
    // while its direction stays; the rows after them are found anew as
    // they are asked for. The other lines the change touched forget their
    // rows. Returns how many rows, from its start, the line holding From
    // kept as they were (0 when it kept none or had none found).
    int Changed(int From, int Removed, int Added);

    // How many characters past a row's end its break may depend on: a row
    // is only taken from a stretch of text that goes on at least this far
    // beyond it, or up to the line's end.
    int Margin() const;

    // The work done since this object was made: the rows found and the
    // characters handed to Qt's layout to find them.
    struct TWork {
        quint64 Rows = 0;
        quint64 Characters = 0;
    };
    TWork Work() const { return FWork; }

    // Row Index (from 0) of Block, or nothing when Block shows fewer rows.
    // Finds the block's rows up to Index only. An empty line shows one
    // empty row.
    std::optional<TMemoRow> Row(const QTextBlock& Block, int Index);

    // The number of rows Block shows, at least one. Finds all of them.
    int Count(const QTextBlock& Block);

    // The index of the row of Block that shows the caret at Position (from
    // the block's start, 0 to its length without the line break): the row
    // that starts at Position when one does, else the one before. Finds
    // the block's rows up to there.
    int RowOf(const QTextBlock& Block, int Position);

    // How many rows of Block have been found so far, without finding more.
    int Found(const QTextBlock& Block) const;

    // The options to lay one row of Block out with for painting it: in the
    // line's direction (the document's, when it sets one), wrapped at words.
    QTextOption RowOption(const QTextBlock& Block) const;

    // The font rows are laid out in.
    const QFont& Font() const { return FFont; }

    // The width of a row, in pixels.
    qreal Width() const { return FWidth; }

private:
    class TBlockRows;

    // The rows of Block found so far, up to date with its text.
    TBlockRows& RowsOf(const QTextBlock& Block);

    // Finds further rows of Block, at least one more, unless all are found.
    // Wanted is how many more the caller wants at most, to size the stretch
    // of text laid out at once.
    void Extend(const QTextBlock& Block, TBlockRows& Rows, int Wanted);

    const QTextDocument* FDocument;
    QFont FFont;
    qreal FWidth = 0;
    qreal FAverageCharWidth = 1;
    TWork FWork;
    // Counts the metrics changes; a block's rows hold the count they were
    // found under.
    quint64 FGeneration = 1;
};
