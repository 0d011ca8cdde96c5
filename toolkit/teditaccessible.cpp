/*
 * Answers a screen reader's questions about the text box and carries out its edits, keeping no
 * text, caret or selection of its own: each answer is read from the box when asked. Selections and
 * edits are handed to the box's own methods, so they follow its rules for undo, scrolling and
 * notification. The questions about text before, at and after an offset share one search, which
 * finds the piece around a position in a bounded stretch of text. Offsets cross between the
 * interface's int and the box's qsizetype.
 */
#include "teditaccessible.h"

#include <algorithm>
#include <cassert>

#include "editboundaries.h"
#include "tedit.h"

TEditAccessible::TEditAccessible(TEdit* Edit)
    : QAccessibleWidget(Edit, QAccessible::EditableText)
{
    assert(Edit != nullptr);
}

TEdit* TEditAccessible::Edit() const
{
    // The constructor takes nothing but a TEdit, so the widget kept by the base class has this
    // type.
    return static_cast<TEdit*>(widget());
}

// The casts matter: each interface is a separate base at its own address, and a plain this turned
// into void* would point at the wrong one.
void* TEditAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    if (Type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (Type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
}

QAccessible::State TEditAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    State.editable = true;
    State.selectableText = true;
    State.multiLine = false;
    return State;
}

QString TEditAccessible::text(QAccessible::Text Kind) const
{
    if (Kind == QAccessible::Value)
        return Edit()->Text();
    return QAccessibleWidget::text(Kind);
}

void TEditAccessible::setText(QAccessible::Text Kind, const QString& Text)
{
    // Replace, not SetText, which would forget the undo steps.
    if (Kind == QAccessible::Value)
        Edit()->Replace(0, Edit()->Length(), Text);
    else
        QAccessibleWidget::setText(Kind, Text);
}

void TEditAccessible::selection(int SelectionIndex, int* StartOffset, int* EndOffset) const
{
    *StartOffset = *EndOffset = 0;
    if (SelectionIndex != 0 || !Edit()->HasSelectedText())
        return;
    *StartOffset = static_cast<int>(Edit()->SelectionStart());
    *EndOffset = static_cast<int>(Edit()->SelectionEnd());
}

int TEditAccessible::selectionCount() const
{
    return Edit()->HasSelectedText() ? 1 : 0;
}

// The box holds one selection, so adding one replaces whatever was selected.
void TEditAccessible::addSelection(int StartOffset, int EndOffset)
{
    setSelection(0, StartOffset, EndOffset);
}

void TEditAccessible::removeSelection(int SelectionIndex)
{
    if (SelectionIndex == 0)
        Edit()->Deselect();
}

void TEditAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset)
{
    if (SelectionIndex != 0)
        return;
    // Each end is put in the text first: their difference never overflows.
    const qsizetype Anchor = Inside(StartOffset);
    // A reversed range keeps its direction: in a text of 10, offsets 8 and 3 give SetSelection(8,
    // -5), which leaves the caret at 3.
    Edit()->SetSelection(Anchor, Inside(EndOffset) - Anchor);
}

int TEditAccessible::cursorPosition() const
{
    return static_cast<int>(Edit()->CursorPosition());
}

void TEditAccessible::setCursorPosition(int Position)
{
    Edit()->SetCursorPosition(Position);
}

QString TEditAccessible::text(int StartOffset, int EndOffset) const
{
    return Edit()->TextRange(StartOffset, EndOffset);
}

qsizetype TEditAccessible::Inside(int Offset) const
{
    return std::clamp<qsizetype>(Offset, 0, Edit()->Length());
}

void TEditAccessible::PieceAt(int Offset, QAccessible::TextBoundaryType BoundaryType, int* Start, int* End) const
{
    // Callers check the offset first; the text's length itself is allowed, as the caret can stand
    // there.
    assert(0 <= Offset && Offset <= characterCount());
    const qsizetype Count = Edit()->Length();
    QTextBoundaryFinder::BoundaryType Type = QTextBoundaryFinder::Grapheme;
    switch (BoundaryType) {
    case QAccessible::CharBoundary:
        break;
    case QAccessible::WordBoundary:
        Type = QTextBoundaryFinder::Word;
        break;
    case QAccessible::SentenceBoundary:
        Type = QTextBoundaryFinder::Sentence;
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::NoBoundary:
        *Start = 0;
        *End = static_cast<int>(Count);
        return;
    }
    // Only the text near Offset is read: a copy of the whole line per
    // question would cost a screen reader's every step.
    const qsizetype From = std::max<qsizetype>(0, qsizetype{Offset} - 8192);
    // Widened before adding, since an int near its maximum would overflow.
    const qsizetype To = std::min<qsizetype>(Count, qsizetype{Offset} + 8192);
    const QString Near = Edit()->TextRange(From, To);
    // The search works in offsets of Near, so From is taken off and added back. With Offset 20000
    // in a long text, From is 11808 and the search starts at 8192; a piece found at [8190, 8195)
    // becomes [19998, 20003). The leading :: is needed because this method hides the free function
    // of the same name.
    const TTextPiece Piece = ::PieceAt(Near, Offset - From, Type);
    *Start = static_cast<int>(From + Piece.Start);
    *End = static_cast<int>(From + Piece.End);
}

QString TEditAccessible::textBeforeOffset(int Offset, QAccessible::TextBoundaryType BoundaryType, int* StartOffset,
                                          int* EndOffset) const
{
    *StartOffset = *EndOffset = -1;
    if (Offset < 0 || Offset > characterCount())
        return {};
    int Start = 0;
    int End = 0;
    PieceAt(Offset, BoundaryType, &Start, &End);
    // Nothing precedes the first piece, so the offsets stay -1; a whole-line piece always ends
    // here.
    if (Start <= 0)
        return {};
    // Start - 1 is the last position of the preceding piece: after a piece [3, 5), position 2 is
    // looked up.
    PieceAt(Start - 1, BoundaryType, StartOffset, EndOffset);
    return text(*StartOffset, *EndOffset);
}

QString TEditAccessible::textAfterOffset(int Offset, QAccessible::TextBoundaryType BoundaryType, int* StartOffset,
                                         int* EndOffset) const
{
    *StartOffset = *EndOffset = -1;
    if (Offset < 0 || Offset > characterCount())
        return {};
    int Start = 0;
    int End = 0;
    PieceAt(Offset, BoundaryType, &Start, &End);
    if (End >= characterCount())
        return {};
    // End is exclusive, so it is already the first position of the next piece.
    PieceAt(End, BoundaryType, StartOffset, EndOffset);
    return text(*StartOffset, *EndOffset);
}

QString TEditAccessible::textAtOffset(int Offset, QAccessible::TextBoundaryType BoundaryType, int* StartOffset,
                                      int* EndOffset) const
{
    *StartOffset = *EndOffset = -1;
    if (Offset < 0 || Offset > characterCount())
        return {};
    PieceAt(Offset, BoundaryType, StartOffset, EndOffset);
    return text(*StartOffset, *EndOffset);
}

int TEditAccessible::characterCount() const
{
    return static_cast<int>(Edit()->Length());
}

QRect TEditAccessible::characterRect(int Offset) const
{
    const QRect Rect = Edit()->CharacterRect(Offset);
    if (Rect.isEmpty())
        return {};
    return QRect(Edit()->mapToGlobal(Rect.topLeft()), Rect.size());
}

int TEditAccessible::offsetAtPoint(const QPoint& Point) const
{
    const QPoint Local = Edit()->mapFromGlobal(Point);
    // PositionAt gives the nearest caret stop even for a point elsewhere, so points off the box
    // are turned away first.
    if (!Edit()->rect().contains(Local))
        return -1;
    return static_cast<int>(Edit()->PositionAt(Local));
}

void TEditAccessible::scrollToSubstring(int StartIndex, int EndIndex)
{
    Edit()->SetCursorPosition(EndIndex);
    // The start comes last, so the caret ends there; any selection is dropped.
    Edit()->SetCursorPosition(StartIndex);
}

QString TEditAccessible::attributes(int Offset, int* StartOffset, int* EndOffset) const
{
    // The whole text has one look.
    *StartOffset = *EndOffset = -1;
    if (Offset < 0 || Offset > characterCount())
        return {};
    *StartOffset = 0;
    *EndOffset = characterCount();
    return {};
}

void TEditAccessible::deleteText(int StartOffset, int EndOffset)
{
    replaceText(StartOffset, EndOffset, QString());
}

void TEditAccessible::insertText(int Offset, const QString& Text)
{
    Edit()->Replace(Offset, 0, Text);
}

void TEditAccessible::replaceText(int StartOffset, int EndOffset, const QString& Text)
{
    const qsizetype Start = Inside(StartOffset);
    // An end before the start counts as an empty range, unlike in setSelection: offsets 7 and 3
    // insert at 7 and remove nothing.
    Edit()->Replace(Start, std::max(Start, Inside(EndOffset)) - Start, Text);
}
