#include "tmemo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "boxkeys.h"
#include "selectionvisibility.h"
#include "tmemoaccessible.h"

namespace {

// The document's own layout, which lays nothing out: the box finds its rows
// itself, as far as it needs them, where any layout of Qt's would lay out
// every line it is told of whole.
class TNoLayout : public QAbstractTextDocumentLayout {
public:
    explicit TNoLayout(QTextDocument* Document)
        : QAbstractTextDocumentLayout(Document)
    {
    }

    void draw(QPainter* /*Painter*/, const PaintContext& /*Context*/) override { }
    int hitTest(const QPointF& /*Point*/, Qt::HitTestAccuracy /*Accuracy*/) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return QSizeF(); }
    QRectF frameBoundingRect(QTextFrame* /*Frame*/) const override { return QRectF(); }
    QRectF blockBoundingRect(const QTextBlock& /*Block*/) const override { return QRectF(); }

protected:
    void documentChanged(int /*From*/, int /*Removed*/, int /*Added*/) override { }
};

// The caret's width, in pixels.
constexpr int CaretWidth = 1;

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

TMemo::TMemo(QWidget* Parent)
    : QAbstractScrollArea(Parent)
    , FDocument(new QTextDocument(this))
    , FRows(FDocument)
    , FCursor(FDocument)
{
    FDocument->setDocumentLayout(new TNoLayout(FDocument));
    TMemoAccessible::Follow(this);
    connect(FDocument, &QTextDocument::contentsChange, this, &TMemo::DocumentChanged);
    // The desktop's blink rate may change, and the input box stops the
    // blinking while it holds a long text.
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this, [this] {
        if (hasFocus())
            RestartBlink();
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    FollowLayoutDirection();
    UpdateMetrics();
    SetSelectionVisible(this, false);
}

void TMemo::FollowLayoutDirection()
{
    // Every line runs in the box's direction, whatever its letters, as in
    // Qt's own text boxes: right-to-left words in a left-to-right box keep
    // their order and the box its alignment.
    QTextOption Option = FDocument->defaultTextOption();
    Option.setTextDirection(layoutDirection());
    FDocument->setDefaultTextOption(Option);
    FRows.Forget(0, FDocument->characterCount());
}

TMemo::~TMemo() = default;

TMemoLines TMemo::Lines()
{
    return TMemoLines(this);
}

QString TMemo::Text() const
{
    return FDocument->toPlainText();
}

void TMemo::SetText(const QString& Text)
{
    FDocument->setPlainText(Text);
    FTop = {0, 0};
    FStickyX.reset();
    MoveCaret(QTextCursor(FDocument), false);
}

void TMemo::SetTextCursor(const QTextCursor& Cursor)
{
    assert(Cursor.document() == FDocument);
    FStickyX.reset();
    MoveCaret(Cursor, false);
}

void TMemo::InsertText(const QString& Text)
{
    TypeText(Text);
}

std::pair<int, int> TMemo::RowSpanAt(int Position)
{
    const QTextBlock Block = FDocument->findBlock(Position);
    assert(Block.isValid());
    const std::optional<TMemoRow> Row = Rows().Row(Block, Rows().RowOf(Block, Position - Block.position()));
    assert(Row);
    const int Start = Block.position() + Row->Start;
    return {Start, Start + Row->Length};
}

TMemo::TRowRef TMemo::Top()
{
    const int Blocks = FDocument->blockCount();
    if (FTop.Block >= Blocks)
        FTop = {Blocks - 1, 0};
    const QTextBlock Block = FDocument->findBlockByNumber(FTop.Block);
    if (FTop.Row > 0 && !Rows().Row(Block, FTop.Row))
        FTop.Row = Rows().Count(Block) - 1;
    return FTop;
}

std::optional<TMemo::TRowRef> TMemo::NextRow(TRowRef Row)
{
    const QTextBlock Block = FDocument->findBlockByNumber(Row.Block);
    if (Rows().Row(Block, Row.Row + 1))
        return TRowRef{Row.Block, Row.Row + 1};
    if (Block.next().isValid())
        return TRowRef{Row.Block + 1, 0};
    return std::nullopt;
}

std::optional<TMemo::TRowRef> TMemo::PreviousRow(TRowRef Row)
{
    if (Row.Row > 0)
        return TRowRef{Row.Block, Row.Row - 1};
    if (Row.Block == 0)
        return std::nullopt;
    return TRowRef{Row.Block - 1, Rows().Count(FDocument->findBlockByNumber(Row.Block - 1)) - 1};
}

bool TMemo::Holds(TRowRef Row, int Position)
{
    const QTextBlock Block = FDocument->findBlockByNumber(Row.Block);
    const std::optional<TMemoRow> Span = Rows().Row(Block, Row.Row);
    assert(Span);
    const int Start = Block.position() + Span->Start;
    const int End = Start + Span->Length;
    // A position where one row ends and the next starts shows at the next
    // one's start; the line's end shows at its last row's end.
    return (Start <= Position && Position < End) || (Position == End && End == Block.position() + Block.length() - 1);
}

TMemo::TRowRef TMemo::RowAt(int Position)
{
    const QTextBlock Block = FDocument->findBlock(Position);
    assert(Block.isValid());
    return {Block.blockNumber(), Rows().RowOf(Block, Position - Block.position())};
}

qreal TMemo::TopY()
{
    const TRowRef First = Top();
    return First.Block == 0 && First.Row == 0 ? FDocument->documentMargin() : 0;
}

int TMemo::FullRows()
{
    return std::max(1, static_cast<int>((viewport()->height() - TopY()) / FRowHeight));
}

std::unique_ptr<QTextLayout> TMemo::LayOutRow(TRowRef Row, int& RowStart, int PreeditAt)
{
    const QTextBlock Block = FDocument->findBlockByNumber(Row.Block);
    const std::optional<TMemoRow> Span = Rows().Row(Block, Row.Row);
    assert(Span);
    RowStart = Block.position() + Span->Start;
    auto Layout =
        std::make_unique<QTextLayout>(TMemoRows::Text(Block, Span->Start, Span->Start + Span->Length), Rows().Font());
    Layout->setCacheEnabled(true);
    QTextOption Option = Rows().RowOption(Block);
    if (PreeditAt >= 0 && !FPreedit.isEmpty()) {
        Layout->setPreeditArea(PreeditAt - RowStart, FPreedit);
        Option.setWrapMode(QTextOption::NoWrap);
    }
    // Laid out wrapped, as when its rows were found, the row fits in one
    // line, with the spaces it ends on hanging past its edge as Qt hangs
    // them; should it not, it is laid out unwrapped rather than cut.
    for (const QTextOption::WrapMode Mode : {Option.wrapMode(), QTextOption::NoWrap}) {
        Option.setWrapMode(Mode);
        Layout->setTextOption(Option);
        Layout->beginLayout();
        QTextLine Line = Layout->createLine();
        if (Line.isValid()) {
            Line.setLeadingIncluded(true);
            Line.setLineWidth(Rows().Width());
            Line.setPosition(QPointF(0, 0));
        }
        const bool Whole = !Line.isValid() || Mode == QTextOption::NoWrap || Line.textLength() == Layout->text().size();
        Layout->endLayout();
        if (Whole)
            break;
    }
    return Layout;
}

int TMemo::PositionInRow(TRowRef Row, qreal X)
{
    int Start = 0;
    const std::unique_ptr<QTextLayout> Layout = LayOutRow(Row, Start);
    const QTextLine Line = Layout->lineAt(0);
    const int Length = static_cast<int>(Layout->text().size());
    int Offset = Line.isValid() ? Line.xToCursor(X) : 0;
    // Past the end of a row that wraps at a space, the caret goes before
    // the space: the position after it is the next row's start, and shows
    // there.
    const QTextBlock Block = FDocument->findBlockByNumber(Row.Block);
    const bool LastOfLine = !Rows().Row(Block, Row.Row + 1);
    if (!LastOfLine && Offset >= Length && Length > 0 && Layout->text().back().isSpace())
        Offset = Length - 1;
    return Start + std::clamp(Offset, 0, Length);
}

int TMemo::PositionAt(const QPoint& Point)
{
    TRowRef Row = Top();
    const int Down = static_cast<int>(std::floor((Point.y() - TopY()) / FRowHeight));
    // Invariant: Row is Step rows below the top row; the walk stops at the
    // last row of the text or of the view.
    const int Shown = FullRows();
    for (int Step = 0; Step < std::min(Down, Shown); ++Step) {
        const std::optional<TRowRef> Next = NextRow(Row);
        if (!Next)
            break;
        Row = *Next;
    }
    return PositionInRow(Row, Point.x() - FDocument->documentMargin());
}

QRect TMemo::PositionRect(int Position)
{
    if (Position < 0 || Position >= FDocument->characterCount())
        return QRect();
    std::optional<TRowRef> Row = Top();
    // Invariant: Y is the top edge of Row; the walk ends past the view.
    for (qreal Y = TopY(); Row && Y < viewport()->height(); Y += FRowHeight, Row = NextRow(*Row)) {
        if (Holds(*Row, Position)) {
            int Start = 0;
            const std::unique_ptr<QTextLayout> Layout = LayOutRow(*Row, Start);
            const qreal X = Layout->lineAt(0).cursorToX(Position - Start);
            return QRectF(FDocument->documentMargin() + X, Y, CaretWidth, FRowHeight).toAlignedRect();
        }
    }
    return QRect();
}

void TMemo::EnsureCaretVisible()
{
    const TRowRef Caret = RowAt(FCursor.position());
    const TRowRef First = Top();
    if (Caret.Block < First.Block || (Caret.Block == First.Block && Caret.Row < First.Row)) {
        FTop = Caret;
        Repaint();
        return;
    }
    // Invariant: Row is Below rows below the top row, and not past the
    // caret's; the caret's row is at most FullRows() - 1 rows down when it
    // shows whole.
    TRowRef Row = First;
    const int Shown = FullRows();
    int Below = 0;
    while ((Row.Block != Caret.Block || Row.Row != Caret.Row) && Below < Shown) {
        Row = *NextRow(Row);
        ++Below;
    }
    if (Below < Shown)
        return;
    // Scrolled, the view shows one more row whole or not: the top margin
    // is gone. Count back from the caret's row.
    const int ShownScrolled = std::max(1, static_cast<int>(viewport()->height() / FRowHeight));
    TRowRef NewTop = Caret;
    // Invariant: NewTop is Step rows above the caret's row.
    for (int Step = 0; Step < ShownScrolled - 1; ++Step)
        NewTop = *PreviousRow(NewTop);
    FTop = NewTop;
    Repaint();
}

void TMemo::ScrollRows(int Rows)
{
    // Invariant: FTop has moved by Step rows; the text's first row never
    // goes below the top, nor its last row above the bottom row shown.
    for (int Step = 0; Step < std::abs(Rows); ++Step) {
        const TRowRef First = Top();
        if (Rows < 0) {
            const std::optional<TRowRef> Up = PreviousRow(First);
            if (!Up)
                break;
            FTop = *Up;
        } else {
            const std::optional<TRowRef> Down = NextRow(First);
            if (!Down)
                break;
            // The row that would come into view at the bottom must exist.
            std::optional<TRowRef> Last = Down;
            const int Shown = std::max(1, static_cast<int>(viewport()->height() / FRowHeight));
            for (int Row = 1; Row < Shown && Last; ++Row)
                Last = NextRow(*Last);
            if (!Last)
                break;
            FTop = *Down;
        }
    }
    Repaint();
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
    FStickyX.reset();
    MoveCaret(FCursor, true);
}

void TMemo::Redo()
{
    FDocument->redo(&FCursor);
    FStickyX.reset();
    MoveCaret(FCursor, true);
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
    QTextCursor Cursor = FCursor;
    Cursor.select(QTextCursor::Document);
    MoveCaret(Cursor, false);
    ShareSelection();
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
    FStickyX.reset();
    MoveCaret(Cursor, true);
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
    QTextBoundaryFinder Finder(QTextBoundaryFinder::Grapheme, TMemoRows::Text(Block, From, To));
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
    QTextCursor Cursor = FCursor;
    PlaceCursor(Cursor, Position, Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    FStickyX.reset();
    MoveCaret(Cursor, true);
    if (Select)
        ShareSelection();
}

void TMemo::ShareSelection()
{
    QClipboard* Clipboard = QGuiApplication::clipboard();
    if (FCursor.hasSelection() && Clipboard->supportsSelection())
        Clipboard->setText(FCursor.selection().toPlainText(), QClipboard::Selection);
}

void TMemo::MoveCaret(const QTextCursor& Cursor, bool Follow)
{
    FCursor = Cursor;
    FTypingRun = false;
    if (Follow)
        EnsureCaretVisible();
    RestartBlink();
    Repaint();
    updateMicroFocus();
    emit CaretChanged();
}

void TMemo::RestartBlink()
{
    FCaretLit = true;
    const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && Flash > 0)
        FBlink.start(Flash / 2, this);
    else
        FBlink.stop();
}

void TMemo::Repaint()
{
    viewport()->update();
}

void TMemo::UpdateMetrics()
{
    // The viewport fills the box inside its frame; its own size lags
    // behind while the box is hidden.
    const qreal Width = std::max<qreal>(1, contentsRect().width() - 2 * FDocument->documentMargin());
    if (font() == FRows.Font() && Width == FRows.Width())
        return;
    FRows.SetMetrics(font(), Width);
    QTextLayout Probe(QStringLiteral(" "), font());
    Probe.beginLayout();
    QTextLine Line = Probe.createLine();
    Line.setLeadingIncluded(true);
    Line.setLineWidth(Width);
    Probe.endLayout();
    FRowHeight = std::max<qreal>(1, Line.height());
}

void TMemo::DocumentChanged(int From, int /*Removed*/, int Added)
{
    Rows().Forget(From, Added);
    Repaint();
    updateMicroFocus();
    emit CaretChanged();
}

qreal TMemo::CaretX()
{
    const int Position = FCursor.position();
    const TRowRef Row = RowAt(Position);
    int Start = 0;
    const std::unique_ptr<QTextLayout> Layout = LayOutRow(Row, Start);
    return Layout->lineAt(0).cursorToX(Position - Start);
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
    QTextCursor Cursor = FCursor;
    PlaceCursor(Cursor, PositionInRow(Row, X), Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    MoveCaret(Cursor, true);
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
        const QTextBlock Block = FDocument->findBlock(Start);
        const bool LastOfLine = Stop == Block.position() + Block.length() - 1;
        if (!LastOfLine && Stop > Start && FDocument->characterAt(Stop - 1).isSpace())
            Position = Stop - 1;
    }
    QTextCursor Cursor = FCursor;
    PlaceCursor(Cursor, Position, Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    FStickyX.reset();
    MoveCaret(Cursor, true);
}

bool TMemo::HandleStandardKey(QKeyEvent* Event)
{
    using Key = QKeySequence;
    const auto Move = [this](QTextCursor::MoveOperation Operation, bool Select) {
        QTextCursor Cursor = FCursor;
        Cursor.movePosition(Operation, Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        FStickyX.reset();
        MoveCaret(Cursor, true);
        if (Select)
            ShareSelection();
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
    const struct {
        Key::StandardKey Sequence;
        void (TMemo::*Action)();
    } Actions[] = {
        {Key::SelectAll, &TMemo::SelectAll},
        {Key::Undo, &TMemo::Undo},
        {Key::Redo, &TMemo::Redo},
        {Key::Copy, &TMemo::Copy},
        {Key::Cut, &TMemo::Cut},
        {Key::Paste, &TMemo::Paste},
        {Key::Delete, &TMemo::DeleteForward},
    };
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
        if (IsTyping(Key) || Key->matches(QKeySequence::Copy) || Key->matches(QKeySequence::Paste) ||
            Key->matches(QKeySequence::Cut) || Key->matches(QKeySequence::Undo) || Key->matches(QKeySequence::Redo) ||
            Key->matches(QKeySequence::SelectAll)) {
            Event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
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
        return TMemoRows::Text(Block, From, std::min(Block.length() - 1, InBlock + SurroundingReach));
    case Qt::ImCurrentSelection:
        return FCursor.selectedText().left(2 * SurroundingReach);
    default:
        return QAbstractScrollArea::inputMethodQuery(Query);
    }
}

void TMemo::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(viewport());
    Painter.setPen(palette().color(QPalette::Text));
    const qreal Left = FDocument->documentMargin();
    const int SelectionStart = FCursor.selectionStart();
    const int SelectionEnd = FCursor.selectionEnd();
    const bool ShowCaret = hasFocus() && FCaretLit;
    const int Caret = FCursor.position();
    const QRect Exposed = Event->rect();
    std::optional<TRowRef> Row = Top();
    // Invariant: Y is the top edge of Row; rows are painted down to the
    // view's bottom or the text's last row.
    for (qreal Y = TopY(); Row && Y < viewport()->height(); Y += FRowHeight, Row = NextRow(*Row)) {
        if (Y + FRowHeight < Exposed.top() || Y > Exposed.bottom() + 1)
            continue;
        const bool HoldsCaret = Holds(*Row, Caret);
        int Start = 0;
        // The text an input method is composing shows at the caret.
        const std::unique_ptr<QTextLayout> Layout = LayOutRow(*Row, Start, HoldsCaret ? Caret : -1);
        const int Length = static_cast<int>(Layout->text().size());
        QList<QTextLayout::FormatRange> Selections;
        const int From = std::max(SelectionStart, Start) - Start;
        const int To = std::min(SelectionEnd, Start + Length) - Start;
        if (From < To) {
            QTextLayout::FormatRange Range;
            Range.start = From;
            Range.length = To - From;
            Range.format.setBackground(palette().brush(QPalette::Highlight));
            Range.format.setForeground(palette().brush(QPalette::HighlightedText));
            Selections << Range;
        }
        Layout->draw(&Painter, QPointF(Left, Y), Selections);
        if (ShowCaret && HoldsCaret)
            Layout->drawCursor(&Painter, QPointF(Left, Y), Caret - Start + FPreeditCaret, CaretWidth);
        if (FDropAt && Holds(*Row, *FDropAt))
            Layout->drawCursor(&Painter, QPointF(Left, Y), *FDropAt - Start, CaretWidth);
    }
}

void TMemo::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    UpdateMetrics();
    Repaint();
}

void TMemo::changeEvent(QEvent* Event)
{
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        UpdateMetrics();
    else if (Event->type() == QEvent::LayoutDirectionChange)
        FollowLayoutDirection();
    Repaint();
}

void TMemo::focusInEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    SetSelectionVisible(this, true);
    RestartBlink();
    Repaint();
}

void TMemo::focusOutEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    SetSelectionVisible(this, false);
    FBlink.stop();
    Repaint();
}

void TMemo::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() == FBlink.timerId()) {
        FCaretLit = !FCaretLit;
        viewport()->update(PositionRect(FCursor.position()).adjusted(-1, 0, 1, 0));
    } else if (Event->timerId() == FTripleClick.timerId()) {
        FTripleClick.stop();
    } else {
        QAbstractScrollArea::timerEvent(Event);
    }
}

void TMemo::mousePressEvent(QMouseEvent* Event)
{
    const QPoint Point = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton) {
        QTextCursor Cursor = FCursor;
        if (FTripleClick.isActive() &&
            (Point - FTripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
            // A third click selects the whole line.
            FTripleClick.stop();
            Cursor.movePosition(QTextCursor::StartOfBlock);
            Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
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
            PlaceCursor(Cursor, Position, Extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
            FSelectingWithMouse = true;
        }
        FStickyX.reset();
        MoveCaret(Cursor, true);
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
    QTextCursor Cursor = FCursor;
    PlaceCursor(Cursor, PositionAt(Point), QTextCursor::KeepAnchor);
    MoveCaret(Cursor, false);
    Event->accept();
}

void TMemo::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && FDragFrom) {
        // A click on the selection that dragged nothing places the caret.
        QTextCursor Cursor = FCursor;
        PlaceCursor(Cursor, PositionAt(*FDragFrom));
        FDragFrom.reset();
        FStickyX.reset();
        MoveCaret(Cursor, true);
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
    FStickyX.reset();
    MoveCaret(Cursor, true);
    ShareSelection();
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
    FStickyX.reset();
    MoveCaret(Cursor, true);
    Event->acceptProposedAction();
}

void TMemo::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* Menu = CreateStandardContextMenu();
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(Event->globalPos());
    Event->accept();
}
