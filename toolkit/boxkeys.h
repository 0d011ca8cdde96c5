// The keys that both text boxes treat alike.
#pragma once

#include <QKeySequence>
#include <QString>

class QKeyEvent;

// True for a key pressed with Alt held that would type a printable
// character (Alt+D, Alt+Shift+D, Alt+7). The window has no mnemonics, so in
// a text box such a key does nothing at all. AltGr, which X11 and Wayland
// report as a key of its own rather than as Alt, still types.
bool IsAltCharacter(const QKeyEvent* Event);

// True for a key whose text a text box types, as Qt's boxes decide: a
// printable character, a private-use one, a surrogate pair or a format
// character (a joiner, a direction mark); nothing with Ctrl or Ctrl+Shift
// held, though AltGr (Ctrl+Alt on some platforms) types.
bool TypesText(const QKeyEvent* Event);

// An entry of a box's edit menu: Qt's own words for Text, which its
// translations catalogue holds under Context ("QLineEdit",
// "QWidgetTextControl"), followed by Key's shortcut where the platform
// shows shortcuts in context menus.
QString EditMenuText(const char* Context, const char* Text, QKeySequence::StandardKey Key);
