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

namespace {

// Returns Text's first and last Limit / 2 code units joined by "…", less
// the half of a surrogate pair that a cut would leave. Text is longer than
// Limit, and Limit is at least 4.
QString Shortened(const QString& Text, qsizetype Limit)
{
    assert(Text.size() > Limit && Limit >= 4);
    const qsizetype Kept = Limit / 2;
    QString Head = Text.left(Kept);
    QString Tail = Text.right(Kept);
    // A character outside the Basic Multilingual Plane is kept whole or
    // left out whole, never cut between its two halves.
    if (Head.back().isHighSurrogate())
        Head.chop(1);
    if (Tail.front().isLowSurrogate())
        Tail.remove(0, 1);
    return Head + QChar(0x2026) + Tail;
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

TReportText ReportTextFor(const QString& Message)
{
    const QString Visible = WithVisibleControls(Message);
    if (Visible.size() <= ReportTextLimit)
        return {Visible, QString()};
    if (Visible.size() <= ReportDetailsLimit)
        return {Shortened(Visible, ReportTextLimit), Visible};
    const QString Length = QLocale(QLocale::French, QLocale::France).toString(CodePoints(Visible));
    const QString Statement = QStringLiteral("Message de %1 caractères, trop long pour être montré en entier\u00a0: "
                                             "en voici le début et la fin.\n\n")
                                  .arg(Length);
    return {Shortened(Visible, ReportTextLimit), Statement + Shortened(Visible, ReportDetailsLimit)};
}
