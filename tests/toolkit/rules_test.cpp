// Table tests of the toolkit's pure rules: the title, the full stop, the
// start show state, the scaling and layout arithmetic, and the text of a
// report's box.
#include <QTest>

#include <string>
#include <vector>

#include "toolkit/reporttext.h"
#include "toolkit/scaling.h"
#include "toolkit/showstate.h"
#include "toolkit/title.h"

// Each slot calls a function with plain values and compares what it returns, so no slot depends on
// another or on their order. A slot with a _data partner runs once for each row of that table, and
// the row's name tells which case failed.
class TRulesTest : public QObject {
    Q_OBJECT

private slots:
    void DeriveTitleCutsPathAndExtension_data();
    void DeriveTitleCutsPathAndExtension();
    void WithFullStopFollowsLastByte_data();
    void WithFullStopFollowsLastByte();
    void ShowStateFromCodeMapsThreeAndSeven_data();
    void ShowStateFromCodeMapsThreeAndSeven();
    void StartShowCodeIsNormalHere();
    void MulDivRoundRoundsHalvesAwayFromZero_data();
    void MulDivRoundRoundsHalvesAwayFromZero();
    void ScaledFontHeightFollowsResolution_data();
    void ScaledFontHeightFollowsResolution();
    void ScaleBoundsScalesEdges_data();
    void ScaleBoundsScalesEdges();
    void EditHeightAddsEight_data();
    void EditHeightAddsEight();
    void ClientSizeForOuterTakesOffFrame_data();
    void ClientSizeForOuterTakesOffFrame();
    void ControlsExtentCoversAllEdges();
    void ControlsExtentOfNoControlsIsEmpty();
    void ReportTextKeepsShortMessagesWhole();
    void ReportTextElidesLongMessagesInTheMiddle();
    void ReportTextNeverSplitsASurrogatePair();
    void ReportDetailsAreWholeUpToTheirLimit_data();
    void ReportDetailsAreWholeUpToTheirLimit();
    void WithBreaksInLongWordsBreaksLongRunsOnly_data();
    void WithBreaksInLongWordsBreaksLongRunsOnly();
    void WithVisibleControlsShowsTheirPictures_data();
    void WithVisibleControlsShowsTheirPictures();
    void ReportTextShowsControlsInTextAndDetails();
    void WithIsolatedQuoteIsolatesThePart_data();
    void WithIsolatedQuoteIsolatesThePart();
    void ReportTextPlacesTheQuote_data();
    void ReportTextPlacesTheQuote();
};

// The rows describe four steps: take what follows the last separator, cut it at its first dot,
// keep the first character as it is, and lower the rest. "/opt/x/ABC.EXE" becomes "ABC.EXE", then
// "ABC", then "Abc".
void TRulesTest::DeriveTitleCutsPathAndExtension_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Title");
    QTest::newRow("upper-case name keeps its first letter") << "/opt/x/ABC.EXE"
                                                            << "Abc";
    // The first letter is kept, not raised: a name in lower case does not gain a capital.
    QTest::newRow("lower-case name stays") << "/usr/bin/abc.exe"
                                           << "abc";
    QTest::newRow("no extension") << "/usr/bin/quadrane"
                                  << "quadrane";
    QTest::newRow("no folder") << "QuaDRANE"
                               << "Quadrane";
    // Cutting at the last dot would leave "Prog.tar".
    QTest::newRow("cut at the first dot") << "/a/Prog.tar.gz"
                                          << "Prog";
    // The folders must go before the dot is looked for. In the other order the first dot, in
    // "a.b", would cut the path to "/a" and give "a".
    QTest::newRow("dots in folders do not count") << "/a.b/c.d/Name"
                                                  << "Name";
#ifdef Q_OS_WIN
    QTest::newRow("backslash is a separator on Windows") << "/x/A\\B.EXE"
                                                         << "B";
    QTest::newRow("drive and backslashes") << "C:\\Program Files\\Quadrane\\QUADRANE.EXE"
                                           << "Quadrane";
#else
    // Outside Windows the backslash is an ordinary character of a file name. The whole "A\B" is
    // the name, and its B is lowered like any character after the first.
    QTest::newRow("backslash is no separator here") << "/x/A\\B.EXE"
                                                    << "A\\b";
#endif
    // The first dot is the first character, so nothing is left before it. The title may thus be
    // empty even for a path that names a file.
    QTest::newRow("leading dot gives empty") << "/home/u/.hidden"
                                             << "";
    QTest::newRow("trailing slash gives empty") << "/usr/bin/"
                                                << "";
    QTest::newRow("empty path") << ""
                                << "";
    // The first character is É, not a byte of its UTF-8 form, and it is kept whole while "CRAN" is
    // lowered.
    QTest::newRow("accented first letter keeps case") << "/b/ÉCRAN"
                                                      << "Écran";
    QTest::newRow("digit first, rest lowered") << "/b/7ZIP.bin"
                                               << "7zip";
}

void TRulesTest::DeriveTitleCutsPathAndExtension()
{
    QFETCH(QString, Path);
    QFETCH(QString, Title);
    QCOMPARE(DeriveTitle(Path), Title);
}

// The rows fit one rule on the code of the last byte: up to 46, the full stop itself, the message
// stays as it is; from 47 on it gets a full stop. Hence "x-" (45) is unchanged and "x/" (47)
// becomes "x/.".
void TRulesTest::WithFullStopFollowsLastByte_data()
{
    QTest::addColumn<QByteArray>("Message");
    QTest::addColumn<QByteArray>("Shown");
    QTest::newRow("ends in a letter") << QByteArray("Opération en virgule flottante incorrecte")
                                      << QByteArray("Opération en virgule flottante incorrecte.");
    QTest::newRow("ends in an apostrophe-quoted text") << QByteArray("'' n'est pas une valeur entière correcte")
                                                       << QByteArray("'' n'est pas une valeur entière correcte.");
    QTest::newRow("already a full stop") << QByteArray("Fin.") << QByteArray("Fin.");
    QTest::newRow("exclamation mark, lower code") << QByteArray("Stop!") << QByteArray("Stop!");
    QTest::newRow("space, lower code") << QByteArray("a ") << QByteArray("a ");
    QTest::newRow("closing parenthesis") << QByteArray("(x)") << QByteArray("(x)");
    QTest::newRow("comma") << QByteArray("x,") << QByteArray("x,");
    QTest::newRow("hyphen, code 45") << QByteArray("x-") << QByteArray("x-");
    QTest::newRow("slash, code 47") << QByteArray("x/") << QByteArray("x/.");
    QTest::newRow("digit") << QByteArray("x0") << QByteArray("x0.");
    // The last byte of é in UTF-8 is 0xA9, which is 169 unsigned. Read as a signed char it would
    // be -87, fall below the limit and get no full stop.
    QTest::newRow("non-ASCII last character") << QByteArray("entière é") << QByteArray("entière é.");
    // With no last byte to look at, the message must come back empty, not as a lone full stop.
    QTest::newRow("empty message") << QByteArray() << QByteArray();
}

void TRulesTest::WithFullStopFollowsLastByte()
{
    QFETCH(QByteArray, Message);
    QFETCH(QByteArray, Shown);
    QCOMPARE(QByteArray::fromStdString(WithFullStop(Message.toStdString())), Shown);
}

// Only 3 and 7 have a state of their own. Every other code in the table, the negative one
// included, falls back on Normal, so an unexpected value still gives a usable window.
void TRulesTest::ShowStateFromCodeMapsThreeAndSeven_data()
{
    QTest::addColumn<int>("Code");
    QTest::addColumn<TShowState>("State");
    QTest::newRow("3 is maximised") << 3 << TShowState::Maximized;
    QTest::newRow("7 is minimised without activation") << 7 << TShowState::MinimizedNoActivate;
    QTest::newRow("1 is normal") << 1 << TShowState::Normal;
    QTest::newRow("0 is normal") << 0 << TShowState::Normal;
    QTest::newRow("2, minimised, is normal") << 2 << TShowState::Normal;
    QTest::newRow("6 is normal") << 6 << TShowState::Normal;
    QTest::newRow("10 is normal") << 10 << TShowState::Normal;
    QTest::newRow("negative is normal") << -3 << TShowState::Normal;
}

void TRulesTest::ShowStateFromCodeMapsThreeAndSeven()
{
    QFETCH(int, Code);
    QFETCH(TShowState, State);
    QCOMPARE(ShowStateFromCode(Code), State);
}

void TRulesTest::StartShowCodeIsNormalHere()
{
    // Passes the start code through the mapping and checks the state, not the number: any code
    // that maps to Normal will do.
    QCOMPARE(ShowStateFromCode(StartShowCode()), TShowState::Normal);
}

void TRulesTest::MulDivRoundRoundsHalvesAwayFromZero_data()
{
    QTest::addColumn<int>("Value");
    QTest::addColumn<int>("Numerator");
    QTest::addColumn<int>("Denominator");
    QTest::addColumn<int>("Result");
    QTest::newRow("exact") << 16 << 3 << 4 << 12;
    QTest::newRow("positive half goes up") << 1 << 1 << 2 << 1;
    // The value is -0.5. Adding a half and rounding down would give 0; rounding away from zero
    // gives -1, the mirror image of the row above.
    QTest::newRow("negative half goes down") << -1 << 1 << 2 << -1;
    QTest::newRow("below half goes down") << 10 << 1 << 3 << 3;
    QTest::newRow("above half goes up") << 20 << 1 << 3 << 7;
    // -13 * 96 / 120 is -10.4, which is nearer to -10 than to -11.
    QTest::newRow("negative above half") << -13 << 96 << 120 << -10;
    // 8 * 96 / 72 is 10.67, so 11; in the next row 8 * 112 / 72 is 12.44, so 12.
    QTest::newRow("8 points at 96 ppi") << 8 << 96 << 72 << 11;
    QTest::newRow("8 points at 112 ppi") << 8 << 112 << 72 << 12;
    // The product, 6000000000, does not fit in 32 bits although the result does, so the
    // multiplication needs a wider type.
    QTest::newRow("no overflow in the product") << 2000000000 << 3 << 4 << 1500000000;
    // Here the result itself, 4000000000, is too large for an int. It must stop at the greatest
    // int and not wrap round to a negative number.
    QTest::newRow("clamped to int") << 2000000000 << 2 << 1 << 2147483647;
}

void TRulesTest::MulDivRoundRoundsHalvesAwayFromZero()
{
    QFETCH(int, Value);
    QFETCH(int, Numerator);
    QFETCH(int, Denominator);
    QFETCH(int, Result);
    QCOMPARE(MulDivRound(Value, Numerator, Denominator), Result);
}

// The design height of -13 belongs to 120 ppi: at 96 it scales to -10.4, so -10, and at 192 to
// -20.8, so -21. The rows in between lie on both sides of the places where 8 points gain a pixel:
// 12.44 and 12.56 at 112 and 113 ppi, 13.44 and 13.56 at 121 and 122.
void TRulesTest::ScaledFontHeightFollowsResolution_data()
{
    QTest::addColumn<int>("PixelsPerInch");
    QTest::addColumn<int>("Height");
    QTest::newRow("96 ppi") << 96 << -10;
    QTest::newRow("112 ppi, 8 points are 12 pixels") << 112 << -12;
    QTest::newRow("113 ppi, 8 points are 13 pixels") << 113 << -13;
    QTest::newRow("120 ppi, design") << 120 << -13;
    QTest::newRow("121 ppi, 8 points are 13 pixels") << 121 << -13;
    QTest::newRow("122 ppi, 8 points are 14 pixels") << 122 << -13;
    QTest::newRow("144 ppi") << 144 << -16;
    QTest::newRow("192 ppi") << 192 << -21;
}

void TRulesTest::ScaledFontHeightFollowsResolution()
{
    QFETCH(int, PixelsPerInch);
    QFETCH(int, Height);
    // The design height is fixed here and only the resolution varies. Heights stay negative
    // throughout, so a change must keep the sign as well as the size.
    QCOMPARE(ScaledFontHeight(-13, PixelsPerInch), Height);
}

void TRulesTest::ScaleBoundsScalesEdges_data()
{
    QTest::addColumn<int>("TextHeight");
    QTest::addColumn<int>("Left");
    QTest::addColumn<int>("Top");
    QTest::addColumn<int>("Width");
    QTest::addColumn<int>("Height");
    // Memo1's design bounds, 8, 40, 145 x 49, at the text heights that the
    // form font has at 96, 120 and 144 ppi and at the design height.
    QTest::newRow("design height keeps bounds") << 16 << 8 << 40 << 145 << 49;
    QTest::newRow("12 pixels, 96 ppi") << 12 << 6 << 30 << 109 << 37;
    // This row tells scaled edges from scaled sizes. Left is 8 * 15 / 16 = 7.5, so 8; the right
    // edge is 153 * 15 / 16 = 143.4, so 143; the width is the difference, 135. Scaling the width
    // of 145 by itself would give 136. The height works likewise: 83 - 38 is 45, not 46.
    QTest::newRow("15 pixels, 120 ppi") << 15 << 8 << 38 << 135 << 45;
    QTest::newRow("18 pixels, 144 ppi") << 18 << 9 << 45 << 163 << 55;
}

void TRulesTest::ScaleBoundsScalesEdges()
{
    QFETCH(int, TextHeight);
    QFETCH(int, Left);
    QFETCH(int, Top);
    QFETCH(int, Width);
    QFETCH(int, Height);
    const TBounds Expected{Left, Top, Width, Height};
    // Scales the one rectangle of the table's comment. A text height of 16 is the design's, so the
    // factor is TextHeight / 16.
    QVERIFY(ScaleBounds({8, 40, 145, 49}, TextHeight) == Expected);
}

void TRulesTest::EditHeightAddsEight_data()
{
    QTest::addColumn<int>("LineHeight");
    QTest::addColumn<int>("Height");
    QTest::newRow("design font") << 16 << 24;
    QTest::newRow("small font") << 12 << 20;
    QTest::newRow("large font") << 19 << 27;
}

void TRulesTest::EditHeightAddsEight()
{
    QFETCH(int, LineHeight);
    QFETCH(int, Height);
    // The eight pixels are a fixed addition that does not grow with the font: 12 gives 20 and 19
    // gives 27.
    QCOMPARE(EditHeight(LineHeight), Height);
}

void TRulesTest::ClientSizeForOuterTakesOffFrame_data()
{
    QTest::addColumn<int>("FrameWidth");
    QTest::addColumn<int>("FrameHeight");
    QTest::addColumn<int>("ClientWidth");
    QTest::addColumn<int>("ClientHeight");
    QTest::newRow("no frame") << 0 << 0 << 169 << 225;
    QTest::newRow("thin border and title bar") << 2 << 24 << 167 << 201;
    // 169 - 300 and 225 - 400 are negative. Each side stops at 1, so the window never asks for an
    // empty or negative client area.
    QTest::newRow("frame wider than the window") << 300 << 400 << 1 << 1;
}

void TRulesTest::ClientSizeForOuterTakesOffFrame()
{
    QFETCH(int, FrameWidth);
    QFETCH(int, FrameHeight);
    QFETCH(int, ClientWidth);
    QFETCH(int, ClientHeight);
    const TExtent Expected{ClientWidth, ClientHeight};
    // The outer size is fixed at 169 x 225 and the frame is taken off each side once: 169 - 2 is
    // 167 and 225 - 24 is 201.
    QVERIFY(ClientSizeForOuter({169, 225}, {FrameWidth, FrameHeight}) == Expected);
}

void TRulesTest::ControlsExtentCoversAllEdges()
{
    // The window's five controls at design scale: the rightmost edge is the
    // boxes' (153), the lowest is "Quitte"'s (185), which is not the last.
    const std::vector<TBounds> Controls{
        {8, 8, 145, 24}, {32, 96, 97, 25}, {32, 160, 97, 25}, {8, 40, 145, 49}, {32, 128, 97, 25}};
    // An edge is position plus size: 8 + 145 is 153 across and 160 + 25 is 185 down. The last
    // control ends at 128 + 25 = 153 down, so looking at it alone would cut off the third. The
    // extent counts from 0, not from the leftmost control.
    QVERIFY(ControlsExtent(Controls) == (TExtent{153, 185}));
}

void TRulesTest::ControlsExtentOfNoControlsIsEmpty()
{
    // There is no first control to start from, so the search for the greatest edge has to begin at
    // zero.
    QVERIFY(ControlsExtent({}) == (TExtent{0, 0}));
}

void TRulesTest::ReportTextKeepsShortMessagesWhole()
{
    // Exactly at the limit, so the limit is inclusive. The one long word also comes back without
    // zero-width spaces: ReportTextFor() does not add the breaks.
    const QString Message = QString(ReportTextLimit, QLatin1Char('7'));
    const TReportText Report = ReportTextFor(Message);
    QCOMPARE(Report.Text, Message);
    QVERIFY(Report.Details.isEmpty());
}

void TRulesTest::ReportTextElidesLongMessagesInTheMiddle()
{
    // The length is 1 for the opening quote, 1000000 sevens, 1 for the x and 40 for the rest:
    // 1000042, the number that the details must state.
    const QString Message = QLatin1Char('\'') + QString(1000000, QLatin1Char('7')) +
        QStringLiteral("x' n'est pas une valeur entière correcte.");
    const TReportText Report = ReportTextFor(Message);
    // The details are cut too, with half of ReportDetailsLimit from each end around the ellipsis.
    // The thousands in the stated length are parted by narrow no-break spaces, so the number
    // cannot break over two lines.
    QCOMPARE(Report.Details,
             QStringLiteral("Message de 1\u202f000\u202f042 caractères, trop long pour être montré en entier\u00a0: "
                            "en voici le début et la fin.\n\n") +
                 Message.left(ReportDetailsLimit / 2) + QChar(0x2026) + Message.right(ReportDetailsLimit / 2));
    // The ellipsis comes on top of the limit: ReportTextLimit characters of the message are kept,
    // half from each end, and one is added. The head fills the indexes below ReportTextLimit / 2,
    // so the ellipsis sits at that index.
    QCOMPARE(Report.Text.size(), ReportTextLimit + 1);
    QVERIFY(Report.Text.startsWith(QStringLiteral("'777")));
    QCOMPARE(Report.Text.at(ReportTextLimit / 2), QChar(0x2026));
    QVERIFY(Report.Text.endsWith(QStringLiteral("7x' n'est pas une valeur entière correcte.")));
}

void TRulesTest::ReportTextNeverSplitsASurrogatePair()
{
    // Pairs of U+1F600 behind one letter and before another put both cuts
    // inside a pair.
    QString Message = QStringLiteral("a");
    // Grows by two code units from a size of one, which puts every high surrogate at an odd index
    // and every low one at an even index.
    while (Message.size() < 2 * ReportTextLimit)
        Message += QString::fromUcs4(U"\U0001F600");
    Message += QLatin1Char('b');
    // Checks the set-up, not the result. If ReportTextLimit changed so that the cuts fell between
    // pairs, these two lines would fail instead of letting the test pass without testing anything.
    QVERIFY(Message.at(ReportTextLimit / 2 - 1).isHighSurrogate());
    QVERIFY(Message.at(Message.size() - ReportTextLimit / 2).isLowSurrogate());
    const TReportText Report = ReportTextFor(Message);
    QVERIFY(!Report.Text.isEmpty());
    // Looks at each half of a pair from its own side: a high one needs a low one after it, a low
    // one a high one before it. The bounds are tested first, so a half at either end of the text
    // fails without a read outside it.
    for (qsizetype Index = 0; Index < Report.Text.size(); ++Index) {
        const QChar Char = Report.Text.at(Index);
        if (Char.isHighSurrogate())
            QVERIFY(Index + 1 < Report.Text.size() && Report.Text.at(Index + 1).isLowSurrogate());
        if (Char.isLowSurrogate())
            QVERIFY(Index > 0 && Report.Text.at(Index - 1).isHighSurrogate());
    }
}

void TRulesTest::ReportDetailsAreWholeUpToTheirLimit_data()
{
    // Builds the opening sentence of cut details. The length is passed as text, so that the
    // separators in the expected number are spelled out and not worked out by the test.
    const auto Statement = [](const char* Length) {
        return QStringLiteral("Message de %1 caractères, trop long pour être montré en entier\u00a0: "
                              "en voici le début et la fin.\n\n")
            .arg(QString::fromUtf8(Length));
    };
    QTest::addColumn<QString>("Message");
    // Empty when the details are the whole message.
    QTest::addColumn<QString>("Stated");
    QTest::newRow("just past the box's limit, whole") << QString(ReportTextLimit + 1, QLatin1Char('7')) << QString();
    QTest::newRow("at the details' limit, whole") << QString(ReportDetailsLimit, QLatin1Char('7')) << QString();
    // The limit is 10000: at that length the details are the whole message, and one more character
    // brings the statement and the cut.
    QTest::newRow("one more, its length stated")
        << QString(ReportDetailsLimit + 1, QLatin1Char('7')) << Statement("10\u202f001");
    QTest::newRow("a million, its length stated")
        << QString(1000000, QLatin1Char('7')) << Statement("1\u202f000\u202f000");
    // Each of these characters takes two code units, so the message has 20000 units but 10000
    // characters. It is cut because the limit counts units, while the statement counts characters.
    QTest::newRow("length in characters, not code units")
        << QString::fromUcs4(U"\U0001F600").repeated(ReportDetailsLimit) << Statement("10\u202f000");
}

void TRulesTest::ReportDetailsAreWholeUpToTheirLimit()
{
    QFETCH(QString, Message);
    QFETCH(QString, Stated);
    const TReportText Report = ReportTextFor(Message);
    if (Stated.isEmpty()) {
        QCOMPARE(Report.Details, Message);
        return;
    }
    QVERIFY(Report.Details.startsWith(Stated));
    // What follows the statement: the head, the ellipsis and the tail.
    const QString Part = Report.Details.mid(Stated.size());
    // An upper bound and not an exact size, because a cut that would split a surrogate pair may
    // keep less than the full half.
    QVERIFY(Part.size() <= ReportDetailsLimit + 1);
    QCOMPARE(Part.indexOf(QChar(0x2026)), ReportDetailsLimit / 2);
    QVERIFY(Message.startsWith(Part.left(ReportDetailsLimit / 2)));
    // The + 1 steps over the ellipsis. Together with the line above, this shows that both parts
    // come unchanged from the two ends of the message.
    QVERIFY(Message.endsWith(Part.mid(ReportDetailsLimit / 2 + 1)));
}

void TRulesTest::WithBreaksInLongWordsBreaksLongRunsOnly_data()
{
    // Z marks where a zero-width space goes.
    const QString Z(QChar(0x200B));
    // The longest run that stays unbroken is 20 characters, as the name says; the rows are built
    // from LongWordLength, but the literal ones further down count on 20.
    const QString Twenty(LongWordLength, QLatin1Char('7'));
    QString TwentyOneBroken = QStringLiteral("7");
    // Invariant: TwentyOneBroken holds one more 7 than the breaks in it.
    while (TwentyOneBroken.size() < 2 * LongWordLength + 1)
        TwentyOneBroken += Z + QLatin1Char('7');
    const QString Message = QStringLiteral(" n'est pas une valeur entière correcte.");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("short words unchanged") << Message << Message;
    QTest::newRow("run of the longest length unchanged") << Twenty << Twenty;
    QTest::newRow("one more and it breaks everywhere") << Twenty + QLatin1Char('7') << TwentyOneBroken;
    // The limit applies to each run, not to the text: the ordinary words behind the long one get
    // no breaks. No break follows the last 7 either, since the space already allows one.
    QTest::newRow("only the long run breaks, never before a space")
        << Twenty + QLatin1Char('7') + Message << TwentyOneBroken + Message;
    // The accent is a code unit of its own that belongs to the e before it. A break between them
    // would tear it off, so the last break stands before the whole letter.
    QTest::newRow("a letter with its accent stays whole")
        << QString(LongWordLength, QLatin1Char('e')) + QStringLiteral("e\u0301")
        << QString(QLatin1Char('e') + Z).repeated(LongWordLength) + QStringLiteral("e\u0301");
    // The last letter is a surrogate pair; a zero-width space between its halves would leave two
    // invalid ones.
    QTest::newRow("a letter outside the BMP stays whole")
        << QString(LongWordLength, QLatin1Char('a')) + QStringLiteral("\U0001D400")
        << QString(QLatin1Char('a') + Z).repeated(LongWordLength) + QStringLiteral("\U0001D400");
    // A hyphen belongs to the run before it.
    const QString Words =
        QString(LongWordLength - 1, QLatin1Char('a')) + QLatin1Char('-') + QString(LongWordLength, QLatin1Char('b'));
    // The first run is 19 letters and the hyphen, the second 20 letters. Neither passes 20, so the
    // text stays as it is although it is 40 characters long.
    QTest::newRow("hyphen between words already breaks") << Words << Words;
    // A line may not break between a hyphen and a digit, so this is one run of 10 + 1 + 10 = 21
    // characters, one past the limit. The Z in the expected text is a placeholder that replace()
    // turns into the zero-width space.
    QTest::newRow("hyphen before digits does not")
        << QStringLiteral("1234567890-1234567890")
        << QStringLiteral("1Z2Z3Z4Z5Z6Z7Z8Z9Z0Z-Z1Z2Z3Z4Z5Z6Z7Z8Z9Z0").replace(QLatin1Char('Z'), Z);
    // The no-break space joins both groups into one run of 21. A break comes after it but not
    // before it.
    QTest::newRow("no-break space does not")
        << QStringLiteral("0123456789\u00a00123456789")
        << QStringLiteral("0Z1Z2Z3Z4Z5Z6Z7Z8Z9\u00a0Z0Z1Z2Z3Z4Z5Z6Z7Z8Z9").replace(QLatin1Char('Z'), Z);
    QTest::newRow("empty") << QString() << QString();
}

void TRulesTest::WithBreaksInLongWordsBreaksLongRunsOnly()
{
    QFETCH(QString, Text);
    QFETCH(QString, Shown);
    QCOMPARE(WithBreaksInLongWords(Text), Shown);
}

// A control below 32 is shown by the character at U+2400 plus its code: NUL as U+2400, escape
// (0x1B) as U+241B. Delete does not fit that sum and has its own picture, U+2421.
void TRulesTest::WithVisibleControlsShowsTheirPictures_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("NUL inside") << QStringLiteral("'1") + QChar(0) + QStringLiteral("2'") << QStringLiteral("'1␀2'");
    QTest::newRow("NUL first and last") << QString(QChar(0)) + QLatin1Char('7') + QChar(0) << QStringLiteral("␀7␀");
    QTest::newRow("escape and bell") << QStringLiteral("\x1b[\a") << QStringLiteral("␛[␇");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("a␍b");
    QTest::newRow("unit separator, last control") << QStringLiteral("\x1f") << QStringLiteral("␟");
    QTest::newRow("delete") << QStringLiteral("\x7f") << QStringLiteral("␡");
    // The one control in this table that is left as it is.
    QTest::newRow("tab stays") << QStringLiteral("\t5") << QStringLiteral("\t5");
    QTest::newRow("line feed") << QStringLiteral("a\nb\n") << QStringLiteral("a␊b␊");
    // These are not control characters by category, but they too would start a new line in the
    // box. Both share the one picture for a new line.
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029") << QStringLiteral("a␤b␤");
    QTest::newRow("space and accents stay") << QStringLiteral(" é €") << QStringLiteral(" é €");
    QTest::newRow("empty") << QString() << QString();
}

void TRulesTest::WithVisibleControlsShowsTheirPictures()
{
    QFETCH(QString, Text);
    QFETCH(QString, Shown);
    QCOMPARE(WithVisibleControls(Text), Shown);
}

void TRulesTest::ReportTextShowsControlsInTextAndDetails()
{
    QString Message = QString(ReportTextLimit, QLatin1Char('7'));
    // Puts a NUL on the first and the last place of a message that is exactly at the limit. One
    // picture replaces one character, so the length does not change and the message is still shown
    // whole.
    Message[0] = QChar(0);
    Message[ReportTextLimit - 1] = QChar(0);
    QCOMPARE(ReportTextFor(Message).Text, WithVisibleControls(Message));
    // One more character puts the message past the limit, so Text is now cut and the details are
    // filled. The kept end holds two NULs, the one set above and this one.
    Message += QChar(0);
    const TReportText Long = ReportTextFor(Message);
    QVERIFY(Long.Text.startsWith(QStringLiteral("␀777")));
    QVERIFY(Long.Text.endsWith(QStringLiteral("777␀␀")));
    QCOMPARE(Long.Details, WithVisibleControls(Message));
}

// Start and End are offsets into Text, and End is the first one behind the part: in "'abc' x" the
// part from 1 to 4 is "abc".
void TRulesTest::WithIsolatedQuoteIsolatesThePart_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<qsizetype>("Start");
    QTest::addColumn<qsizetype>("End");
    QTest::addColumn<QString>("Isolated");
    // U+2068 opens the isolate, U+2069 ends it.
    QTest::newRow("a plain quote") << QStringLiteral("'abc' x") << qsizetype(1) << qsizetype(4)
                                   << QStringLiteral("'\u2068abc\u2069' x");
    // Nothing to isolate, so no pair of marks is put round nothing.
    QTest::newRow("an empty part, unchanged")
        << QStringLiteral("'' x") << qsizetype(1) << qsizetype(1) << QStringLiteral("'' x");
    QTest::newRow("the whole text") << QStringLiteral("\u05d0") << qsizetype(0) << qsizetype(1)
                                    << QStringLiteral("\u2068\u05d0\u2069");
    QTest::newRow("an override and an embedding: the isolate's end closes them")
        << QStringLiteral("'\u202e1\u202b2' x") << qsizetype(1) << qsizetype(5)
        << QStringLiteral("'\u2068\u202e1\u202b2\u2069' x");
    // Two isolates are open at the end of the part. Each needs its own U+2069 before the one that
    // ends the outer isolate, so three stand there in all.
    QTest::newRow("isolates left open are closed first")
        << QStringLiteral("'\u2066a\u2067b' x") << qsizetype(1) << qsizetype(5)
        << QStringLiteral("'\u2068\u2066a\u2067b\u2069\u2069\u2069' x");
    QTest::newRow("an isolate closed inside needs nothing more")
        << QStringLiteral("'\u2068a\u2069' x") << qsizetype(1) << qsizetype(4)
        << QStringLiteral("'\u2068\u2068a\u2069\u2069' x");
    // A stray U+2069 in the part would end the outer isolate too early. For each of the two, one
    // more U+2068 goes in ahead: three openers, then the two ends from the text and the added one.
    QTest::newRow("stray isolate ends get isolates of their own ahead")
        << QStringLiteral("'\u2069a\u2069' x") << qsizetype(1) << qsizetype(4)
        << QStringLiteral("'\u2068\u2068\u2068\u2069a\u2069\u2069' x");
    // The order of the marks matters: the first U+2069 closes the U+2066, so only the second is
    // stray and only one extra opener is needed.
    QTest::newRow("a stray end after a closed isolate")
        << QStringLiteral("'\u2066\u2069\u2069' x") << qsizetype(1) << qsizetype(4)
        << QStringLiteral("'\u2068\u2068\u2066\u2069\u2069\u2069' x");
    // The marks at both ends lie outside the offsets 2 to 3 and are neither balanced nor removed;
    // the part itself gets a single pair.
    QTest::newRow("marks outside the part are not counted")
        << QStringLiteral("\u2069'a'\u2066") << qsizetype(2) << qsizetype(3)
        << QStringLiteral("\u2069'\u2068a\u2069'\u2066");
}

void TRulesTest::WithIsolatedQuoteIsolatesThePart()
{
    QFETCH(QString, Text);
    QFETCH(qsizetype, Start);
    QFETCH(qsizetype, End);
    QFETCH(QString, Isolated);
    QCOMPARE(WithIsolatedQuote(Text, Start, End), Isolated);
}

void TRulesTest::ReportTextPlacesTheQuote_data()
{
    const QString Rest = QStringLiteral("' n'est pas une valeur entière correcte.");
    const auto Rejected = [&Rest](const QString& Text) { return QLatin1Char('\'') + Text + Rest; };
    const qsizetype Half = ReportTextLimit / 2;
    QTest::addColumn<QString>("Message");
    QTest::addColumn<qsizetype>("Start");
    QTest::addColumn<qsizetype>("End");
    // What Text holds from the quote's start to its end.
    QTest::addColumn<QString>("Quoted");
    QTest::newRow("no quote") << QStringLiteral("Opération en virgule flottante incorrecte.") << qsizetype(0)
                              << qsizetype(0) << QString();
    // The offsets count in the raw message, and they still hold in the shown text because the line
    // feed's picture is also one character.
    QTest::newRow("shown whole, controls as their pictures")
        << Rejected(QStringLiteral("a\nb")) << qsizetype(1) << qsizetype(4) << QStringLiteral("a\u240ab");
    // The kept head is the opening quote and Half - 1 ones; the kept tail is Half - Rest.size()
    // threes and Rest. The twos fall wholly into the cut.
    const QString Long = QString(Half, QLatin1Char('1')) + QString(1000, QLatin1Char('2')) + QString(Half, '3');
    QTest::newRow("cut inside the quote: the ellipsis is quoted")
        << Rejected(Long) << qsizetype(1) << qsizetype(1 + Long.size())
        << QString(Half - 1, QLatin1Char('1')) + QChar(0x2026) + QString(Half - Rest.size(), QLatin1Char('3'));
    const QString Before = QString(2 * ReportTextLimit, QLatin1Char('x'));
    // The quote survives the cut but moves towards the front, so the offsets that come back must
    // be those in the shortened text and not those passed in.
    QTest::newRow("a quote in the kept end of the message")
        << Before + QStringLiteral("'abc' y") << qsizetype(Before.size() + 1) << qsizetype(Before.size() + 4)
        << QStringLiteral("abc");
    // No character of the quote is left. The reported range covers the ellipsis, so there is still
    // something to isolate where the quote was.
    QTest::newRow("a quote in the cut part only: the ellipsis stands for it")
        << Before + QStringLiteral("'abc'") + Before << qsizetype(Before.size() + 1) << qsizetype(Before.size() + 4)
        << QString(QChar(0x2026));
    QTest::newRow("an empty quote, none") << Rejected(QString()) << qsizetype(1) << qsizetype(1) << QString();
}

void TRulesTest::ReportTextPlacesTheQuote()
{
    QFETCH(QString, Message);
    QFETCH(qsizetype, Start);
    QFETCH(qsizetype, End);
    QFETCH(QString, Quoted);
    const TReportText Report = ReportTextFor(Message, Start, End);
    // Checked before sliced() uses the range, because sliced() requires offsets that lie within
    // the text.
    QVERIFY(0 <= Report.QuoteStart && Report.QuoteStart <= Report.QuoteEnd && Report.QuoteEnd <= Report.Text.size());
    QCOMPARE(Report.Text.sliced(Report.QuoteStart, Report.QuoteEnd - Report.QuoteStart), Quoted);
    // A message without a quote must report the range 0 to 0, not an empty range at the place
    // where it was asked for. The end follows from the empty slice just compared.
    if (Quoted.isEmpty())
        QCOMPARE(Report.QuoteStart, 0);
    // The text shown and the details do not depend on the quote.
    QCOMPARE(Report.Text, ReportTextFor(Message).Text);
    // So a caller may add or leave out the quote's offsets without any change in what the user
    // reads.
    QCOMPARE(Report.Details, ReportTextFor(Message).Details);
}

// Runs the slots without creating an application object. A rule tested here must therefore not
// need one, as fonts and widgets do; such tests belong with a main() that builds it.
QTEST_APPLESS_MAIN(TRulesTest)
#include "rules_test.moc"
