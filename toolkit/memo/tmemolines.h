// The lines of a TMemo, counted as the rows the box shows.
#pragma once

#include <QString>
#include <QTextCursor>

#include <optional>

class TMemoView;

// A handle on a box's lines; it holds no text of its own. A line is a row
// as the box shows it: a line wider than the box, wrapped, counts as two or
// more, and every line the user typed or deleted counts.
class TMemoLines {
public:
    // A handle on the lines of Box, which must outlive it.
    explicit TMemoLines(TMemoView* Box);

    // The number of rows the box shows; an empty box shows one.
    int Count() const;

    // The text of row Index (from 0), without its line break; "" when the
    // box has no such row.
    QString Strings(int Index) const;

    // Writes Text over row Index (from 0): selects that row's text, without
    // its line break, and replaces it with Text; the caret ends behind
    // Text, and the box scrolls to show it, as it follows the caret
    // wherever it goes. The write cannot be undone and
    // empties the box's undo history. When the box has no row Index, does
    // nothing and adds no row. Finds the rows up to Index only.
    void Put(int Index, const QString& Text);

private:
    // A cursor on the box's document that selects row Index, its line
    // break excluded, or nothing when there is no such row.
    std::optional<QTextCursor> SelectRow(int Index) const;

    TMemoView* FBox;
};
