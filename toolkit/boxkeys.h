// The keys that both text boxes treat alike.
#pragma once

class QKeyEvent;

// True for a key pressed with Alt held that would type a printable
// character (Alt+D, Alt+Shift+D, Alt+7). The window has no mnemonics, so in
// a text box such a key does nothing at all. AltGr, which X11 and Wayland
// report as a key of its own rather than as Alt, still types.
bool IsAltCharacter(const QKeyEvent* Event);
