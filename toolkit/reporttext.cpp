#include "reporttext.h"

std::string WithFullStop(std::string_view Message)
{
    std::string Result(Message);
    if (!Result.empty() && static_cast<unsigned char>(Result.back()) > static_cast<unsigned char>('.'))
        Result.push_back('.');
    return Result;
}

QString WithVisibleControls(const QString& Text)
{
    constexpr char16_t Pictures = 0x2400;
    constexpr char16_t Delete = 0x7F;
    QString Result = Text;
    for (QChar& Char : Result) {
        const char16_t Code = Char.unicode();
        if ((Code < 0x20 && Code != u'\t' && Code != u'\n') || Code == Delete)
            Char = QChar(Code == Delete ? char16_t(Pictures + 0x21) : char16_t(Pictures + Code));
    }
    return Result;
}

TReportText ReportTextFor(const QString& Message)
{
    const QString Visible = WithVisibleControls(Message);
    if (Visible.size() <= ReportTextLimit)
        return {Visible, QString()};
    constexpr qsizetype Kept = ReportTextLimit / 2;
    QString Head = Visible.left(Kept);
    QString Tail = Visible.right(Kept);
    // A character outside the Basic Multilingual Plane is kept whole or
    // left out whole, never cut between its two halves.
    if (Head.back().isHighSurrogate())
        Head.chop(1);
    if (Tail.front().isLowSurrogate())
        Tail.remove(0, 1);
    return {Head + QChar(0x2026) + Tail, Visible};
}
