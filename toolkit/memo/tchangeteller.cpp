#include "tchangeteller.h"

#include <QAccessible>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cassert>
#include <utility>

#include "memotext.h"

TChangeTeller::TChangeTeller(QWidget* Box, QTextDocument* Document, std::function<QTextCursor()> Caret)
    : QObject(Box)
    , FBox(Box)
    , FDocument(Document)
    , FCaret(std::move(Caret))
    , FLength(TextLength(Document))
{
    assert(Box != nullptr && Document != nullptr && FCaret);
    Remember();
    connect(Document, &QTextDocument::contentsChange, this, &TChangeTeller::Note);
}

void TChangeTeller::Note(int From, int Removed, int Added)
{
    const int OldLength = FLength;
    FLength = TextLength(FDocument);
    if (!QAccessible::isActive())
        return;
    TChange Change;
    Change.From = std::clamp(From, 0, std::min(OldLength, FLength));
    Change.Removed = std::clamp(Removed, 0, OldLength - Change.From);
    const int Inserted = std::clamp(Added, 0, FLength - Change.From);
    Change.Inserted = DocumentText(FDocument, Change.From, Change.From + Inserted);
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
        // Put where the last change removed text and inserted none: one
        // replacement.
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

void TChangeTeller::NoteCaret()
{
    if (QAccessible::isActive())
        Schedule();
    else
        Remember();
}

void TChangeTeller::Schedule()
{
    if (FScheduled)
        return;
    FScheduled = true;
    QMetaObject::invokeMethod(this, &TChangeTeller::Tell, Qt::QueuedConnection);
}

void TChangeTeller::Tell()
{
    FScheduled = false;
    std::vector<TChange> Changes;
    Changes.swap(FChanges);
    const QTextCursor Cursor = FCaret();
    const bool Moved = Cursor.position() != FPosition;
    // An empty selection goes along with the caret: only a selection made,
    // changed or taken away is news.
    const bool Reselected = Cursor.hasSelection() != FSelected ||
        (FSelected && (Cursor.selectionStart() != FSelectionStart || Cursor.selectionEnd() != FSelectionEnd));
    Remember();
    if (!QAccessible::isActive())
        return;
    for (const TChange& Change : Changes) {
        const QString Removed(Change.Removed, QLatin1Char(' '));
        if (Change.Removed > 0 && !Change.Inserted.isEmpty()) {
            QAccessibleTextUpdateEvent Event(FBox, Change.From, Removed, Change.Inserted);
            QAccessible::updateAccessibility(&Event);
        } else if (Change.Removed > 0) {
            QAccessibleTextRemoveEvent Event(FBox, Change.From, Removed);
            QAccessible::updateAccessibility(&Event);
        } else {
            QAccessibleTextInsertEvent Event(FBox, Change.From, Change.Inserted);
            QAccessible::updateAccessibility(&Event);
        }
    }
    if (Moved) {
        QAccessibleTextCursorEvent Event(FBox, Cursor.position());
        QAccessible::updateAccessibility(&Event);
    }
    if (Reselected) {
        QAccessibleTextSelectionEvent Event(FBox, Cursor.selectionStart(), Cursor.selectionEnd());
        Event.setCursorPosition(Cursor.position());
        QAccessible::updateAccessibility(&Event);
    }
}

void TChangeTeller::Remember()
{
    const QTextCursor Cursor = FCaret();
    FPosition = Cursor.position();
    FSelected = Cursor.hasSelection();
    FSelectionStart = Cursor.selectionStart();
    FSelectionEnd = Cursor.selectionEnd();
}
