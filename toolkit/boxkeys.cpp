/*
 * Classifies key presses by their modifiers and the text they carry, and labels edit-menu entries;
 * no state is kept between calls.
 */
#include "boxkeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>

#include <cassert>

bool IsAltCharacter(const QKeyEvent* Event)
{
    assert(Event != nullptr);
    if ((Event->modifiers() & Qt::AltModifier) == 0)
        return false;
    const QString Text = Event->text();
    return !Text.isEmpty() && Text.at(0).isPrint();
}

bool TypesText(const QKeyEvent* Event)
{
    assert(Event != nullptr);
    const QString Text = Event->text();
    if (Text.isEmpty())
        return false;
    const QChar First = Text.at(0);
    // Tested before the modifiers, so a format character types even with Ctrl held.
    if (First.category() == QChar::Other_Format)
        return true;
    // Compared whole rather than masked, so Ctrl+Alt goes on to the character test.
    if (Event->modifiers() == Qt::ControlModifier || Event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // Half a surrogate pair is not printable by itself, so both halves are checked; a lone half is
    // refused.
    return First.isPrint() || First.category() == QChar::Other_PrivateUse ||
        (First.isHighSurrogate() && Text.size() > 1 && Text.at(1).isLowSurrogate());
}

QString EditMenuText(const char* Context, const char* Text, QKeySequence::StandardKey Key)
{
    QString Label = QCoreApplication::translate(Context, Text);
    const QKeySequence Sequence(Key);
    // The tab makes the menu set the shortcut in its own column.
    if (!Sequence.isEmpty() && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        Label += QLatin1Char('\t') + Sequence.toString(QKeySequence::NativeText);
    return Label;
}
