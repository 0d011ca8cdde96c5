#include "tmemo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWheelEvent>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "../boxkeys.h"
#include "memotext.h"

namespace {

// How many characters around the caret an input method is shown of the
// caret's line: enough for any composition, and never a whole line of a
// million characters on every key.
constexpr int SurroundingReach = 1000;

// True when the typed text of Event is to be typed into the box: a
// printable character, a formatting one (joiners, direction marks), a
// private-use one or a character outside the basic plane; never a control
// character, and nothing typed with Ctrl alone (AltGr reports Ctrl and Alt).
bool IsTyping(const QKeyEvent* Event)
{
    const QString Text = Event->text();
    if (Text.isEmpty())
        return false;
    const QChar First = Text.front();
    if (First.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers Mods = Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (Mods == Qt::ControlModifier)
        return false;
    return First.isPrint() || First.category() == QChar::Other_PrivateUse ||
        (First.isHighSurrogate() && Text.size() > 1 && Text.at(1).isLowSurrogate());
}

// The edit menu's entries, in Qt's own words, which its translations
// catalogue holds under the context of its text controls.
QString MenuText(const char* Text, QKeySequence::StandardKey Key)
{
    QString Label = QCoreApplication::translate("QWidgetTextControl", Text);
    const QKeySequence Sequence(Key);
    if (!Sequence.isEmpty() && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        Label += QLatin1Char('\t') + Sequence.toString(QKeySequence::NativeText);
    return Label;
}

} // namespace

const TMemo::TAction TMemo::Actions[] = {
    {QKeySequence::SelectAll, &TMemo::SelectAll},
    {QKeySequence::Undo, &TMemo::Undo},
    {QKeySequence::Redo, &TMemo::Redo},
    {QKeySequence::Copy, &TMemo::Copy},
    {QKeySequence::Cut, &TMemo::Cut},
    {QKeySequence::Paste, &TMemo::Paste},
    {QKeySequence::Delete, &TMemo::DeleteForward},
};

TMemo::TMemo(QWidget* Parent)
    : TMemoView(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

TMemo::~TMemo() = default;

TMemoLines TMemo::Lines()
{
    return TMemoLines(this);
}

void TMemo::InsertText(const QString& Text)
{
    TypeText(Text);
}

QMenu* TMemo::CreateStandardContextMenu()
{
    auto* Menu = new QMenu(this);
    const bool Selected = FCursor.hasSelection();
    const QMimeData* Clipboard = QGuiApplication::clipboard()->mimeData();
    const auto Add = [this, Menu](const char* Text, QKeySequence::StandardKey Key, bool Enabled,
                                  void (TMemo::*Handler)()) {
        QAction* Action = Menu->addAction(MenuText(Text, Key));
        Action->setEnabled(Enabled);
        connect(Action, &QAction::triggered, this, Handler);
    };
    Add("&Undo", QKeySequence::Undo, FDocument->isUndoAvailable(), &TMemo::Undo);
    Add("&Redo", QKeySequence::Redo, FDocument->isRedoAvailable(), &TMemo::Redo);
    Menu->addSeparator();
    Add("Cu&t", QKeySequence::Cut, Selected, &TMemo::Cut);
    Add("&Copy", QKeySequence::Copy, Selected, &TMemo::Copy);
    Add("&Paste", QKeySequence::Paste, Clipboard != nullptr && Clipboard->hasText(), &TMemo::Paste);
    QAction* Delete = Menu->addAction(MenuText("Delete", QKeySequence::UnknownKey));
    Delete->setEnabled(Selected);
    connect(Delete, &QAction::triggered, this, [this] { TypeText(QString()); });
    Menu->addSeparator();
    Add("Select All", QKeySequence::SelectAll, !FDocument->isEmpty(), &TMemo::SelectAll);
    return Menu;
}

void TMemo::Undo()
{
    FDocument->undo(&FCursor);
    SetCaret(FCursor.anchor(), FCursor.position(), TCaretMode::Extend, true);
}

void TMemo::Redo()
{
    FDocument->redo(&FCursor);
    SetCaret(FCursor.anchor(), FCursor.position(), TCaretMode::Extend, true);
}

void TMemo::Copy()
{
    if (FCursor.hasSelection())
        QGuiApplication::clipboard()->setText(FCursor.selection().toPlainText());
}

void TMemo::Cut()
{
    if (!FCursor.hasSelection())
        return;
    Copy();
    TypeText(QString());
}

void TMemo::Paste()
{
    InsertFromMimeData(QGuiApplication::clipboard()->mimeData());
}

void TMemo::SelectAll()
{
    SetCaret(0, TextLength(FDocument), TCaretMode::Select, false);
}

void TMemo::InsertFromMimeData(const QMimeData* Source)
{
    if (Source != nullptr && Source->hasText())
        TypeText(Source->text());
}

void TMemo::TypeText(const QString& Text, bool Typing)
{
    Replace(FCursor.selectionStart(), FCursor.selectionEnd(), Text, Typing);
}

void TMemo::Replace(int From, int To, const QString& Text, bool Typing)
{
    assert(0 <= From && From <= To && To < FDocument->characterCount());
    QTextCursor Cursor(FDocument);
    // Inside an edit block Qt does not analyse the whole line to place the
    // cursor; characters typed in a row join one block, undone at once.
    if (Typing && FTypingRun)
        Cursor.joinPreviousEditBlock();
    else
        Cursor.beginEditBlock();
    Cursor.setPosition(From);
    Cursor.setPosition(To, QTextCursor::KeepAnchor);
    Cursor.insertText(Text);
    Cursor.endEditBlock();
    SetCaret(Cursor.position(), TCaretMode::Move, true);
    FTypingRun = Typing;
}

int TMemo::CharacterStep(int Position, bool Forward)
{
    const QTextBlock Block = FDocument->findBlock(Position);
    assert(Block.isValid());
    const int InBlock = Position - Block.position();
    const int Length = Block.length() - 1;
    // Across a line break, a step is the break itself.
    if (Forward && InBlock >= Length)
        return std::min(Position + 1, FDocument->characterCount() - 1);
    if (!Forward && InBlock == 0)
        return std::max(Position - 1, 0);
    // A window around Position, far longer than any cluster of a letter
    // and its marks that a user meets, is looked at, not the whole line.
    constexpr int Reach = 64;
    const int From = std::max(0, InBlock - Reach);
    const int To = std::min(Length, InBlock + Reach);
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Grapheme, LineText(Block, From, To));
    Finder.setPosition(InBlock - From);
    const qsizetype Step = Forward ? Finder.toNextBoundary() : Finder.toPreviousBoundary();
    if (Step < 0)
        return Block.position() + (Forward ? To : From);
    return Block.position() + From + static_cast<int>(Step);
}

void TMemo::DeleteForward()
{
    if (FCursor.hasSelection())
        TypeText(QString());
    else
        Replace(FCursor.position(), CharacterStep(FCursor.position(), true), QString());
}

void TMemo::MoveByCharacter(bool Forward, bool Select)
{
    int Position = FCursor.position();
    if (!Select && FCursor.hasSelection())
        // Without Shift, an arrow first puts the caret at that end of the
        // selection.
        Position = Forward ? FCursor.selectionEnd() : FCursor.selectionStart();
    else
        Position = CharacterStep(Position, Forward);
    SetCaret(Position, Select ? TCaretMode::Select : TCaretMode::Move, true);
}

void TMemo::MoveVertically(int Rows, bool Select)
{
    const qreal X = FStickyX ? *FStickyX : CaretX();
    TRowRef Row = RowAt(FCursor.position());
    // Invariant: Row is Step rows from the caret's; the move stops at the
    // text's first or last row.
    for (int Step = 0; Step < std::abs(Rows); ++Step) {
        const std::optional<TRowRef> Next = Rows < 0 ? PreviousRow(Row) : NextRow(Row);
        if (!Next)
            break;
        Row = *Next;
    }
    SetCaret(PositionInRow(Row, X), Select ? TCaretMode::Select : TCaretMode::Move, true);
    FStickyX = X;
}

void TMemo::MoveToRowEdge(bool End, bool Select)
{
    const auto [Start, Stop] = RowSpanAt(FCursor.position());
    int Position = Start;
    if (End) {
        Position = Stop;
        // A row that wraps at a space ends before it, as the caret after it
        // shows at the next row's start.
        const bool LastOfLine = Stop == LineEnd(FDocument->findBlock(Start));
        if (!LastOfLine && Stop > Start && FDocument->characterAt(Stop - 1).isSpace())
            Position = Stop - 1;
    }
    SetCaret(Position, Select ? TCaretMode::Select : TCaretMode::Move, true);
}

bool TMemo::HandleStandardKey(QKeyEvent* Event)
{
    using Key = QKeySequence;
    const auto Move = [this](QTextCursor::MoveOperation Operation, bool Select) {
        QTextCursor Cursor = FCursor;
        Cursor.movePosition(Operation, Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        SetCaret(Cursor.position(), Select ? TCaretMode::Select : TCaretMode::Move, true);
    };
    const auto Erase = [this](QTextCursor::MoveOperation Operation) {
        if (!FCursor.hasSelection())
            FCursor.movePosition(Operation, QTextCursor::KeepAnchor);
        TypeText(QString());
    };
    const struct {
        Key::StandardKey Sequence;
        bool Forward;
        bool Select;
    } Steps[] = {
        {Key::MoveToNextChar, true, false},
        {Key::MoveToPreviousChar, false, false},
        {Key::SelectNextChar, true, true},
        {Key::SelectPreviousChar, false, true},
    };
    for (const auto& Entry : Steps) {
        if (Event->matches(Entry.Sequence)) {
            MoveByCharacter(Entry.Forward, Entry.Select);
            return true;
        }
    }
    for (const auto& Entry : Actions) {
        if (Event->matches(Entry.Sequence)) {
            (this->*Entry.Action)();
            return true;
        }
    }
    const struct {
        Key::StandardKey Sequence;
        QTextCursor::MoveOperation Operation;
        bool Select;
    } Moves[] = {
        {Key::MoveToNextWord, QTextCursor::WordRight, false},
        {Key::MoveToPreviousWord, QTextCursor::WordLeft, false},
        {Key::SelectNextWord, QTextCursor::WordRight, true},
        {Key::SelectPreviousWord, QTextCursor::WordLeft, true},
        {Key::MoveToStartOfBlock, QTextCursor::StartOfBlock, false},
        {Key::MoveToEndOfBlock, QTextCursor::EndOfBlock, false},
        {Key::SelectStartOfBlock, QTextCursor::StartOfBlock, true},
        {Key::SelectEndOfBlock, QTextCursor::EndOfBlock, true},
        {Key::MoveToStartOfDocument, QTextCursor::Start, false},
        {Key::MoveToEndOfDocument, QTextCursor::End, false},
        {Key::SelectStartOfDocument, QTextCursor::Start, true},
        {Key::SelectEndOfDocument, QTextCursor::End, true},
    };
    for (const auto& Entry : Moves) {
        if (Event->matches(Entry.Sequence)) {
            Move(Entry.Operation, Entry.Select);
            return true;
        }
    }
    if (Event->matches(Key::MoveToNextLine) || Event->matches(Key::SelectNextLine))
        MoveVertically(1, Event->matches(Key::SelectNextLine));
    else if (Event->matches(Key::MoveToPreviousLine) || Event->matches(Key::SelectPreviousLine))
        MoveVertically(-1, Event->matches(Key::SelectPreviousLine));
    else if (Event->matches(Key::MoveToNextPage) || Event->matches(Key::SelectNextPage))
        MoveVertically(FullRows(), Event->matches(Key::SelectNextPage));
    else if (Event->matches(Key::MoveToPreviousPage) || Event->matches(Key::SelectPreviousPage))
        MoveVertically(-FullRows(), Event->matches(Key::SelectPreviousPage));
    else if (Event->matches(Key::MoveToStartOfLine) || Event->matches(Key::SelectStartOfLine))
        MoveToRowEdge(false, Event->matches(Key::SelectStartOfLine));
    else if (Event->matches(Key::MoveToEndOfLine) || Event->matches(Key::SelectEndOfLine))
        MoveToRowEdge(true, Event->matches(Key::SelectEndOfLine));
    else if (Event->matches(Key::DeleteEndOfWord))
        Erase(QTextCursor::NextWord);
    else if (Event->matches(Key::DeleteStartOfWord))
        Erase(QTextCursor::PreviousWord);
    else if (Event->matches(Key::DeleteEndOfLine))
        Erase(QTextCursor::EndOfBlock);
    else if (Event->matches(Key::InsertParagraphSeparator) || Event->matches(Key::InsertLineSeparator))
        TypeText(QStringLiteral("\n"));
    else if (Event->key() == Qt::Key_Backspace && !(Event->modifiers() & ~Qt::ShiftModifier)) {
        // Backspace takes one character back, a mark before its letter,
        // and both halves of a character outside the basic plane.
        const int Position = FCursor.position();
        if (FCursor.hasSelection())
            TypeText(QString());
        else if (Position > 0) {
            const bool Pair = Position > 1 && FDocument->characterAt(Position - 1).isLowSurrogate() &&
                FDocument->characterAt(Position - 2).isHighSurrogate();
            Replace(Position - (Pair ? 2 : 1), Position, QString());
        }
    } else
        return false;
    return true;
}

void TMemo::keyPressEvent(QKeyEvent* Event)
{
    // The window has no mnemonics: Alt with a character does nothing.
    if (IsAltCharacter(Event)) {
        Event->accept();
        return;
    }
    if (HandleStandardKey(Event)) {
        Event->accept();
        return;
    }
    if (IsTyping(Event)) {
        TypeText(Event->text(), true);
        Event->accept();
        return;
    }
    // The arrows and the page keys never reach the form, even where the
    // caret cannot move.
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        Event->accept();
        return;
    default:
        Event->ignore();
    }
}

bool TMemo::event(QEvent* Event)
{
    // The box's own keys come to it before any shortcut of the window.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        const bool Action = std::any_of(std::begin(Actions), std::end(Actions),
                                        [Key](const TAction& Entry) { return Key->matches(Entry.Sequence); });
        if (IsTyping(Key) || Action) {
            Event->accept();
            return true;
        }
    }
    return TMemoView::event(Event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* Event)
{
    FPreedit = Event->preeditString();
    FPreeditCaret = static_cast<int>(FPreedit.size());
    for (const QInputMethodEvent::Attribute& Attribute : Event->attributes())
        if (Attribute.type == QInputMethodEvent::Cursor)
            FPreeditCaret = std::clamp(Attribute.start, 0, static_cast<int>(FPreedit.size()));
    if (FPreedit.isEmpty())
        FPreeditCaret = 0;
    Repaint();
    if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
        if (Event->replacementLength() > 0) {
            const int From =
                std::clamp(FCursor.position() + Event->replacementStart(), 0, FDocument->characterCount() - 1);
            const int To = std::clamp(From + Event->replacementLength(), 0, FDocument->characterCount() - 1);
            PlaceCursor(FCursor, From);
            PlaceCursor(FCursor, To, QTextCursor::KeepAnchor);
        }
        TypeText(Event->commitString());
    }
    Event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    auto* Self = const_cast<TMemo*>(this);
    const QTextBlock Block = FCursor.block();
    const int InBlock = FCursor.position() - Block.position();
    const int From = std::max(0, InBlock - SurroundingReach);
    switch (Query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle:
        return Self->PositionRect(FCursor.position());
    case Qt::ImAbsolutePosition:
        return FCursor.position();
    case Qt::ImCursorPosition:
        return InBlock - From;
    case Qt::ImAnchorPosition:
        return std::clamp(FCursor.anchor() - Block.position() - From, 0, 2 * SurroundingReach);
    case Qt::ImSurroundingText:
        return LineText(Block, From, std::min(Block.length() - 1, InBlock + SurroundingReach));
    case Qt::ImCurrentSelection:
        return FCursor.selectedText().left(2 * SurroundingReach);
    default:
        return TMemoView::inputMethodQuery(Query);
    }
}

void TMemo::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() == FTripleClick.timerId())
        FTripleClick.stop();
    else
        TMemoView::timerEvent(Event);
}

void TMemo::mousePressEvent(QMouseEvent* Event)
{
    const QPoint Point = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton) {
        if (FTripleClick.isActive() &&
            (Point - FTripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
            // A third click selects the whole line.
            FTripleClick.stop();
            const QTextBlock Block = FCursor.block();
            SetCaret(Block.position(), LineEnd(Block), TCaretMode::Extend, true);
        } else {
            const bool Extend = Event->modifiers() & Qt::ShiftModifier;
            const int Position = PositionAt(Point);
            // Pressed on the selection, the mouse may drag it away; the
            // caret only moves there if it does not.
            if (!Extend && FCursor.hasSelection() && FCursor.selectionStart() <= Position &&
                Position < FCursor.selectionEnd()) {
                FDragFrom = Point;
                Event->accept();
                return;
            }
            SetCaret(Position, Extend ? TCaretMode::Extend : TCaretMode::Move, true);
            FSelectingWithMouse = true;
        }
        Event->accept();
    } else if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // X11's middle click pastes the selection where it clicks.
        QTextCursor Cursor = FCursor;
        PlaceCursor(Cursor, PositionAt(Point));
        FCursor = Cursor;
        InsertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TMemo::mouseMoveEvent(QMouseEvent* Event)
{
    if (FDragFrom && (Event->buttons() & Qt::LeftButton)) {
        if ((Event->position().toPoint() - *FDragFrom).manhattanLength() >= QApplication::startDragDistance()) {
            FDragFrom.reset();
            DragSelection();
        }
        Event->accept();
        return;
    }
    if (!FSelectingWithMouse || !(Event->buttons() & Qt::LeftButton)) {
        Event->ignore();
        return;
    }
    const QPoint Point = Event->position().toPoint();
    // Dragging past the top or the bottom scrolls a row at a time.
    if (Point.y() < 0)
        ScrollRows(-1);
    else if (Point.y() >= viewport()->height())
        ScrollRows(1);
    SetCaret(PositionAt(Point), TCaretMode::Extend, false);
    Event->accept();
}

void TMemo::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FDragFrom) {
        // A click on the selection that dragged nothing places the caret.
        const int Position = PositionAt(*FDragFrom);
        FDragFrom.reset();
        SetCaret(Position, TCaretMode::Move, true);
        Event->accept();
        return;
    }
    if (Event->button() == Qt::LeftButton && FSelectingWithMouse) {
        FSelectingWithMouse = false;
        ShareSelection();
        Event->accept();
    } else {
        Event->ignore();
    }
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        Event->ignore();
        return;
    }
    const QPoint Point = Event->position().toPoint();
    QTextCursor Cursor = FCursor;
    PlaceCursor(Cursor, PositionAt(Point));
    Cursor.select(QTextCursor::WordUnderCursor);
    SetCaret(Cursor.anchor(), Cursor.position(), TCaretMode::Select, true);
    FTripleClickPoint = Point;
    FTripleClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    Event->accept();
}

void TMemo::wheelEvent(QWheelEvent* Event)
{
    const int Notches = Event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (Notches == 0) {
        Event->ignore();
        return;
    }
    const TRowRef Before = Top();
    ScrollRows(-Notches * QApplication::wheelScrollLines());
    const TRowRef After = Top();
    // A box that cannot scroll further leaves the wheel to the form.
    if (Before.Block == After.Block && Before.Row == After.Row)
        Event->ignore();
    else
        Event->accept();
}

void TMemo::DragSelection()
{
    auto* Data = new QMimeData;
    Data->setText(FCursor.selection().toPlainText());
    auto* Drag = new QDrag(this);
    Drag->setMimeData(Data);
    // The selection, as a pair of positions that follow the text's changes.
    QTextCursor Dragged = FCursor;
    FDraggingOwn = true;
    const Qt::DropAction Done = Drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    FDraggingOwn = false;
    // Moved elsewhere, the text leaves this box; moved within it, the drop
    // has already moved it.
    if (Done == Qt::MoveAction && Drag->target() != viewport() && Dragged.hasSelection())
        Replace(Dragged.selectionStart(), Dragged.selectionEnd(), QString());
}

void TMemo::dragEnterEvent(QDragEnterEvent* Event)
{
    if (Event->mimeData()->hasText())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TMemo::dragMoveEvent(QDragMoveEvent* Event)
{
    if (!Event->mimeData()->hasText()) {
        Event->ignore();
        return;
    }
    // The caret shows where the text would go.
    FDropAt = PositionAt(Event->position().toPoint());
    Repaint();
    Event->acceptProposedAction();
}

void TMemo::dragLeaveEvent(QDragLeaveEvent* Event)
{
    FDropAt.reset();
    Repaint();
    Event->accept();
}

void TMemo::dropEvent(QDropEvent* Event)
{
    FDropAt.reset();
    if (!Event->mimeData()->hasText()) {
        Event->ignore();
        return;
    }
    int At = PositionAt(Event->position().toPoint());
    const QString Text = Event->mimeData()->text();
    const bool Moving = FDraggingOwn && Event->dropAction() == Qt::MoveAction;
    if (Moving && FCursor.selectionStart() <= At && At <= FCursor.selectionEnd()) {
        // Dropped onto itself: nothing moves.
        Event->ignore();
        Repaint();
        return;
    }
    QTextCursor Cursor(FDocument);
    Cursor.beginEditBlock();
    if (Moving) {
        const int Start = FCursor.selectionStart();
        const int End = FCursor.selectionEnd();
        Cursor.setPosition(Start);
        Cursor.setPosition(End, QTextCursor::KeepAnchor);
        Cursor.removeSelectedText();
        if (At > End)
            At -= End - Start;
    }
    Cursor.setPosition(At);
    Cursor.insertText(Text);
    Cursor.setPosition(At, QTextCursor::KeepAnchor);
    Cursor.endEditBlock();
    setFocus(Qt::MouseFocusReason);
    SetCaret(Cursor.anchor(), Cursor.position(), TCaretMode::Extend, true);
    Event->acceptProposedAction();
}

void TMemo::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* Menu = CreateStandardContextMenu();
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(Event->globalPos());
    Event->accept();
}
