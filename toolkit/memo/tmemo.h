// A multi-line text box.
#pragma once

#include <QBasicTimer>
#include <QKeySequence>
#include <QPoint>
#include <QString>

#include <optional>

#include "tmemolines.h"
#include "tmemoview.h"

class QMenu;
class QMimeData;

// A multi-line text box that wraps its lines at words, at its width, and
// lays out only the rows it is asked for or shows: writing into the first
// rows of a line of a million characters costs what it costs in a short
// one. It shows no scroll bars and scrolls by whole rows, to follow the
// caret wherever typing, a key, the mouse or a write of its lines puts it,
// and at the wheel. Enter starts a new line; Tab leaves the box. The
// selection shows while the box has the focus and is hidden otherwise. The
// text lives in a QTextDocument, which keeps the undo history.
//
// The box is made of parts, each in a file of its own beside this one:
// the rows of its lines (tmemorows), reading its text and placing cursors
// (memotext), the view with its caret, painting and scrolling (tmemoview),
// this class, which handles what the user does (keys, mouse, clipboard,
// drag and drop, input methods), its lines for the program (tmemolines),
// its description for screen readers (tmemoaccessible) and the news of its
// changes for them (tchangeteller).
//
// Known limits:
// - A line's rows are found from its start: the first move to the end of
//   a line of a million characters, or a write of a row far down it, lays
//   out the whole line once (about 0.2 s for 1 MB); later ones reuse the
//   rows found until the line changes.
// - Every edit of a line forgets the rows of that line: a key typed far
//   down a long line lays the line out again from its start up to there.
// - Word moves, a double click and Ctrl+Backspace/Delete go through Qt's
//   cursor, which analyses the whole line.
// - Undo and redo put the caret at the document's start: Qt 6.4 gives no
//   position for an edit undone that was made inside an edit block.
// - Left and Right move logically in right-to-left text, where Qt's box
//   moves visually; the wheel ignores deltas under a notch.
class TMemo : public TMemoView {
    Q_OBJECT
    // The whole text, for the form description.
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // An empty, editable box.
    explicit TMemo(QWidget* Parent = nullptr);
    ~TMemo() override;

    // The box's lines, counted as the rows it shows.
    TMemoLines Lines();

    // Types Text at the caret, over the selection, as a paste does: one
    // undoable step; the box scrolls to show the caret.
    void InsertText(const QString& Text);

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

    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

protected:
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

private:
    // A plain action of the box and the standard key that runs it.
    struct TAction {
        QKeySequence::StandardKey Sequence;
        void (TMemo::*Action)();
    };

    // The box's plain actions, which its keys run and which come to it
    // before any shortcut of the window.
    static const TAction Actions[];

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

    // Inserts the text of Source at the caret.
    void InsertFromMimeData(const QMimeData* Source);

    // Drags the selection's text away, as a copy or a move; a move to
    // elsewhere takes it out of the box.
    void DragSelection();

    // A triple click selects the line; the time of the last double click.
    QBasicTimer FTripleClick;
    QPoint FTripleClickPoint;
    bool FSelectingWithMouse = false;
    // Where the mouse was pressed on the selection, until it drags it or
    // is released.
    std::optional<QPoint> FDragFrom;
    // True while the box drags its own selection.
    bool FDraggingOwn = false;
};
