#include "tmemoaccessible.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cassert>
#include <utility>
#include <vector>

#include "tmemo.h"
#include "tmemorows.h"

namespace {

// How far around a position the words and sentences are looked for in its
// line: far more than any word or sentence of the program's, and never a
// whole line of a million characters on every call. A piece longer than
// this is cut where the stretch ends.
constexpr int PieceReach = 4096;

// The same for a grapheme: a letter with every mark on it, an emoji with
// its joiners and modifiers.
constexpr int GraphemeReach = 64;

// The length of Document's text, without its closing paragraph mark.
int TextLength(const QTextDocument* Document)
{
    return Document->characterCount() - 1;
}

// The text of Document from Start to End (0 <= Start <= End <= its
// length), its line breaks as "\n", read line by line without copying
// anything outside the range.
QString DocumentText(const QTextDocument* Document, int Start, int End)
{
    assert(0 <= Start && Start <= End && End <= TextLength(Document));
    QString Result;
    Result.reserve(End - Start);
    // Invariant: Result holds the text from Start up to Block's start (or
    // from Start, in Start's own block); the walk ends at the first block
    // starting at or past End.
    for (QTextBlock Block = Document->findBlock(Start); Block.isValid() && Block.position() < End;
         Block = Block.next()) {
        const int BlockStart = Block.position();
        const int BlockEnd = BlockStart + Block.length() - 1;
        const int From = std::max(Start, BlockStart) - BlockStart;
        const int To = std::min(End, BlockEnd) - BlockStart;
        if (From < To)
            Result += TMemoRows::Text(Block, From, To);
        if (End > BlockEnd)
            Result += QLatin1Char('\n');
    }
    return Result;
}

// Tells screen readers what changes in a memo, while one listens: the
// text's changes, then the caret's move and the selection's change. The
// news is told once the program is back in its event loop, when the memo
// has followed every change: whoever it reaches then finds the memo up to
// date, and the changes of one step come in their order, joined where they
// touch (replacing the whole text clears it and then inserts: one
// replacement), before the caret's last move.
class TChangeTeller : public QObject {
public:
    explicit TChangeTeller(TMemo* Memo)
        : QObject(Memo)
        , FMemo(Memo)
        , FLength(TextLength(Memo->Document()))
    {
        assert(Memo != nullptr);
        Remember();
        connect(Memo->Document(), &QTextDocument::contentsChange, this, &TChangeTeller::Note);
        connect(Memo, &TMemo::CaretChanged, this, &TChangeTeller::NoteCaret);
    }

private:
    // A change of the text: Removed characters at From gave way to Inserted.
    struct TChange {
        int From;
        int Removed;
        QString Inserted;
    };

    // Notes the change of Removed characters at From into Added ones, as
    // the document reports it (counting its closing paragraph mark when it
    // was cleared or its whole text replaced).
    void Note(int From, int Removed, int Added)
    {
        const int OldLength = FLength;
        FLength = TextLength(FMemo->Document());
        if (!QAccessible::isActive())
            return;
        TChange Change;
        Change.From = std::clamp(From, 0, std::min(OldLength, FLength));
        Change.Removed = std::clamp(Removed, 0, OldLength - Change.From);
        const int Inserted = std::clamp(Added, 0, FLength - Change.From);
        Change.Inserted = DocumentText(FMemo->Document(), Change.From, Change.From + Inserted);
        if (Change.Removed == 0 && Change.Inserted.isEmpty())
            return;
        if (!FChanges.empty()) {
            TChange& Last = FChanges.back();
            // Typed on after the last insertion: the insertion goes on.
            if (Change.Removed == 0 && Change.From == Last.From + Last.Inserted.size()) {
                Last.Inserted += Change.Inserted;
                Change.Inserted.clear();
                Schedule();
                return;
            }
            // Put where the last change removed text and inserted none:
            // one replacement.
            if (Change.From == Last.From && Last.Inserted.isEmpty()) {
                Last.Removed += Change.Removed;
                Last.Inserted = std::move(Change.Inserted);
                Schedule();
                return;
            }
        }
        FChanges.push_back(std::move(Change));
        Schedule();
    }

    // Notes that the caret or the selection may have moved.
    void NoteCaret()
    {
        if (QAccessible::isActive())
            Schedule();
        else
            Remember();
    }

    // Has Tell run once the program is back in its event loop.
    void Schedule()
    {
        if (FScheduled)
            return;
        FScheduled = true;
        QMetaObject::invokeMethod(this, &TChangeTeller::Tell, Qt::QueuedConnection);
    }

    // Tells the changes noted, in their order (the removed text is gone:
    // it is told as that many spaces), then the caret's move and the
    // selection's change since last told.
    void Tell()
    {
        FScheduled = false;
        std::vector<TChange> Changes;
        Changes.swap(FChanges);
        const QTextCursor Cursor = FMemo->TextCursor();
        const bool Moved = Cursor.position() != FPosition;
        // An empty selection goes along with the caret: only a selection
        // made, changed or taken away is news.
        const bool Reselected = Cursor.hasSelection() != FSelected ||
            (FSelected && (Cursor.selectionStart() != FSelectionStart || Cursor.selectionEnd() != FSelectionEnd));
        Remember();
        if (!QAccessible::isActive())
            return;
        for (const TChange& Change : Changes) {
            const QString Removed(Change.Removed, QLatin1Char(' '));
            if (Change.Removed > 0 && !Change.Inserted.isEmpty()) {
                QAccessibleTextUpdateEvent Event(FMemo, Change.From, Removed, Change.Inserted);
                QAccessible::updateAccessibility(&Event);
            } else if (Change.Removed > 0) {
                QAccessibleTextRemoveEvent Event(FMemo, Change.From, Removed);
                QAccessible::updateAccessibility(&Event);
            } else {
                QAccessibleTextInsertEvent Event(FMemo, Change.From, Change.Inserted);
                QAccessible::updateAccessibility(&Event);
            }
        }
        if (Moved) {
            QAccessibleTextCursorEvent Event(FMemo, Cursor.position());
            QAccessible::updateAccessibility(&Event);
        }
        if (Reselected) {
            QAccessibleTextSelectionEvent Event(FMemo, Cursor.selectionStart(), Cursor.selectionEnd());
            Event.setCursorPosition(Cursor.position());
            QAccessible::updateAccessibility(&Event);
        }
    }

    // Takes the caret and selection as they are now for the ones told.
    void Remember()
    {
        const QTextCursor Cursor = FMemo->TextCursor();
        FPosition = Cursor.position();
        FSelected = Cursor.hasSelection();
        FSelectionStart = Cursor.selectionStart();
        FSelectionEnd = Cursor.selectionEnd();
    }

    TMemo* FMemo;
    // The text's length, as last reported.
    int FLength;
    int FPosition = 0;
    bool FSelected = false;
    int FSelectionStart = 0;
    int FSelectionEnd = 0;
    std::vector<TChange> FChanges;
    bool FScheduled = false;
};

} // namespace

TMemoAccessible::TMemoAccessible(TMemo* Memo)
    : QAccessibleWidget(Memo, QAccessible::EditableText)
{
    assert(Memo != nullptr);
}

void TMemoAccessible::Follow(TMemo* Memo)
{
    assert(Memo != nullptr);
    new TChangeTeller(Memo);
}

TMemo* TMemoAccessible::Memo() const
{
    return static_cast<TMemo*>(widget());
}

QAccessible::Role TMemoAccessible::role() const
{
    return QAccessible::EditableText;
}

QAccessible::State TMemoAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    State.multiLine = true;
    State.editable = true;
    State.selectableText = true;
    State.focusable = true;
    return State;
}

QString TMemoAccessible::text(QAccessible::Text Kind) const
{
    if (Kind == QAccessible::Value)
        return Memo()->Text();
    return QAccessibleWidget::text(Kind);
}

void* TMemoAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    switch (Type) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
        return QAccessibleWidget::interface_cast(Type);
    }
}

void TMemoAccessible::selection(int SelectionIndex, int* StartOffset, int* EndOffset) const
{
    assert(StartOffset != nullptr && EndOffset != nullptr);
    const QTextCursor Cursor = Memo()->TextCursor();
    if (SelectionIndex == 0 && Cursor.hasSelection()) {
        *StartOffset = Cursor.selectionStart();
        *EndOffset = Cursor.selectionEnd();
    } else {
        *StartOffset = 0;
        *EndOffset = 0;
    }
}

int TMemoAccessible::selectionCount() const
{
    return Memo()->TextCursor().hasSelection() ? 1 : 0;
}

void TMemoAccessible::addSelection(int StartOffset, int EndOffset)
{
    // The box holds one selection: a new one takes its place.
    setSelection(0, StartOffset, EndOffset);
}

void TMemoAccessible::removeSelection(int SelectionIndex)
{
    QTextCursor Cursor = Memo()->TextCursor();
    if (SelectionIndex != 0 || !Cursor.hasSelection())
        return;
    Cursor.clearSelection();
    Memo()->SetTextCursor(Cursor);
}

void TMemoAccessible::setSelection(int SelectionIndex, int StartOffset, int EndOffset)
{
    if (SelectionIndex != 0)
        return;
    const int Length = characterCount();
    QTextCursor Cursor = Memo()->TextCursor();
    Cursor.setPosition(std::clamp(StartOffset, 0, Length));
    Cursor.setPosition(std::clamp(EndOffset, 0, Length), QTextCursor::KeepAnchor);
    Memo()->SetTextCursor(Cursor);
    Memo()->EnsureCaretVisible();
}

int TMemoAccessible::cursorPosition() const
{
    return Memo()->TextCursor().position();
}

void TMemoAccessible::setCursorPosition(int Position)
{
    QTextCursor Cursor = Memo()->TextCursor();
    Cursor.setPosition(std::clamp(Position, 0, characterCount()));
    Memo()->SetTextCursor(Cursor);
    Memo()->EnsureCaretVisible();
}

QString TMemoAccessible::text(int StartOffset, int EndOffset) const
{
    const int Length = characterCount();
    const int Start = std::clamp(StartOffset, 0, Length);
    const int End = std::clamp(EndOffset, 0, Length);
    if (Start >= End)
        return QString();
    return DocumentText(Memo()->Document(), Start, End);
}

int TMemoAccessible::characterCount() const
{
    return TextLength(Memo()->Document());
}

std::pair<int, int> TMemoAccessible::RowAt(int Offset) const
{
    const QTextDocument* Document = Memo()->Document();
    assert(0 <= Offset && Offset <= TextLength(Document));
    const std::pair<int, int> Row = Memo()->RowSpanAt(Offset);
    const QTextBlock Block = Document->findBlock(Row.first);
    const bool EndsTheLine = Row.second == Block.position() + Block.length() - 1;
    return {Row.first, EndsTheLine && Block.next().isValid() ? Row.second + 1 : Row.second};
}

std::pair<int, int> TMemoAccessible::PieceAt(int Offset, int Finder) const
{
    const QTextDocument* Document = Memo()->Document();
    assert(0 <= Offset && Offset <= TextLength(Document));
    const QTextBlock Block = Document->findBlock(Offset);
    const int BlockStart = Block.position();
    const int Length = Block.length() - 1;
    const bool Breaks = Block.next().isValid();
    const int InBlock = Offset - BlockStart;
    if (InBlock == Length && !Breaks)
        return {Offset, Offset};
    const int Reach = Finder == QTextBoundaryFinder::Grapheme ? GraphemeReach : PieceReach;
    const int From = std::max(0, InBlock - Reach);
    const int To = std::min(Length, InBlock + Reach);
    QString Stretch = TMemoRows::Text(Block, From, To);
    if (To == Length && Breaks)
        Stretch += QLatin1Char('\n');
    QTextBoundaryFinder Boundaries(static_cast<QTextBoundaryFinder::BoundaryType>(Finder), Stretch);
    Boundaries.setPosition(InBlock - From);
    if (!Boundaries.isAtBoundary())
        Boundaries.toPreviousBoundary();
    const int Start = std::max(0, static_cast<int>(Boundaries.position()));
    const qsizetype Next = Boundaries.toNextBoundary();
    const int End = Next < 0 ? static_cast<int>(Stretch.size()) : static_cast<int>(Next);
    return {BlockStart + From + Start, BlockStart + From + End};
}

std::pair<int, int> TMemoAccessible::SpanAt(int Offset, QAccessible::TextBoundaryType Boundary) const
{
    const QTextDocument* Document = Memo()->Document();
    assert(0 <= Offset && Offset <= TextLength(Document));
    switch (Boundary) {
    case QAccessible::CharBoundary:
        return PieceAt(Offset, QTextBoundaryFinder::Grapheme);
    case QAccessible::WordBoundary:
        return PieceAt(Offset, QTextBoundaryFinder::Word);
    case QAccessible::SentenceBoundary:
        return PieceAt(Offset, QTextBoundaryFinder::Sentence);
    case QAccessible::ParagraphBoundary: {
        const QTextBlock Block = Document->findBlock(Offset);
        const int End = Block.position() + Block.length() - (Block.next().isValid() ? 0 : 1);
        return {Block.position(), End};
    }
    case QAccessible::LineBoundary:
        return RowAt(Offset);
    case QAccessible::NoBoundary:
        break;
    }
    return {0, TextLength(Document)};
}

QString TMemoAccessible::textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                                      int* EndOffset) const
{
    assert(StartOffset != nullptr && EndOffset != nullptr);
    *StartOffset = *EndOffset = -1;
    if (Offset < 0 || Offset > characterCount())
        return QString();
    std::tie(*StartOffset, *EndOffset) = SpanAt(Offset, Boundary);
    return text(*StartOffset, *EndOffset);
}

QString TMemoAccessible::textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                                          int* EndOffset) const
{
    assert(StartOffset != nullptr && EndOffset != nullptr);
    *StartOffset = *EndOffset = -1;
    if (Offset < 0 || Offset > characterCount())
        return QString();
    const int Start = SpanAt(Offset, Boundary).first;
    if (Start == 0) {
        *StartOffset = *EndOffset = 0;
        return QString();
    }
    std::tie(*StartOffset, *EndOffset) = SpanAt(Start - 1, Boundary);
    return text(*StartOffset, *EndOffset);
}

QString TMemoAccessible::textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int* StartOffset,
                                         int* EndOffset) const
{
    assert(StartOffset != nullptr && EndOffset != nullptr);
    *StartOffset = *EndOffset = -1;
    const int Length = characterCount();
    if (Offset < 0 || Offset > Length)
        return QString();
    const int End = SpanAt(Offset, Boundary).second;
    if (End >= Length) {
        *StartOffset = *EndOffset = Length;
        return QString();
    }
    std::tie(*StartOffset, *EndOffset) = SpanAt(End, Boundary);
    return text(*StartOffset, *EndOffset);
}

QRect TMemoAccessible::LocalCharacterRect(int Offset) const
{
    if (Offset < 0 || Offset >= characterCount())
        return QRect();
    const QRect Caret = Memo()->PositionRect(Offset);
    if (Caret.isEmpty())
        return QRect();
    // The character spans from the caret before it to the caret after it,
    // when both are in the same row (either way round, for right-to-left
    // text); otherwise, at the end of a row, it is as wide as it is drawn.
    const int RowEnd = Memo()->RowSpanAt(Offset).second;
    if (Offset < RowEnd) {
        const QRect After = Memo()->PositionRect(Offset + 1);
        if (!After.isEmpty() && After.top() == Caret.top() && After.left() != Caret.left()) {
            const int Left = std::min(Caret.left(), After.left());
            const int Right = std::max(Caret.left(), After.left());
            return QRect(Left, Caret.top(), Right - Left, Caret.height());
        }
    }
    const int Advance = QFontMetrics(Memo()->font()).horizontalAdvance(text(Offset, Offset + 1));
    return QRect(Caret.left(), Caret.top(), std::max(Caret.width(), Advance), Caret.height());
}

QRect TMemoAccessible::characterRect(int Offset) const
{
    const QRect Local = LocalCharacterRect(Offset);
    if (Local.isEmpty())
        return QRect();
    return QRect(Memo()->viewport()->mapToGlobal(Local.topLeft()), Local.size());
}

int TMemoAccessible::offsetAtPoint(const QPoint& Point) const
{
    const QPoint Local = Memo()->viewport()->mapFromGlobal(Point);
    if (!Memo()->viewport()->rect().contains(Local))
        return -1;
    // The box gives the caret position nearest the point, which is after
    // the character under it when the point is on its second half.
    const int Nearest = Memo()->PositionAt(Local);
    if (Nearest > 0 && LocalCharacterRect(Nearest - 1).contains(Local))
        return Nearest - 1;
    return Nearest;
}

void TMemoAccessible::scrollToSubstring(int StartIndex, int /*EndIndex*/)
{
    setCursorPosition(StartIndex);
}

QString TMemoAccessible::attributes(int Offset, int* StartOffset, int* EndOffset) const
{
    assert(StartOffset != nullptr && EndOffset != nullptr);
    // Plain text: one run without attributes over the whole text.
    if (Offset < 0 || Offset > characterCount()) {
        *StartOffset = *EndOffset = -1;
        return QString();
    }
    *StartOffset = 0;
    *EndOffset = characterCount();
    return QString();
}

void TMemoAccessible::deleteText(int StartOffset, int EndOffset)
{
    replaceText(StartOffset, EndOffset, QString());
}

void TMemoAccessible::insertText(int Offset, const QString& Text)
{
    replaceText(Offset, Offset, Text);
}

void TMemoAccessible::replaceText(int StartOffset, int EndOffset, const QString& Text)
{
    const int Length = characterCount();
    const int Start = std::clamp(StartOffset, 0, Length);
    const int End = std::clamp(EndOffset, Start, Length);
    if (Start == End && Text.isEmpty())
        return;
    QTextCursor Cursor(Memo()->Document());
    Cursor.setPosition(Start);
    Cursor.setPosition(End, QTextCursor::KeepAnchor);
    Cursor.beginEditBlock();
    Cursor.insertText(Text);
    Cursor.endEditBlock();
}
