// What the report of an error puts in its message box.
#pragma once

#include <QString>

// The text a message box shows, and the details it offers on demand.
struct TReportText {
    QString Text;
    QString Details;
};

// Messages up to this many characters are shown whole.
inline constexpr qsizetype ReportTextLimit = 500;

// Splits a report's Message into what its box shows. A message of at most
// ReportTextLimit characters is the Text, with no Details. A longer one (a
// pasted text of a million characters is quoted whole in its message, and
// a box laying that out takes many seconds) keeps its first and last
// ReportTextLimit / 2 characters in Text, joined by "…", and is kept whole
// in Details. Pure.
TReportText ReportTextFor(const QString& Message);
