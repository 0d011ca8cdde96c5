// A multi-line text box.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextCursor>

#include <memory>
#include <optional>

#include "tmemolines.h"
#include "tmemorows.h"

class QMenu;
class QMimeData;
class QTextDocument;
class QTextLayout;

// A multi-line text box that wraps its lines at words, at its width, and
// lays out only the rows it is asked for or shows: writing into the first
// rows of a line of a million characters costs what it costs in a short
// one. It shows no scroll bars and scrolls by whole rows, to follow the
// caret wherever typing, a key, the mouse or a write of its lines puts it,
// and at the wheel. Enter starts a new line; Tab leaves the box. The
// selection shows while the box has the focus and is hidden otherwise. The
// text lives in a QTextDocument, which keeps the undo history.
class TMemo : public QAbstractScrollArea {
    Q_OBJECT
    // The whole text, for the form description.
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // An empty, editable box.
    explicit TMemo(QWidget* Parent = nullptr);
    ~TMemo() override;

    // The box's lines, counted as the rows it shows.
    TMemoLines Lines();

    // The whole text, its lines separated by "\n".
    QString Text() const;

    // Replaces the whole text with Text, whose lines are separated by "\n",
    // "\r\n" or "\r"; puts the caret at the start, shows the first row at
    // the top and empties the undo history.
    void SetText(const QString& Text);

    // The document that holds the text. Changing it through a cursor of
    // one's own is allowed; the box follows.
    QTextDocument* Document() const { return FDocument; }

    // The caret, with the selection, as a cursor on the document.
    QTextCursor TextCursor() const { return FCursor; }

    // Moves the caret and the selection to Cursor's, which must be on the
    // box's document. The box does not scroll to it.
    void SetTextCursor(const QTextCursor& Cursor);

    // Types Text at the caret, over the selection, as a paste does: one
    // undoable step; the box scrolls to show the caret.
    void InsertText(const QString& Text);

    // The rows of the text, as the box shows them, at its present width
    // and font.
    TMemoRows& Rows()
    {
        UpdateMetrics();
        return FRows;
    }

    // The row of the text holding Position (a position in the document,
    // from 0 to its character count - 1): its start and end in the
    // document, the end before the row's line break if it has one.
    // Finds the rows of Position's line up to there only.
    std::pair<int, int> RowSpanAt(int Position);

    // The position in the document nearest the point Point of the viewport,
    // in the rows shown; rows above or below the view count as the first
    // or last row shown.
    int PositionAt(const QPoint& Point);

    // The caret's rectangle at Position, in the viewport's coordinates, as
    // the caret would be drawn there; an empty rectangle when Position is
    // not in a row shown.
    QRect PositionRect(int Position);

    // Scrolls, by whole rows, so that the caret's row shows whole.
    void EnsureCaretVisible();

    // The standard edit menu for the box (undo, redo, cut, copy, paste,
    // delete, select all), in the application's language, each action
    // enabled as it applies now. The caller owns it.
    QMenu* CreateStandardContextMenu();

    // Undoes, or redoes, the user's last edit, and shows the caret there.
    void Undo();
    void Redo();

    // Copies the selection to the clipboard; Cut also removes it.
    void Copy();
    void Cut();

    // Types the clipboard's text at the caret.
    void Paste();

    // Selects the whole text.
    void SelectAll();

signals:
    // The caret or the selection moved, or the text changed under them.
    void CaretChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    // Text dropped on the box goes where it is dropped; the box's own
    // selection dropped inside it moves there.
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool event(QEvent* Event) override;

public:
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

private:
    // A row of the text: the line (block) it belongs to and its index there.
    struct TRowRef {
        int Block;
        int Row;
    };

    // The row shown at the top, made valid for the present text.
    TRowRef Top();

    // The rows just after and just before Row; nothing past either end.
    std::optional<TRowRef> NextRow(TRowRef Row);
    std::optional<TRowRef> PreviousRow(TRowRef Row);

    // True when Row shows the caret at document position Position: when
    // the position is in it, or ends it and the line it belongs to.
    bool Holds(TRowRef Row, int Position);

    // The row showing the caret at document position Position.
    TRowRef RowAt(int Position);

    // The y of the top row's top edge, in the viewport: the document's
    // margin while the first row is at the top, 0 once scrolled.
    qreal TopY();

    // The number of rows the viewport shows whole, at least one.
    int FullRows();

    // Row laid out on its own for painting and measuring, with its start in
    // the document in RowStart; with the text an input method is composing
    // at document position PreeditAt, in the row, when that is not negative.
    std::unique_ptr<QTextLayout> LayOutRow(TRowRef Row, int& RowStart, int PreeditAt = -1);

    // The position in the document nearest X in row Row.
    int PositionInRow(TRowRef Row, qreal X);

    // Runs the lines in the box's layout direction.
    void FollowLayoutDirection();

    // Lays rows out at the box's present width and font, if they changed.
    void UpdateMetrics();

    // Follows a change of the document.
    void DocumentChanged(int From, int Removed, int Added);

    // Puts the caret and selection at Cursor's, restarts the blink, and
    // scrolls to it when Follow.
    void MoveCaret(const QTextCursor& Cursor, bool Follow);

    // The caret's x in its row, in pixels, for moving up and down.
    qreal CaretX();

    // Moves the caret by Rows rows up (negative) or down, keeping its x;
    // selects when Select.
    void MoveVertically(int Rows, bool Select);

    // Moves the caret to the start or the end of its row.
    void MoveToRowEdge(bool End, bool Select);

    // Handles a standard edit or movement key; false when Event is none.
    bool HandleStandardKey(QKeyEvent* Event);

    // Types Text over the selection, as the user does, and follows the
    // caret. Typing marks a character typed from the keyboard: characters
    // typed one after another are undone together.
    void TypeText(const QString& Text, bool Typing = false);

    // Replaces the text from From to To (positions in the document) with
    // Text, as one undoable edit unless it goes on a run of typing, and
    // puts the caret behind it.
    void Replace(int From, int To, const QString& Text, bool Typing = false);

    // The position one character (a letter with its marks) after Position,
    // or before it when not Forward; a line break counts as one. Looks at
    // the text near Position only.
    int CharacterStep(int Position, bool Forward);

    // Deletes the selection, or else the character after the caret.
    void DeleteForward();

    // Moves the caret one character on or back, selecting when Select.
    void MoveByCharacter(bool Forward, bool Select);

    // Puts the selection on the X11 selection clipboard, where there is one.
    void ShareSelection();

    // Inserts the text of Source at the caret.
    void InsertFromMimeData(const QMimeData* Source);

    // Drags the selection's text away, as a copy or a move; a move to
    // elsewhere takes it out of the box.
    void DragSelection();

    // Scrolls by Rows rows (up when negative), without moving the caret.
    void ScrollRows(int Rows);

    // Restarts the caret's blinking, lit.
    void RestartBlink();

    // Repaints the viewport.
    void Repaint();

    QTextDocument* FDocument;
    TMemoRows FRows;
    QTextCursor FCursor;
    TRowRef FTop{0, 0};
    qreal FRowHeight = 16;
    // The x that moving up and down keeps, once the first such move set it.
    std::optional<qreal> FStickyX;
    QBasicTimer FBlink;
    bool FCaretLit = true;
    // A triple click selects the line; the time of the last double click.
    QBasicTimer FTripleClick;
    QPoint FTripleClickPoint;
    bool FSelectingWithMouse = false;
    // Where the mouse was pressed on the selection, until it drags it or
    // is released.
    std::optional<QPoint> FDragFrom;
    // True while the box drags its own selection.
    bool FDraggingOwn = false;
    // Where text dragged over the box would go.
    std::optional<int> FDropAt;
    // The text an input method is composing, not yet in the document, and
    // the caret's place in it.
    QString FPreedit;
    int FPreeditCaret = 0;
    // True right after a character was typed, until the caret moves.
    bool FTypingRun = false;
};
