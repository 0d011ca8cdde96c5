#include "reporttext.h"

#include <QList>
#include <QLocale>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <cassert>

std::string WithFullStop(std::string_view Message)
{
    std::string Result(Message);
    if (!Result.empty() && static_cast<unsigned char>(Result.back()) > static_cast<unsigned char>('.'))
        Result.push_back('.');
    return Result;
}

QString WithBreaksInLongWords(const QString& Text)
{
    constexpr QChar ZeroWidthSpace(0x200B);
    QTextBoundaryFinder LineBreaks(QTextBoundaryFinder::Line, Text);
    QTextBoundaryFinder Characters(QTextBoundaryFinder::Grapheme, Text);
    QString Result;
    qsizetype Start = 0;
    // Invariant: Result is Text's first Start code units, with the breaks
    // of every long run among them; Start is a place where a line may break.
    while (Start < Text.size()) {
        LineBreaks.setPosition(Start);
        qsizetype End = LineBreaks.toNextBoundary();
        if (End <= Start)
            End = Text.size();
        QList<qsizetype> Inner;
        Characters.setPosition(Start);
        // Invariant: Inner holds the character boundaries strictly between
        // Start and the finder's position.
        for (qsizetype Next = Characters.toNextBoundary(); Next > Start && Next < End;
             Next = Characters.toNextBoundary())
            Inner.append(Next);
        if (Inner.size() + 1 <= LongWordLength) {
            Result += QStringView(Text).sliced(Start, End - Start);
        } else {
            qsizetype From = Start;
            for (const qsizetype Boundary : Inner) {
                Result += QStringView(Text).sliced(From, Boundary - From);
                if (!Text.at(Boundary).isSpace())
                    Result += ZeroWidthSpace;
                From = Boundary;
            }
            Result += QStringView(Text).sliced(From, End - From);
        }
        assert(End > Start);
        Start = End;
    }
    return Result;
}

QString WithVisibleControls(const QString& Text)
{
    constexpr char16_t Pictures = 0x2400;
    constexpr char16_t Delete = 0x7F;
    constexpr char16_t NewLine = 0x2424;
    QString Result = Text;
    for (QChar& Char : Result) {
        const char16_t Code = Char.unicode();
        if (Code < 0x20 && Code != u'\t')
            Char = QChar(char16_t(Pictures + Code));
        else if (Code == Delete)
            Char = QChar(char16_t(Pictures + 0x21));
        else if (Code == QChar::LineSeparator || Code == QChar::ParagraphSeparator)
            Char = QChar(NewLine);
    }
    return Result;
}

QString WithIsolatedQuote(const QString& Text, qsizetype QuoteStart, qsizetype QuoteEnd)
{
    assert(0 <= QuoteStart && QuoteStart <= QuoteEnd && QuoteEnd <= Text.size());
    constexpr QChar FirstStrongIsolate(0x2068);
    constexpr QChar PopDirectionalIsolate(0x2069);
    if (QuoteStart == QuoteEnd)
        return Text;
    // The isolates that the part opens and leaves open, and the ends of
    // isolates in it that close none of its own.
    qsizetype Open = 0;
    qsizetype Unmatched = 0;
    for (qsizetype Index = QuoteStart; Index < QuoteEnd; ++Index) {
        switch (Text.at(Index).direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++Open;
            break;
        case QChar::DirPDI:
            if (Open > 0)
                --Open;
            else
                ++Unmatched;
            break;
        default:
            break;
        }
    }
    QString Result;
    Result.reserve(Text.size() + 2 * (Open + Unmatched + 1));
    Result += QStringView(Text).first(QuoteStart);
    Result += QString(Unmatched + 1, FirstStrongIsolate);
    Result += QStringView(Text).sliced(QuoteStart, QuoteEnd - QuoteStart);
    Result += QString(Open + 1, PopDirectionalIsolate);
    Result += QStringView(Text).sliced(QuoteEnd);
    return Result;
}

namespace {

// A text cut short in its middle: its first HeadSize code units, "…", then
// its code units from TailStart on.
struct TShortened {
    QString Text;
    qsizetype HeadSize = 0;
    qsizetype TailStart = 0;

    // Where the position Position of the whole text lies in Text: a
    // position in the cut part lies before the "…" (AfterCut false) or
    // after it (true).
    qsizetype Map(qsizetype Position, bool AfterCut) const
    {
        if (Position <= HeadSize)
            return Position;
        if (Position >= TailStart)
            return HeadSize + 1 + (Position - TailStart);
        return AfterCut ? HeadSize + 1 : HeadSize;
    }
};

// Returns Text's first and last Limit / 2 code units joined by "…", less
// the half of a surrogate pair that a cut would leave. Text is longer than
// Limit, and Limit is at least 4.
TShortened Shortened(const QString& Text, qsizetype Limit)
{
    assert(Text.size() > Limit && Limit >= 4);
    const qsizetype Kept = Limit / 2;
    qsizetype HeadSize = Kept;
    qsizetype TailStart = Text.size() - Kept;
    // A character outside the Basic Multilingual Plane is kept whole or
    // left out whole, never cut between its two halves.
    if (Text.at(HeadSize - 1).isHighSurrogate())
        --HeadSize;
    if (Text.at(TailStart).isLowSurrogate())
        ++TailStart;
    return {Text.left(HeadSize) + QChar(0x2026) + Text.sliced(TailStart), HeadSize, TailStart};
}

// The number of characters (code points) in Text.
qsizetype CodePoints(const QString& Text)
{
    qsizetype Count = 0;
    for (qsizetype Index = 0; Index < Text.size(); ++Index)
        if (!(Text.at(Index).isLowSurrogate() && Index > 0 && Text.at(Index - 1).isHighSurrogate()))
            ++Count;
    return Count;
}

} // namespace

TReportText ReportTextFor(const QString& Message, qsizetype QuoteStart, qsizetype QuoteEnd)
{
    assert(0 <= QuoteStart && QuoteStart <= QuoteEnd && QuoteEnd <= Message.size());
    // Each control character has one picture of one code unit: positions
    // in Visible are those of Message.
    const QString Visible = WithVisibleControls(Message);
    if (QuoteStart == QuoteEnd)
        QuoteStart = QuoteEnd = 0;
    if (Visible.size() <= ReportTextLimit)
        return {Visible, QString(), QuoteStart, QuoteEnd};
    const TShortened Shown = Shortened(Visible, ReportTextLimit);
    TReportText Report{Shown.Text, QString(), 0, 0};
    if (QuoteStart < QuoteEnd) {
        Report.QuoteStart = Shown.Map(QuoteStart, false);
        Report.QuoteEnd = Shown.Map(QuoteEnd, true);
    }
    if (Visible.size() <= ReportDetailsLimit) {
        Report.Details = Visible;
        return Report;
    }
    const QString Length = QLocale(QLocale::French, QLocale::France).toString(CodePoints(Visible));
    const QString Statement = QStringLiteral("Message de %1 caractères, trop long pour être montré en entier\u00a0: "
                                             "en voici le début et la fin.\n\n")
                                  .arg(Length);
    Report.Details = Statement + Shortened(Visible, ReportDetailsLimit).Text;
    return Report;
}
