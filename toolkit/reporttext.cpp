#include "reporttext.h"

std::string WithFullStop(std::string_view Message)
{
    std::string Result(Message);
    if (!Result.empty() && static_cast<unsigned char>(Result.back()) > static_cast<unsigned char>('.'))
        Result.push_back('.');
    return Result;
}

TReportText ReportTextFor(const QString& Message)
{
    if (Message.size() <= ReportTextLimit)
        return {Message, QString()};
    constexpr qsizetype Kept = ReportTextLimit / 2;
    QString Head = Message.left(Kept);
    QString Tail = Message.right(Kept);
    // A character outside the Basic Multilingual Plane is kept whole or
    // left out whole, never cut between its two halves.
    if (Head.back().isHighSurrogate())
        Head.chop(1);
    if (Tail.front().isLowSurrogate())
        Tail.remove(0, 1);
    return {Head + QChar(0x2026) + Tail, Message};
}
