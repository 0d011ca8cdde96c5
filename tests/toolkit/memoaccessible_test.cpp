// What a screen reader is told about the memo: its role and states, its
// text, rows, caret and geometry, the edits it may make, and the news of
// every change, through the interfaces Qt's AT-SPI bridge reads. On the
// offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemoaccessible.h"
#include "toolkit/taccessible.h"
#include "toolkit/tapplication.h"

namespace {

// What a screen reader would hear of the box, each piece of news as a line:
// "insert 3 \"77\"", "remove 1 \"   \"", "update 0 \"  \" \"91\"",
// "caret 5", "selection 1 4".
QStringList Heard;
// The box whose news is kept.
const QObject* Watched = nullptr;

// Text between double quotes.
QString Quoted(const QString& Text)
{
    // The quotes make an inserted or removed run of spaces visible in a failure message, where the
    // removed text is often nothing else.
    return QLatin1Char('"') + Text + QLatin1Char('"');
}

// Keeps the news about the watched box, as the bridge would pass it on.
void Hear(QAccessibleEvent* Event)
{
    // The handler gets the news of whichever widget Qt reports on, so the sender is compared by
    // address with the box under test.
    if (Event->object() != Watched)
        return;
    switch (Event->type()) {
    case QAccessible::TextInserted: {
        // The event's type tells its class, which is why a static cast is enough here and in the
        // cases below.
        const auto* Insert = static_cast<QAccessibleTextInsertEvent*>(Event);
        Heard << QStringLiteral("insert %1 %2").arg(Insert->changePosition()).arg(Quoted(Insert->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto* Remove = static_cast<QAccessibleTextRemoveEvent*>(Event);
        Heard << QStringLiteral("remove %1 %2").arg(Remove->changePosition()).arg(Quoted(Remove->textRemoved()));
        break;
    }
    case QAccessible::TextUpdated: {
        const auto* Update = static_cast<QAccessibleTextUpdateEvent*>(Event);
        // The two texts go in through one arg() call, which fills %2 and %3 in a single pass.
        // Chained calls would search the removed text for place markers once it had been put in.
        Heard << QStringLiteral("update %1 %2 %3")
                     .arg(Update->changePosition())
                     .arg(Quoted(Update->textRemoved()), Quoted(Update->textInserted()));
        break;
    }
    case QAccessible::TextCaretMoved:
        Heard << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent*>(Event)->cursorPosition());
        break;
    case QAccessible::TextSelectionChanged: {
        const auto* Selection = static_cast<QAccessibleTextSelectionEvent*>(Event);
        Heard << QStringLiteral("selection %1 %2").arg(Selection->selectionStart()).arg(Selection->selectionEnd());
        break;
    }
    // Focus, state and name news is left out, so the expected lists of the tests need to hold
    // text, caret and selection news alone.
    default:
        break;
    }
}

// While it lives, the news about Box is kept in Heard, and accessibility
// is active, as when a screen reader listens, when Active. Qt passes no
// news on while it is not, to a handler of its own neither; on the
// offscreen platform, only the platform's own switch makes it active.
class TListening {
public:
    // Old news is cleared and the box set before Hear is installed, and accessibility is switched
    // last, so nothing is heard before the state it is judged by is ready.
    explicit TListening(const QObject* Box, bool Active)
    {
        Heard.clear();
        Watched = Box;
        // Qt has a single update handler and returns the one replaced. While Hear is in place Qt
        // hands the news to it instead of passing it to the platform.
        FPrevious = QAccessible::installUpdateHandler(&Hear);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(Active);
    }
    // The tests declare this after the box, so it is destroyed first: by the time the box goes,
    // Hear is gone and Watched no longer points at it.
    ~TListening()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(FPrevious);
        Watched = nullptr;
    }
    TListening(const TListening&) = delete;
    TListening& operator=(const TListening&) = delete;

private:
    QAccessible::UpdateHandler FPrevious = nullptr;
};

// A box shown on the screen, Width pixels wide, holding Text.
class TShownMemo : public TMemo {
public:
    // The width decides where long lines break, so a test about rows or geometry has to pick it
    // with its text in mind. SetText comes last and leaves the undo history empty, which the undo
    // test counts on when it expects nothing left to undo.
    explicit TShownMemo(const QString& Text, int Width = 120, int Height = 60)
    {
        resize(Width, Height);
        show();
        SetText(Text);
    }
    // The box's description, its text interface and its editing one.
    QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(this); }
    // Qt creates the interface on the first query and keeps it in a cache under the object. Tests
    // may therefore hold the pointer for as long as the box lives, and must not delete it.
    QAccessibleTextInterface* TextOf() { return Accessible()->textInterface(); }
    QAccessibleEditableTextInterface* EditsOf() { return Accessible()->editableTextInterface(); }
};

// The edits a test makes.
enum class TChange { Type, TypeTwice, Insert, Delete, Replace, ReplaceThenAppend, SetText, Select };

// Delivers what is posted, the news the box has to tell among it.
void Settle()
{
    // Runs what is already in the event queue and returns without waiting on a clock. News put off
    // by a timer instead of a posted event would not be delivered by this.
    QCoreApplication::sendPostedEvents();
}

// A screen reader's text boundary with how it is asked: at, before or after
// the offset.
enum class TAsked { At, Before, After };

} // namespace

// QTest keeps table values in QVariant, which needs these declarations for addColumn and QFETCH to
// carry the types. They have to stand outside the unnamed namespace, since the macro specializes a
// template of Qt's.
Q_DECLARE_METATYPE(TChange)
Q_DECLARE_METATYPE(TAsked)
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)

class TMemoAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    // QTest finds these slots by name and runs them in the order declared. A slot whose name ends
    // in _data fills the table for the slot of the same name without it, so the two must be
    // renamed together.
    void DescribesAnEditableMultiLineText();
    void ReadsTheText_data();
    void ReadsTheText();
    void LinesAreTheRowsShown();
    void FindsPiecesOfText_data();
    void FindsPiecesOfText();
    void WordsWalkedOneByOneCoverTheText();
    void AttributesGiveTheBoxsFont_data();
    void AttributesGiveTheBoxsFont();
    void CaretAndSelectionAreTheBoxs();
    void EditsAreOneUndoableStepEach_data();
    void EditsAreOneUndoableStepEach();
    void ChangesReachTheScreenReader_data();
    void ChangesReachTheScreenReader();
    void NothingIsToldWhileNoOneListens();
    void GeometryIsTheBoxs();
    void ScrollsToASubstring();
};

void TMemoAccessibleTest::DescribesAnEditableMultiLineText()
{
    // The text begins with an empty line, so the Value compared below also shows that a leading
    // line break is kept, and given as "\n".
    TShownMemo Memo(QStringLiteral("\n13\n77"));
    Memo.setAccessibleName(QStringLiteral("Facteurs"));
    Memo.setAccessibleDescription(QStringLiteral("Les deux facteurs"));
    QAccessibleInterface* Interface = Memo.Accessible();
    QVERIFY(Interface != nullptr);
    // TShownMemo has no Q_OBJECT, so Qt asks the factories under the class name of a base. The
    // cast shows that the answer was the memo's own interface and not a general one of Qt's for
    // some base widget.
    QVERIFY(dynamic_cast<TMemoAccessible*>(Interface) != nullptr);
    QCOMPARE(Interface->role(), QAccessible::EditableText);
    const QAccessible::State State = Interface->state();
    QVERIFY(State.multiLine);
    QVERIFY(State.editable);
    QVERIFY(State.selectableText);
    QVERIFY(State.focusable);
    QVERIFY(!State.readOnly);
    QCOMPARE(Interface->text(QAccessible::Name), QStringLiteral("Facteurs"));
    QCOMPARE(Interface->text(QAccessible::Description), QStringLiteral("Les deux facteurs"));
    QCOMPARE(Interface->text(QAccessible::Value), QStringLiteral("\n13\n77"));
    QVERIFY(Interface->textInterface() != nullptr);
    QVERIFY(Interface->editableTextInterface() != nullptr);
    // The factory answers for the box's own class only, and for a box only.
    QVERIFY(TAccessible::Factory(QStringLiteral("QAbstractScrollArea"), &Memo) == nullptr);
    // An ordinary widget presented under the memo's class name: the name alone must not be enough,
    // as the interface would then treat another kind of object as a memo.
    QWidget Other;
    QVERIFY(TAccessible::Factory(QStringLiteral("TMemo"), &Other) == nullptr);
}

void TMemoAccessibleTest::ReadsTheText_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Start");
    QTest::addColumn<int>("End");
    QTest::addColumn<QString>("Expected");
    QTest::addColumn<int>("Count");
    QTest::newRow("empty box") << QString() << 0 << 0 << QString() << 0;
    QTest::newRow("whole text") << QStringLiteral("13\n77") << 0 << 5 << QStringLiteral("13\n77") << 5;
    // A line break counts as one character: six letters and two breaks make 8. The range takes in
    // Start and stops before End, so 1 to 7 leaves out "a" at 0 and "f" at 7.
    QTest::newRow("across line breaks") << QStringLiteral("ab\ncd\nef") << 1 << 7 << QStringLiteral("b\ncd\ne") << 8;
    QTest::newRow("up to a line break") << QStringLiteral("ab\ncd") << 0 << 3 << QStringLiteral("ab\n") << 5;
    QTest::newRow("an empty last line") << QStringLiteral("ab\n") << 0 << 3 << QStringLiteral("ab\n") << 3;
    QTest::newRow("past the end, cut") << QStringLiteral("ab\ncd") << 3 << 99 << QStringLiteral("cd") << 5;
    // The start is raised to 0 while the end stays 1, which leaves "a". The length is not kept by
    // moving the range along.
    QTest::newRow("before the start, cut") << QStringLiteral("ab\ncd") << -4 << 1 << QStringLiteral("a") << 5;
    // A range whose end comes before its start reads as empty; its ends are not swapped. A
    // selection is treated otherwise: addSelection(5, 2) selects 2 to 5.
    QTest::newRow("reversed range") << QStringLiteral("abc") << 2 << 1 << QString() << 3;
}

void TMemoAccessibleTest::ReadsTheText()
{
    QFETCH(QString, Text);
    QFETCH(int, Start);
    QFETCH(int, End);
    QFETCH(QString, Expected);
    QFETCH(int, Count);
    TShownMemo Memo(Text);
    QCOMPARE(Memo.TextOf()->characterCount(), Count);
    QCOMPARE(Memo.TextOf()->text(Start, End), Expected);
}

void TMemoAccessibleTest::LinesAreTheRowsShown()
{
    const QString First = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze treize quatorze");
    const QString Whole = First + QStringLiteral("\nfin");
    TShownMemo Memo(Whole, 120);
    QAccessibleTextInterface* Text = Memo.TextOf();

    // The rows, walked forward from the start.
    std::vector<std::pair<int, int>> Spans;
    QStringList Rows;
    int Start = -1;
    int End = -1;
    // Start and End come back as the row's span, with End one past its last character, so the next
    // row is expected to start exactly at End.
    Rows << Text->textAtOffset(0, QAccessible::LineBoundary, &Start, &End);
    Spans.emplace_back(Start, End);
    // Invariant: Rows holds the rows up to End; each step adds the next one.
    for (int Steps = 0; End < Whole.size() && Steps < Whole.size(); ++Steps) {
        // The old Start is passed by value before the call writes the new row's span into the same
        // variables, so each call starts from the row found last.
        Rows << Text->textAfterOffset(Start, QAccessible::LineBoundary, &Start, &End);
        QCOMPARE(Start, Spans.back().second);
        Spans.emplace_back(Start, End);
    }
    // Joined with nothing in between, the rows give the text back. Each space or line break at the
    // end of a row thus belongs to that row, and no character is lost or read twice.
    QCOMPARE(Rows.join(QString()), Whole);
    // Four rows mean at least three for the long line and one for "fin". With fewer, the checks on
    // wrapped rows below would have next to nothing to look at.
    QVERIFY2(Rows.size() >= 4, qPrintable(Rows.join(QLatin1Char('|'))));
    QCOMPARE(Rows.back(), QStringLiteral("fin"));
    QCOMPARE(Rows.at(Rows.size() - 2).back(), QLatin1Char('\n'));

    // Each row of the long line but its last is broken after a word and
    // fits the box.
    const QFontMetrics Metrics(Memo.font());
    const int Room = Memo.viewport()->width();
    // The last two rows are left out: the long line's own last row, which ends in a line break
    // instead of a space, and "fin". Of six rows, 0 to 3 are checked.
    for (int Row = 0; Row + 2 < Rows.size(); ++Row) {
        QVERIFY2(Rows.at(Row).endsWith(QLatin1Char(' ')), qPrintable(Rows.at(Row)));
        // The space at which a row is broken may hang past the edge of the box, so it is cut off
        // before the row is measured.
        QVERIFY2(Metrics.horizontalAdvance(Rows.at(Row).trimmed()) <= Room, qPrintable(Rows.at(Row)));
    }

    // Every offset belongs to its row, and the rows walked backward from the
    // end are the same.
    for (std::size_t Row = 0; Row < Spans.size(); ++Row) {
        // Every offset of a row is asked, its last one included, which is the space or line break.
        // A row's end offset is already the start of the next.
        for (int Offset = Spans[Row].first; Offset < Spans[Row].second; ++Offset) {
            Text->textAtOffset(Offset, QAccessible::LineBoundary, &Start, &End);
            QCOMPARE(std::make_pair(Start, End), Spans[Row]);
        }
    }
    // The end of the text counts as part of the last row, so the row before it is the last but
    // one. That is why the walk starts at Spans.size() - 2; the size is made signed first, so that
    // Row can fall below 0 and end the loop.
    Start = static_cast<int>(Whole.size());
    // Invariant: the rows from Row + 1 on were met walking back.
    for (int Row = static_cast<int>(Spans.size()) - 2; Row >= 0; --Row) {
        const QString Before = Text->textBeforeOffset(Start, QAccessible::LineBoundary, &Start, &End);
        QCOMPARE(Before, Rows.at(Row));
        QCOMPARE(std::make_pair(Start, End), Spans[static_cast<std::size_t>(Row)]);
    }
    // There is no row before the first nor after the last: the answer is an empty text, not the
    // nearest row again.
    QCOMPARE(Text->textBeforeOffset(0, QAccessible::LineBoundary, &Start, &End), QString());
    QCOMPARE(Text->textAfterOffset(static_cast<int>(Whole.size()), QAccessible::LineBoundary, &Start, &End), QString());
}

void TMemoAccessibleTest::FindsPiecesOfText_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QAccessible::TextBoundaryType>("Boundary");
    QTest::addColumn<TAsked>("Asked");
    QTest::addColumn<int>("Offset");
    QTest::addColumn<QString>("Expected");
    QTest::addColumn<int>("Start");
    QTest::addColumn<int>("End");
    // Bonjour 0-7, le 8-10, monde 11-16, "." 16, Encore 18-24, une 25-28,
    // phrase 29-35, "." 35, line break 36, Deux 37-41, mots 42-46.
    const QString Text = QStringLiteral("Bonjour le monde. Encore une phrase.\nDeux mots");
    const QString Para1 = QStringLiteral("Bonjour le monde. Encore une phrase.\n");
    // In this table Start and End are the span of the piece found, not of the question, which is
    // Offset alone.
    QTest::newRow("character") << Text << QAccessible::CharBoundary << TAsked::At << 3 << "j" << 3 << 4;
    QTest::newRow("character: the line break") << Text << QAccessible::CharBoundary << TAsked::At << 36 << "\n"
                                               << 36 << 37;
    // 46 is the length of the text and still a valid offset, so the empty answer has the span 46
    // to 46. One further, at 47, the offset is refused and the span is -1 to -1, as a row below
    // shows.
    QTest::newRow("character: none at the end")
        << Text << QAccessible::CharBoundary << TAsked::At << 46 << "" << 46 << 46;
    QTest::newRow("character before the end")
        << Text << QAccessible::CharBoundary << TAsked::Before << 46 << "s" << 45 << 46;
    // Offsets count UTF-16 units, not letters seen: the "e" and its combining accent are two units
    // and one character, so the span is 0 to 2.
    QTest::newRow("character: a combining mark goes with its letter")
        << QStringLiteral("e\u0301t\u00e9") << QAccessible::CharBoundary << TAsked::At << 0 << "e\u0301" << 0 << 2;
    QTest::newRow("word, with the space after it")
        << Text << QAccessible::WordBoundary << TAsked::At << 3 << "Bonjour " << 0 << 8;
    QTest::newRow("word: a space is not a word but the end of the one before")
        << Text << QAccessible::WordBoundary << TAsked::At << 7 << "Bonjour " << 0 << 8;
    // Offset 17 is the space behind the full stop at 16. Both belong to "monde", which starts at
    // 11, so the piece runs from 11 to 18, where "Encore" starts.
    QTest::newRow("word: a full stop and a space go with the word before")
        << Text << QAccessible::WordBoundary << TAsked::At << 17 << "monde. " << 11 << 18;
    QTest::newRow("word before a word") << Text << QAccessible::WordBoundary << TAsked::Before << 9 << "Bonjour " << 0
                                        << 8;
    QTest::newRow("word on the second line")
        << Text << QAccessible::WordBoundary << TAsked::At << 43 << "mots" << 42 << 46;
    QTest::newRow("word after a word: the next word, not the space")
        << Text << QAccessible::WordBoundary << TAsked::After << 3 << "le " << 8 << 11;
    // Offset 37 is the "D" of "Deux", the first character of the second line. The piece before it
    // takes in the full stop at 35 and the break at 36.
    QTest::newRow("word before, across the line break: the last word with the break")
        << Text << QAccessible::WordBoundary << TAsked::Before << 37 << "phrase.\n"
        << 29 << 37;
    // The break at 2 closes the piece "un\n", so the three spaces from 3 to 5 have no word before
    // them on their line. They form a piece with their own break at 6, which ends at 7.
    QTest::newRow("word: a line of spaces is one piece")
        << QStringLiteral("un\n   \nfin") << QAccessible::WordBoundary << TAsked::At << 4 << "   \n"
        << 3 << 7;
    // The last sentence of a paragraph takes the line break with it, as words do, so the pieces of
    // each kind leave no gap between them.
    QTest::newRow("sentence") << Text << QAccessible::SentenceBoundary << TAsked::At << 20 << "Encore une phrase.\n"
                              << 18 << 37;
    QTest::newRow("sentence before") << Text << QAccessible::SentenceBoundary << TAsked::Before << 20
                                     << "Bonjour le monde. " << 0 << 18;
    QTest::newRow("paragraph, with its line break")
        << Text << QAccessible::ParagraphBoundary << TAsked::At << 5 << Para1 << 0 << 37;
    QTest::newRow("paragraph after") << Text << QAccessible::ParagraphBoundary << TAsked::After << 5 << "Deux mots"
                                     << 37 << 46;
    QTest::newRow("no boundary: the whole text")
        << Text << QAccessible::NoBoundary << TAsked::At << 5 << Text << 0 << 46;
    QTest::newRow("offset past the end") << Text << QAccessible::WordBoundary << TAsked::At << 47 << "" << -1 << -1;
    QTest::newRow("negative offset") << Text << QAccessible::LineBoundary << TAsked::Before << -1 << "" << -1 << -1;
    QString Long;
    // Invariant: Long holds Long.size() / 4 words "abc ".
    while (Long.size() < 400000)
        Long += QStringLiteral("abc ");
    // Words start at multiples of 4, so offset 200001 is the "b" of the word at 200000. The whole
    // text is one paragraph of 400000 characters, and the span must still count from the start of
    // the text.
    QTest::newRow("word deep in a long line")
        << Long << QAccessible::WordBoundary << TAsked::At << 200001 << "abc " << 200000 << 200004;
    QTest::newRow("word after, deep in a long line")
        << Long << QAccessible::WordBoundary << TAsked::After << 200001 << "abc " << 200004 << 200008;
}

void TMemoAccessibleTest::FindsPiecesOfText()
{
    QFETCH(QString, Text);
    QFETCH(QAccessible::TextBoundaryType, Boundary);
    QFETCH(TAsked, Asked);
    QFETCH(int, Offset);
    QFETCH(QString, Expected);
    QFETCH(int, Start);
    QFETCH(int, End);
    TShownMemo Memo(Text, 2000);
    QAccessibleTextInterface* Interface = Memo.TextOf();
    // -2 is neither an offset nor the -1 that stands for "no piece", so a call that leaves the
    // span unwritten fails the comparison.
    int FoundStart = -2;
    int FoundEnd = -2;
    QString Found;
    switch (Asked) {
    case TAsked::At:
        Found = Interface->textAtOffset(Offset, Boundary, &FoundStart, &FoundEnd);
        break;
    case TAsked::Before:
        Found = Interface->textBeforeOffset(Offset, Boundary, &FoundStart, &FoundEnd);
        break;
    case TAsked::After:
        Found = Interface->textAfterOffset(Offset, Boundary, &FoundStart, &FoundEnd);
        break;
    }
    QCOMPARE(Found, Expected);
    QCOMPARE(FoundStart, Start);
    QCOMPARE(FoundEnd, End);
}

void TMemoAccessibleTest::WordsWalkedOneByOneCoverTheText()
{
    const QString Whole = QStringLiteral("Bonjour,  le monde !\n \nDeux  mots.");
    TShownMemo Memo(Whole, 2000);
    QAccessibleTextInterface* Text = Memo.TextOf();
    int Start = -1;
    int End = -1;
    QStringList Words{Text->textAtOffset(0, QAccessible::WordBoundary, &Start, &End)};
    // Invariant: Words holds the pieces up to End, each starting where the
    // one before ends.
    while (End < Whole.size() && Words.size() <= Whole.size()) {
        const int Previous = End;
        Words << Text->textAfterOffset(Start, QAccessible::WordBoundary, &Start, &End);
        QCOMPARE(Start, Previous);
    }
    // The comma and both spaces stay with "Bonjour", giving 0 to 10, and the "!" that stands apart
    // goes with "monde", giving 13 to 21. A line break always ends a piece, so the line holding a
    // single space is one of its own, 21 to 23.
    QCOMPARE(Words.join(QLatin1Char('|')), QStringLiteral("Bonjour,  |le |monde !\n| \n|Deux  |mots."));
}

void TMemoAccessibleTest::AttributesGiveTheBoxsFont_data()
{
    QTest::addColumn<QFont>("Font");
    // True for a font sized in pixels, for which Qt's plain-text box says
    // -1pt: its size is checked against its pixels instead.
    QTest::addColumn<bool>("InPixels");
    QFont Points(QStringLiteral("Liberation Sans"));
    Points.setPointSize(13);
    QFont Pixels(QStringLiteral("Liberation Sans"));
    // Setting a size in pixels leaves the font's point size at -1, which is why this row cannot be
    // compared with Qt's own box as the others are.
    Pixels.setPixelSize(16);
    QTest::newRow("the application's font") << QApplication::font() << false;
    QTest::newRow("a font sized in points") << Points << false;
    QTest::newRow("a font sized in pixels, as the window's") << Pixels << true;
}

void TMemoAccessibleTest::AttributesGiveTheBoxsFont()
{
    QFETCH(QFont, Font);
    QFETCH(bool, InPixels);
    const QString Whole = QStringLiteral("un deux\ntrois");
    TShownMemo Memo(Whole);
    Memo.setFont(Font);
    // The attributes as a map, read as Qt's bridge reads them.
    const auto Read = [](const QString& Attributes) {
        QMap<QString, QString> Map;
        // The attributes are pairs "name:value" parted by semicolons. Just the first colon parts a
        // pair: what follows is taken whole, so a value may hold colons itself.
        for (const QString& Pair : Attributes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Map.insert(Pair.section(QLatin1Char(':'), 0, 0), Pair.section(QLatin1Char(':'), 1));
        return Map;
    };
    int Start = -2;
    int End = -2;
    // 0 is on the first line, 9 on the second, and 13 is the end of the text, which is still a
    // valid offset. The box has one font, so each of them reports the same run, 0 to 13.
    for (const int Offset : {0, 9, static_cast<int>(Whole.size())}) {
        const QMap<QString, QString> Ours = Read(Memo.TextOf()->attributes(Offset, &Start, &End));
        QCOMPARE(std::make_pair(Start, End), std::make_pair(0, static_cast<int>(Whole.size())));
        // QFontInfo gives the family really used, so the comparison also holds where the font
        // asked for is not installed and another stands in for it.
        QCOMPARE(Ours.value(QStringLiteral("font-family")), QLatin1Char('"') + QFontInfo(Font).family() + '"');
        if (InPixels) {
            // Qt's own box says -1pt for a font sized in pixels.
            const qreal Points = Font.pixelSize() * 72.0 / Memo.logicalDpiY();
            // A point is 1/72 inch, so at 96 dots per inch 16 pixels would make 16 * 72 / 96 = 12,
            // written "12pt". The box's own resolution is used, and three digits are kept.
            QCOMPARE(Ours.value(QStringLiteral("font-size")), QString::number(Points, 'g', 3) + "pt");
        } else {
            QPlainTextEdit Plain(Whole);
            Plain.setFont(Font);
            Plain.document()->setDefaultFont(Font);
            QAccessibleInterface* Reference = QAccessible::queryAccessibleInterface(&Plain);
            // Start and End are used again just to satisfy the call: their check for this round is
            // already done, and the next call on the memo writes them anew.
            const QMap<QString, QString> Qts = Read(Reference->textInterface()->attributes(1, &Start, &End));
            QCOMPARE(Ours.value(QStringLiteral("font-size")), Qts.value(QStringLiteral("font-size")));
        }
    }
    // An offset out of range gives no attributes and the span -1 to -1, as it does when pieces of
    // text are asked for.
    QCOMPARE(Memo.TextOf()->attributes(-1, &Start, &End), QString());
    QCOMPARE(std::make_pair(Start, End), std::make_pair(-1, -1));
}

void TMemoAccessibleTest::CaretAndSelectionAreTheBoxs()
{
    TShownMemo Memo(QStringLiteral("13\n77\n"));
    QAccessibleTextInterface* Text = Memo.TextOf();
    int Start = -1;
    int End = -1;

    QTextCursor Cursor = Memo.TextCursor();
    Cursor.setPosition(4);
    Memo.SetTextCursor(Cursor);
    QCOMPARE(Text->cursorPosition(), 4);
    QCOMPARE(Text->selectionCount(), 0);
    // Asked for a selection when there is none, the interface answers 0 to 0 and not the caret's
    // place, so selectionCount() has to be looked at first.
    Text->selection(0, &Start, &End);
    QCOMPARE(std::make_pair(Start, End), std::make_pair(0, 0));

    Text->setCursorPosition(1);
    QCOMPARE(Memo.TextCursor().position(), 1);
    QVERIFY(!Memo.TextCursor().hasSelection());

    Text->setSelection(0, 1, 4);
    QCOMPARE(Memo.TextCursor().selectionStart(), 1);
    QCOMPARE(Memo.TextCursor().selectionEnd(), 4);
    QCOMPARE(Text->cursorPosition(), 4);
    QCOMPARE(Text->selectionCount(), 1);
    Text->selection(0, &Start, &End);
    QCOMPARE(std::make_pair(Start, End), std::make_pair(1, 4));

    // The box has one selection: a second one takes its place.
    Text->addSelection(5, 2);
    QCOMPARE(Text->selectionCount(), 1);
    // The selection was added from 5 back to 2. Its ends are told in text order, 2 and 5, while
    // the caret stays where the selection was drawn to, at 2.
    Text->selection(0, &Start, &End);
    QCOMPARE(std::make_pair(Start, End), std::make_pair(2, 5));
    QCOMPARE(Text->cursorPosition(), 2);

    Text->removeSelection(0);
    QCOMPARE(Text->selectionCount(), 0);
    QCOMPARE(Memo.TextCursor().position(), 2);

    // The text has 6 characters, so a position past them is cut to 6, behind the final line break.
    Text->setCursorPosition(99);
    QCOMPARE(Memo.TextCursor().position(), 6);
}

void TMemoAccessibleTest::EditsAreOneUndoableStepEach_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<TChange>("Edit");
    QTest::addColumn<int>("Start");
    QTest::addColumn<int>("End");
    QTest::addColumn<QString>("Inserted");
    QTest::addColumn<QString>("Expected");
    // Two characters typed at the caret, one before the edit and one after
    // it, or none.
    QTest::addColumn<QString>("Around");
    // For an insertion Start and End are the same. End matters even so, because the test expects
    // the caret there once the edit is undone.
    QTest::newRow("insert a line break") << "1377" << TChange::Insert << 2 << 2 << "\n"
                                         << "13\n77"
                                         << "";
    QTest::newRow("insert lines at the end") << "13" << TChange::Insert << 2 << 2 << "\n77\n"
                                             << "13\n77\n"
                                             << "";
    // Positions 1 to 3 go, that is "3", the break and the first "7", which joins what is left of
    // the two lines into "17".
    QTest::newRow("delete across a line break") << "13\n77" << TChange::Delete << 1 << 4 << ""
                                                << "17"
                                                << "";
    QTest::newRow("delete past the end, cut") << "13\n77" << TChange::Delete << 3 << 99 << ""
                                              << "13\n"
                                              << "";
    QTest::newRow("replace a line") << "13\n77" << TChange::Replace << 3 << 5 << "91"
                                    << "13\n91"
                                    << "";
    QTest::newRow("replace across lines") << "1\n2\n3" << TChange::Replace << 1 << 3 << "-"
                                          << "1-\n3"
                                          << "";
    // A screen reader's insertion between two typed keys is a step of its
    // own: the key after it is not undone along with it.
    QTest::newRow("insert between typed keys") << "un deux" << TChange::Insert << 8 << 8 << "X"
                                               << "abun deuxX"
                                               << "ab";
}

void TMemoAccessibleTest::EditsAreOneUndoableStepEach()
{
    QFETCH(QString, Text);
    QFETCH(TChange, Edit);
    QFETCH(int, Start);
    QFETCH(int, End);
    QFETCH(QString, Inserted);
    QFETCH(QString, Expected);
    QFETCH(QString, Around);
    TShownMemo Memo(Text);
    QAccessibleEditableTextInterface* Edits = Memo.EditsOf();
    QTest::keyClicks(&Memo, Around.left(1));
    // Taken after the first key, so undoing the edit must lead back to a text that still holds
    // that key.
    const QString Before = Memo.Text();
    switch (Edit) {
    case TChange::Insert:
        Edits->insertText(Start, Inserted);
        break;
    case TChange::Delete:
        Edits->deleteText(Start, End);
        break;
    // Stands for TChange::Replace, the one other edit in the table. A new kind of edit added there
    // would end up here as a replacement.
    default:
        Edits->replaceText(Start, End, Inserted);
        break;
    }
    const QString Edited = Memo.Text();
    QTest::keyClicks(&Memo, Around.mid(1));
    QCOMPARE(Memo.Text(), Expected);
    QCOMPARE(Memo.TextOf()->text(0, Memo.TextOf()->characterCount()), Expected);
    // The key typed after the edit is a step of its own.
    if (!Around.isEmpty()) {
        Memo.Undo();
        QCOMPARE(Memo.Text(), Edited);
    }
    // One undo takes the edit back whole and puts the caret behind what it
    // gives back; setting the text emptied the history before the keys.
    Memo.Undo();
    QCOMPARE(Memo.Text(), Before);
    // For "delete past the end" End is 99 and the text given back has 5 characters, so the caret
    // is expected at 5. The type is named for std::min because size() need not be an int.
    QCOMPARE(Memo.TextCursor().position(), std::min<int>(End, Before.size()));
    // With typed keys the history holds three steps, "a", the edit and "b", and this third undo
    // takes back the "a". Without them the one undo above has already emptied it.
    if (!Around.isEmpty()) {
        Memo.Undo();
        QCOMPARE(Memo.Text(), Text);
    }
    QVERIFY(!Memo.Document()->isUndoAvailable());
}

void TMemoAccessibleTest::ChangesReachTheScreenReader_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Anchor");
    QTest::addColumn<int>("Caret");
    QTest::addColumn<TChange>("Edit");
    QTest::addColumn<int>("Start");
    QTest::addColumn<int>("End");
    QTest::addColumn<QString>("Inserted");
    QTest::addColumn<QStringList>("Told");
    QTest::newRow("typed at the caret: the text, then the caret")
        << "13\n"
        << 3 << 3 << TChange::Type << 0 << 0 << "77" << QStringList{"insert 3 \"77\"", "caret 5"};
    // The news of one turn of the event loop is joined: two insertions that touch become one at 3,
    // and the caret is told once, at its final place 3 + 4 = 7.
    QTest::newRow("typed twice in one step: one insertion")
        << "13\n"
        << 3 << 3 << TChange::TypeTwice << 0 << 0 << "77" << QStringList{"insert 3 \"7777\"", "caret 7"};
    // The replacement at 0 to 2 and the insertion at 5 do not touch, so they stay two pieces of
    // news. The caret at 3 is moved by neither, the replacement being as long as what it replaces,
    // and so no caret news follows.
    QTest::newRow("two edits in one step, in their order")
        << "13\n77" << 3 << 3 << TChange::ReplaceThenAppend << 0 << 2 << "91"
        << QStringList{"update 0 \"  \" \"91\"", "insert 5 \"91\""};
    QTest::newRow("inserted by a screen reader, before the caret")
        << "13\n77" << 5 << 5 << TChange::Insert << 0 << 0 << "\n"
        << QStringList{"insert 0 \"\n\"", "caret 6"};
    QTest::newRow("inserted after the caret: the caret stays")
        << "13\n77" << 0 << 0 << TChange::Insert << 5 << 5 << "1" << QStringList{"insert 5 \"1\""};
    // Only the length of the removed text is told truly: the three spaces stand for "3", the break
    // and "7".
    QTest::newRow("removed: as many spaces")
        << "13\n77" << 0 << 0 << TChange::Delete << 1 << 4 << "" << QStringList{"remove 1 \"   \""};
    QTest::newRow("replaced") << "13\n77" << 0 << 0 << TChange::Replace << 3 << 5 << "91"
                              << QStringList{"update 3 \"  \" \"91\""};
    // Setting the text leaves the caret at 0, where it already was, so no caret news is expected.
    // In the row that empties the box it goes from 2 to 0, and is told.
    QTest::newRow("the whole text set") << "13\n77" << 0 << 0 << TChange::SetText << 0 << 0 << "\n1\n1001"
                                        << QStringList{"update 0 \"     \" \"\n1\n1001\""};
    QTest::newRow("text set into an empty box")
        << "" << 0 << 0 << TChange::SetText << 0 << 0 << "13" << QStringList{"insert 0 \"13\""};
    QTest::newRow("the whole text emptied")
        << "13\n77" << 2 << 2 << TChange::SetText << 0 << 0 << "" << QStringList{"remove 0 \"     \"", "caret 0"};
    QTest::newRow("selected: the caret, then the selection")
        << "13\n77" << 0 << 0 << TChange::Select << 1 << 4 << "" << QStringList{"caret 4", "selection 1 4"};
    QTest::newRow("caret moved, nothing selected: the caret only")
        << "13\n77" << 0 << 0 << TChange::Select << 4 << 4 << "" << QStringList{"caret 4"};
    // The caret is at 4 before and after, so only the selection has changed. An empty selection is
    // told as the caret's place twice, 4 and 4.
    QTest::newRow("selection taken away, the caret kept")
        << "13\n77" << 1 << 4 << TChange::Select << 4 << 4 << "" << QStringList{"selection 4 4"};
    QTest::newRow("selection grown") << "13\n77" << 1 << 4 << TChange::Select << 1 << 5 << ""
                                     << QStringList{"caret 5", "selection 1 5"};
}

void TMemoAccessibleTest::ChangesReachTheScreenReader()
{
    QFETCH(QString, Text);
    QFETCH(int, Anchor);
    QFETCH(int, Caret);
    QFETCH(TChange, Edit);
    QFETCH(int, Start);
    QFETCH(int, End);
    QFETCH(QString, Inserted);
    QFETCH(QStringList, Told);
    TShownMemo Memo(Text);
    QTextCursor Cursor = Memo.TextCursor();
    Cursor.setPosition(Anchor);
    Cursor.setPosition(Caret, QTextCursor::KeepAnchor);
    Memo.SetTextCursor(Cursor);

    // Made after the starting caret and selection are set, so that these are not among the news
    // compared below.
    const TListening Listening(&Memo, true);
    switch (Edit) {
    case TChange::Type:
        Memo.InsertText(Inserted);
        break;
    case TChange::TypeTwice:
        Memo.InsertText(Inserted);
        Memo.InsertText(Inserted);
        break;
    case TChange::ReplaceThenAppend:
        Memo.EditsOf()->replaceText(Start, End, Inserted);
        // The count is read after the replacement, so the second insertion lands at the end of the
        // text as it then is.
        Memo.EditsOf()->insertText(Memo.TextOf()->characterCount(), Inserted);
        break;
    case TChange::Insert:
        Memo.EditsOf()->insertText(Start, Inserted);
        break;
    case TChange::Delete:
        Memo.EditsOf()->deleteText(Start, End);
        break;
    case TChange::Replace:
        Memo.EditsOf()->replaceText(Start, End, Inserted);
        break;
    case TChange::SetText:
        Memo.SetText(Inserted);
        break;
    case TChange::Select:
        Memo.TextOf()->setSelection(0, Start, End);
        break;
    }
    // Told once the program is back in its event loop, not before.
    QCOMPARE(Heard, QStringList());
    Settle();
    // Joined into one string, the two lists are shown whole when they differ, with the order of
    // the news to be seen.
    QCOMPARE(Heard.join(QLatin1Char('|')), Told.join(QLatin1Char('|')));
}

void TMemoAccessibleTest::NothingIsToldWhileNoOneListens()
{
    TShownMemo Memo(QStringLiteral("13\n"));
    {
        // Hear is installed here all the same, so the silence comes from accessibility being off
        // and not from a missing handler. The block ends this object before the next one is made.
        const TListening Listening(&Memo, false);
        Memo.InsertText(QStringLiteral("77"));
        Memo.TextOf()->setSelection(0, 0, 2);
        Settle();
        QCOMPARE(Heard, QStringList());
    }
    // The caret and selection moved meanwhile are the ones a reader
    // starting to listen is told about.
    const TListening Listening(&Memo, true);
    // The same selection as before, 0 to 2, so nothing has changed for the reader. News here would
    // mean that the box still compared with the state from before the silent edits.
    Memo.TextOf()->setSelection(0, 0, 2);
    Settle();
    QCOMPARE(Heard, QStringList());
    // The text has 5 characters by now, so the caret goes to its end. That also drops the
    // selection, which is why two pieces of news follow.
    Memo.TextOf()->setCursorPosition(5);
    Settle();
    QCOMPARE(Heard, (QStringList{"caret 5", "selection 5 5"}));
}

void TMemoAccessibleTest::GeometryIsTheBoxs()
{
    TShownMemo Memo(QStringLiteral("mmmm\nmmmm"), 200);
    // The checks compare positions on the screen, which are settled once the window is up.
    QVERIFY(QTest::qWaitForWindowExposed(&Memo));
    QAccessibleTextInterface* Text = Memo.TextOf();
    const QRect Box(Memo.viewport()->mapToGlobal(QPoint(0, 0)), Memo.viewport()->size());
    QRect Previous;
    for (int Offset = 0; Offset < Text->characterCount(); ++Offset) {
        // Offset 4 is the line break, which has no glyph of its own to measure. Previous keeps the
        // rectangle of offset 3, which offset 5 on the second row is then compared with.
        if (Offset == 4)
            continue;
        const QRect Character = Text->characterRect(Offset);
        QVERIFY2(Box.contains(Character), qPrintable(QStringLiteral("character %1").arg(Offset)));
        // This also makes the point one pixel in from the corner, used below, lie inside the
        // character and not on its neighbour.
        QVERIFY(Character.width() > 2);
        QCOMPARE(Text->offsetAtPoint(Character.center()), Offset);
        QCOMPARE(Text->offsetAtPoint(Character.topLeft() + QPoint(1, 1)), Offset);
        if (Offset == 5)
            QVERIFY(Character.top() > Previous.bottom());
        else if (Offset > 0)
            QCOMPARE(Character.left(), Previous.right() + 1);
        // Characters in a row must touch without gap or overlap. QRect's right() is the last pixel
        // inside, so the next character starts at right() + 1.
        Previous = Character;
    }
    // The end of the text is a place for the caret but holds no character, so its rectangle is the
    // empty QRect().
    QCOMPARE(Text->characterRect(Text->characterCount()), QRect());
    QCOMPARE(Text->offsetAtPoint(Box.bottomRight() + QPoint(5, 5)), -1);
}

void TMemoAccessibleTest::ScrollsToASubstring()
{
    QStringList Lines;
    // Invariant: Lines holds the lines numbered 0 to Lines.size() - 1.
    while (Lines.size() < 20)
        Lines << QStringLiteral("ligne %1").arg(Lines.size());
    TShownMemo Memo(Lines.join(QLatin1Char('\n')));
    QAccessibleTextInterface* Text = Memo.TextOf();
    const int Wanted = static_cast<int>(Memo.Text().indexOf(QStringLiteral("ligne 17")));
    // A character scrolled out of view has an empty rectangle, so this shows that the line is
    // hidden before the scrolling and the checks below mean something.
    QCOMPARE(Text->characterRect(Wanted), QRect());
    Text->scrollToSubstring(Wanted, Wanted + 8);
    // Scrolling to a substring also moves the caret to its start, so it is not a mere change of
    // view.
    QCOMPARE(Text->cursorPosition(), Wanted);
    QVERIFY(!Text->characterRect(Wanted).isEmpty());
    // Wanted + 8 was the end, one past the last character, so + 7 is the "7" that closes the line:
    // the whole substring must be in view.
    QVERIFY(!Text->characterRect(Wanted + 7).isEmpty());
}

int main(int argc, char* argv[])
{
    // The application object has to exist before a widget is made, and it outlives the test object
    // declared after it. The program's own class is used here in place of one made by a QTest
    // macro.
    TApplication Program(argc, argv);
    Program.Initialize();
    TMemoAccessibleTest Test;
    // qExec returns the number of failed tests, so the program ends with 0 when none failed.
    return QTest::qExec(&Test, argc, argv);
}

#include "memoaccessible_test.moc"
