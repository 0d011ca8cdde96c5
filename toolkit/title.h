// The application's title, derived from the executable's file name.
#pragma once

#include <QString>

// Returns the title for the executable at ExePath: everything up to and
// including the last '/' is cut off, the name is cut at its first '.', and
// every character after the first is turned to lower case while the first
// keeps its case. "/usr/bin/ABC.EXE" gives "Abc"; "abc.exe" gives "abc";
// an empty path or one ending in '/' gives "". Pure: no state, no Qt
// application needed.
QString DeriveTitle(const QString& ExePath);
