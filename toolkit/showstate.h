// How the main form is first shown, from the show state the program was
// started with.
#pragma once

enum class TShowState { Normal, Maximized, MinimizedNoActivate };

// The start show-state codes that have a meaning of their own.
inline constexpr int ShowCodeNormal = 1;
inline constexpr int ShowCodeMaximized = 3;
inline constexpr int ShowCodeMinimizedNoActivate = 7;

// Maps a start show-state code: 3 gives Maximized, 7 gives
// MinimizedNoActivate, and every other code gives Normal. Pure.
TShowState ShowStateFromCode(int Code);

// The start show-state code that this platform hands the program. A Linux
// desktop starts a program with no show state of its own (the window
// manager and the desktop file decide how a window first appears), so this
// is always ShowCodeNormal.
int StartShowCode();
