// The command line's answers on every platform: a Windows window program
// has no console of its own, so that its help, version and errors reach
// the console of whoever started it only once it attaches to that one.
#pragma once

#include <QString>

#include <cstdio>

// On Windows, attaches the process to its parent's console, where the
// parent has one, and sends there whichever of stdout and stderr goes
// nowhere; a stream redirected to a file or a pipe keeps its target.
// Elsewhere, and when the parent has no console, does nothing.
void AttachParentConsole();

// Writes Text to Stream (stdout or stderr) at once: to a Windows console
// as UTF-16, so that its accents show whatever the console's code page,
// and in UTF-8 anywhere else.
void WriteText(std::FILE* Stream, const QString& Text);
