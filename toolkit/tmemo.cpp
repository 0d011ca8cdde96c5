#include "tmemo.h"

#include <QKeyEvent>
#include <QTextDocument>

#include "boxkeys.h"
#include "selectionvisibility.h"
#include "tmemolayout.h"

TMemo::TMemo(QWidget* Parent)
    : QPlainTextEdit(Parent)
{
    auto* Document = new QTextDocument(this);
    Document->setDocumentLayout(new TMemoLayout(Document));
    setDocument(Document);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    SetSelectionVisible(this, false);
}

TMemoLines TMemo::Lines()
{
    return TMemoLines(this);
}

void TMemo::focusInEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusInEvent(Event);
    SetSelectionVisible(this, true);
}

void TMemo::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    SetSelectionVisible(this, false);
}

void TMemo::keyPressEvent(QKeyEvent* Event)
{
    if (IsAltCharacter(Event)) {
        Event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}
