// The layout of a TMemo's text.
#pragma once

#include <QPlainTextDocumentLayout>

class QTextDocument;

// Lays a memo's lines out as Qt's plain-text layout does, wrapping words at
// the box's width, with one exception: while some line holds an overlong
// word (see HasOverlongWord), the whole text wraps anywhere instead. Qt
// lays an overlong word out, wrapped at words, in time that grows with the
// square of its length, which would freeze the window for minutes over a
// pasted line of a million digits. Every change is looked at before it is
// laid out, and every line as it is about to be laid out (Qt lays lines out
// in the middle of a change, before it reports the change), so that no
// overlong word is ever laid out the slow way.
class TMemoLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    // A layout for Document, which it must be installed on before the
    // document is given to its box.
    explicit TMemoLayout(QTextDocument* Document);

    // Lays Block out first if it has no rows yet, as Qt's plain-text layout
    // does; before that, marks it, and when it holds an overlong word,
    // makes the text wrap anywhere.
    QRectF blockBoundingRect(const QTextBlock& Block) const override;

protected:
    // Marks each line the change touched as holding an overlong word or
    // not, switches the text's wrap mode when that changes whether any
    // line holds one, then lays out as Qt's plain-text layout does, again
    // only the lines the change touched: the Added characters from From,
    // and the line at From. The lines after them keep their layout, also
    // when the change removed text.
    void documentChanged(int From, int Removed, int Added) override;

private:
    // Marks Block as holding an overlong word or not; returns whether it
    // does.
    static bool Mark(const QTextBlock& Block);

    // Gives the text the wrap mode that its lines' marks call for.
    void FollowMarks();

    // Gives the text the wrap mode Mode, laying it all out again.
    void SetWrapMode(QTextOption::WrapMode Mode);

    bool FSwitching = false;
};
