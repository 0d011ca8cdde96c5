#include "tmemolines.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace {

// The number of rows Block shows, laying it out first if the box has not
// done so yet (a laid-out block keeps its rows until it changes or the box's
// width does). An empty block shows one row.
int RowsOf(const QTextBlock& Block)
{
    // The bounding rectangle lays the block out, through the box's own
    // layout; it is only asked for when there is no layout to reuse, as it
    // takes time in proportion to the block's rows.
    if (Block.layout()->lineCount() == 0)
        Block.document()->documentLayout()->blockBoundingRect(Block);
    return std::max(1, Block.layout()->lineCount());
}

} // namespace

TMemoLines::TMemoLines(QPlainTextEdit* Box)
    : FBox(Box)
{
}

int TMemoLines::Count() const
{
    int Rows = 0;
    for (QTextBlock Block = FBox->document()->begin(); Block.isValid(); Block = Block.next())
        Rows += RowsOf(Block);
    return Rows;
}

std::optional<QTextCursor> TMemoLines::SelectRow(int Index) const
{
    if (Index < 0)
        return std::nullopt;
    int FirstRow = 0;
    // Invariant: FirstRow is the number of rows before Block, and Index is
    // not among them; when no block is left, the box has no row Index.
    for (QTextBlock Block = FBox->document()->begin(); Block.isValid(); Block = Block.next()) {
        const int Rows = RowsOf(Block);
        if (Index < FirstRow + Rows) {
            int Start = Block.position();
            int End = Start;
            const QTextLayout* Layout = Block.layout();
            if (Layout->lineCount() > 0) {
                const QTextLine Line = Layout->lineAt(Index - FirstRow);
                Start = Block.position() + Line.textStart();
                End = Start + Line.textLength();
            }
            // A row's text never takes in the block's line break.
            End = std::min(End, Block.position() + Block.length() - 1);
            QTextCursor Cursor(FBox->document());
            Cursor.setPosition(Start);
            Cursor.setPosition(End, QTextCursor::KeepAnchor);
            return Cursor;
        }
        FirstRow += Rows;
    }
    return std::nullopt;
}

QString TMemoLines::Strings(int Index) const
{
    const std::optional<QTextCursor> Row = SelectRow(Index);
    return Row ? Row->selectedText() : QString();
}

void TMemoLines::Put(int Index, const QString& Text)
{
    std::optional<QTextCursor> Row = SelectRow(Index);
    if (!Row)
        return;
    QTextDocument* Document = FBox->document();
    // A line written by the program cannot be undone, and it leaves no undo
    // history behind (which would grow with every write).
    const bool Undoable = Document->isUndoRedoEnabled();
    Document->setUndoRedoEnabled(false);
    Row->insertText(Text);
    Document->setUndoRedoEnabled(Undoable);
    FBox->setTextCursor(*Row);
}
