#include "tmemolines.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// The number of rows Block shows, laying it out first if the box has not
// done so yet. An empty block shows one row.
int RowsOf(const QTextBlock& Block)
{
    const QTextDocument* Document = Block.document();
    // Asking for the block's bounding rectangle makes the box's layout
    // break the block into rows at the box's current width.
    Document->documentLayout()->blockBoundingRect(Block);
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
    // Invariant: Rows counts the rows of every block before Block.
    for (QTextBlock Block = FBox->document()->begin(); Block.isValid(); Block = Block.next())
        Rows += RowsOf(Block);
    return Rows;
}

bool TMemoLines::FindRow(int Index, int& Start, int& End) const
{
    if (Index < 0)
        return false;
    int FirstRow = 0;
    // Invariant: FirstRow is the number of rows before Block, and Index is
    // not among them; when no block is left, the box has no row Index.
    for (QTextBlock Block = FBox->document()->begin(); Block.isValid(); Block = Block.next()) {
        const int Rows = RowsOf(Block);
        if (Index < FirstRow + Rows) {
            const QTextLayout* Layout = Block.layout();
            if (Layout->lineCount() == 0) {
                Start = End = Block.position();
            } else {
                const QTextLine Line = Layout->lineAt(Index - FirstRow);
                Start = Block.position() + Line.textStart();
                End = Start + Line.textLength();
            }
            // A row's text never takes in the block's line break.
            End = std::min(End, Block.position() + Block.length() - 1);
            return true;
        }
        FirstRow += Rows;
    }
    return false;
}

QString TMemoLines::Strings(int Index) const
{
    int Start = 0;
    int End = 0;
    if (!FindRow(Index, Start, End))
        return QString();
    QTextCursor Cursor(FBox->document());
    Cursor.setPosition(Start);
    Cursor.setPosition(End, QTextCursor::KeepAnchor);
    return Cursor.selectedText();
}

void TMemoLines::Put(int Index, const QString& Text)
{
    int Start = 0;
    int End = 0;
    if (!FindRow(Index, Start, End))
        return;
    QTextDocument* Document = FBox->document();
    QTextCursor Cursor(Document);
    Cursor.setPosition(Start);
    Cursor.setPosition(End, QTextCursor::KeepAnchor);
    // A line written by the program cannot be undone, and it leaves no undo
    // history behind (which would grow with every write).
    const bool Undoable = Document->isUndoRedoEnabled();
    Document->setUndoRedoEnabled(false);
    Cursor.insertText(Text);
    Document->setUndoRedoEnabled(Undoable);
    FBox->setTextCursor(Cursor);
}
