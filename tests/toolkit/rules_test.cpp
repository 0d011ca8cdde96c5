// Table tests of the toolkit's pure rules: the title, the full stop, the
// start show state, the scaling and layout arithmetic, and the text of a
// report's box.
#include <QTest>

#include <string>
#include <vector>

#include "toolkit/fullstop.h"
#include "toolkit/overlongword.h"
#include "toolkit/reporttext.h"
#include "toolkit/scaling.h"
#include "toolkit/showstate.h"
#include "toolkit/title.h"

Q_DECLARE_METATYPE(TShowState)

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
    void HasOverlongWordFindsLongRunsWithoutBreaks_data();
    void HasOverlongWordFindsLongRunsWithoutBreaks();
};

void TRulesTest::DeriveTitleCutsPathAndExtension_data()
{
    QTest::addColumn<QString>("Path");
    QTest::addColumn<QString>("Title");
    QTest::newRow("upper-case name keeps its first letter") << "/opt/x/ABC.EXE" << "Abc";
    QTest::newRow("lower-case name stays") << "/usr/bin/abc.exe" << "abc";
    QTest::newRow("no extension") << "/usr/bin/quadrane" << "quadrane";
    QTest::newRow("no folder") << "QuaDRANE" << "Quadrane";
    QTest::newRow("cut at the first dot") << "/a/Prog.tar.gz" << "Prog";
    QTest::newRow("dots in folders do not count") << "/a.b/c.d/Name" << "Name";
    QTest::newRow("backslash is no separator here") << "/x/A\\B.EXE" << "A\\b";
    QTest::newRow("leading dot gives empty") << "/home/u/.hidden" << "";
    QTest::newRow("trailing slash gives empty") << "/usr/bin/" << "";
    QTest::newRow("empty path") << "" << "";
    QTest::newRow("accented first letter keeps case") << "/b/ÉCRAN" << "Écran";
    QTest::newRow("digit first, rest lowered") << "/b/7ZIP.bin" << "7zip";
}

void TRulesTest::DeriveTitleCutsPathAndExtension()
{
    QFETCH(QString, Path);
    QFETCH(QString, Title);
    QCOMPARE(DeriveTitle(Path), Title);
}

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
    QTest::newRow("non-ASCII last character") << QByteArray("entière é") << QByteArray("entière é.");
    QTest::newRow("empty message") << QByteArray() << QByteArray();
}

void TRulesTest::WithFullStopFollowsLastByte()
{
    QFETCH(QByteArray, Message);
    QFETCH(QByteArray, Shown);
    QCOMPARE(QByteArray::fromStdString(WithFullStop(Message.toStdString())), Shown);
}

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
    QTest::newRow("negative half goes down") << -1 << 1 << 2 << -1;
    QTest::newRow("below half goes down") << 10 << 1 << 3 << 3;
    QTest::newRow("above half goes up") << 20 << 1 << 3 << 7;
    QTest::newRow("negative above half") << -13 << 96 << 120 << -10;
    QTest::newRow("8 points at 96 ppi") << 8 << 96 << 72 << 11;
    QTest::newRow("8 points at 112 ppi") << 8 << 112 << 72 << 12;
    QTest::newRow("no overflow in the product") << 2000000000 << 3 << 4 << 1500000000;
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
    QTest::newRow("frame wider than the window") << 300 << 400 << 1 << 1;
}

void TRulesTest::ClientSizeForOuterTakesOffFrame()
{
    QFETCH(int, FrameWidth);
    QFETCH(int, FrameHeight);
    QFETCH(int, ClientWidth);
    QFETCH(int, ClientHeight);
    const TExtent Expected{ClientWidth, ClientHeight};
    QVERIFY(ClientSizeForOuter({169, 225}, {FrameWidth, FrameHeight}) == Expected);
}

void TRulesTest::ControlsExtentCoversAllEdges()
{
    // The window's five controls at design scale: the rightmost edge is the
    // boxes' (153), the lowest is "Quitte"'s (185), which is not the last.
    const std::vector<TBounds> Controls{
        {8, 8, 145, 24}, {32, 96, 97, 25}, {32, 160, 97, 25}, {8, 40, 145, 49}, {32, 128, 97, 25}};
    QVERIFY(ControlsExtent(Controls) == (TExtent{153, 185}));
}

void TRulesTest::ControlsExtentOfNoControlsIsEmpty()
{
    QVERIFY(ControlsExtent({}) == (TExtent{0, 0}));
}

void TRulesTest::ReportTextKeepsShortMessagesWhole()
{
    const QString Message = QString(ReportTextLimit, QLatin1Char('7'));
    const TReportText Report = ReportTextFor(Message);
    QCOMPARE(Report.Text, Message);
    QVERIFY(Report.Details.isEmpty());
}

void TRulesTest::ReportTextElidesLongMessagesInTheMiddle()
{
    const QString Message = QLatin1Char('\'') + QString(1000000, QLatin1Char('7')) +
                            QStringLiteral("x' n'est pas une valeur entière correcte.");
    const TReportText Report = ReportTextFor(Message);
    QCOMPARE(Report.Details, Message);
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
    while (Message.size() < 2 * ReportTextLimit)
        Message += QString::fromUcs4(U"\U0001F600");
    Message += QLatin1Char('b');
    QVERIFY(Message.at(ReportTextLimit / 2 - 1).isHighSurrogate());
    QVERIFY(Message.at(Message.size() - ReportTextLimit / 2).isLowSurrogate());
    const TReportText Report = ReportTextFor(Message);
    QVERIFY(!Report.Text.isEmpty());
    for (qsizetype Index = 0; Index < Report.Text.size(); ++Index) {
        const QChar Char = Report.Text.at(Index);
        if (Char.isHighSurrogate())
            QVERIFY(Index + 1 < Report.Text.size() && Report.Text.at(Index + 1).isLowSurrogate());
        if (Char.isLowSurrogate())
            QVERIFY(Index > 0 && Report.Text.at(Index - 1).isHighSurrogate());
    }
}

void TRulesTest::HasOverlongWordFindsLongRunsWithoutBreaks_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Overlong");
    const QString Run(OverlongWordLength, QLatin1Char('7'));
    QString Spaced(100000, QLatin1Char('7'));
    for (qsizetype Index = 7; Index < Spaced.size(); Index += 8)
        Spaced[Index] = QLatin1Char(' ');
    QString Hyphenated;
    while (Hyphenated.size() < 10000)
        Hyphenated += QStringLiteral("abcdefgh-");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a sentence") << QStringLiteral("un deux trois quatre") << false;
    QTest::newRow("one short of the limit") << Run.left(OverlongWordLength - 1) << false;
    QTest::newRow("at the limit") << Run << true;
    QTest::newRow("at the limit after words") << QStringLiteral("un deux ") + Run << true;
    QTest::newRow("at the limit before words") << Run + QStringLiteral(" un deux") << true;
    QTest::newRow("100 000 characters with spaces") << Spaced << false;
    QTest::newRow("10 000 characters broken after hyphens") << Hyphenated << false;
    QTest::newRow("ideographs break between each other") << QString(5000, QChar(0x4E00)) << false;
    QTest::newRow("a million digits") << QString(1000000, QLatin1Char('7')) << true;
}

void TRulesTest::HasOverlongWordFindsLongRunsWithoutBreaks()
{
    QFETCH(QString, Text);
    QFETCH(bool, Overlong);
    QCOMPARE(HasOverlongWord(Text), Overlong);
}

QTEST_APPLESS_MAIN(TRulesTest)
#include "rules_test.moc"
