/*
 * Numbers the rows of all the box's blocks in one sequence, with SelectRow turning a row number
 * into a cursor selection that Strings reads and Put overwrites through the box's Edit.
 */
#include "tmemolines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

#include "memotext.h"
#include "tmemoview.h"

TMemoLines::TMemoLines(TMemoView* Box)
    : FBox(Box)
{
}

int TMemoLines::Count() const
{
    int Rows = 0;
    for (QTextBlock Block = FBox->Document()->begin(); Block.isValid(); Block = Block.next())
        Rows += FBox->Rows().Count(Block);
    return Rows;
}

std::optional<QTextCursor> TMemoLines::SelectRow(int Index) const
{
    if (Index < 0)
        return std::nullopt;
    int FirstRow = 0;
    // Invariant: FirstRow is the number of rows before Block, and Index is
    // not among them; when no block is left, the box has no row Index.
    for (QTextBlock Block = FBox->Document()->begin(); Block.isValid(); Block = Block.next()) {
        // With blocks of 3, 1 and 2 rows, Index 4 asks them in turn for rows 4, 1 and 0, and the
        // third answers.
        if (const std::optional<TMemoRow> Row = FBox->Rows().Row(Block, Index - FirstRow)) {
            QTextCursor Cursor(Block);
            PlaceCursor(Cursor, Block.position() + Row->Start);
            PlaceCursor(Cursor, Block.position() + Row->Start + Row->Length, QTextCursor::KeepAnchor);
            return Cursor;
        }
        // Row gives nothing only once all the block's rows are found, so Count lays out no more
        // text here.
        FirstRow += FBox->Rows().Count(Block);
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
    // An empty row has equal ends, so Text is simply inserted there.
    FBox->Edit(Row->selectionStart(), Row->selectionEnd(), Text, TMemoView::TEditKind::Written);
}
