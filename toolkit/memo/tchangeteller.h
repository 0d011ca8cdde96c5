// The news of a text box's changes, for screen readers.
#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>

#include <functional>
#include <vector>

class QTextDocument;
class QWidget;

// Tells screen readers what changes in a box's text, while one listens
// (QAccessible::isActive()): the text's insertions, removals and
// replacements, then the caret's move and the selection's change. The news
// is told once the program is back in its event loop, when the box has
// followed every change: whoever it reaches then finds the box up to date,
// and the changes of one step come in their order, joined where they touch
// (replacing the whole text clears it and then inserts: one replacement),
// before the caret's last move.
class TChangeTeller : public QObject {
public:
    // Follows the changes of Document, the text of Box (whose child it
    // becomes); Caret gives the box's caret and selection as they are now.
    // Box and Document must outlive the teller. Connect before the box's
    // own handling of the document's changes.
    TChangeTeller(QWidget* Box, QTextDocument* Document, std::function<QTextCursor()> Caret);

    // Notes that the caret or the selection may have moved, or the text
    // changed under them.
    void NoteCaret();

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
    void Note(int From, int Removed, int Added);

    // Has Tell run once the program is back in its event loop.
    void Schedule();

    // Tells the changes noted, in their order (the removed text is gone:
    // it is told as that many spaces), then the caret's move and the
    // selection's change since last told.
    void Tell();

    // Takes the caret and selection as they are now for the ones told.
    void Remember();

    QWidget* FBox;
    QTextDocument* FDocument;
    std::function<QTextCursor()> FCaret;
    // The text's length, as last reported.
    int FLength;
    int FPosition = 0;
    bool FSelected = false;
    int FSelectionStart = 0;
    int FSelectionEnd = 0;
    std::vector<TChange> FChanges;
    bool FScheduled = false;
};
