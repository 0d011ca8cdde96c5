// Tests of the output box on the offscreen platform: its rows against Qt's
// own layout of whole lines, its painting against Qt's plain-text box, the
// rows it finds for a write, and the keys, the mouse, the clipboard, undo
// and scrolling that it handles itself.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

#include "toolkit/memo/tmemo.h"

namespace {

// The rows Qt's own layout gives each line of Text, laid out whole, in
// Font, wrapped at words in rows Width pixels wide.
QStringList QtRows(const QString& Text, const QFont& Font, qreal Width)
{
    QStringList Rows;
    for (const QString& Line : Text.split(QLatin1Char('\n'))) {
        QTextLayout Layout(Line, Font);
        QTextOption Option;
        Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        Option.setTextDirection(Qt::LeftToRight);
        Layout.setTextOption(Option);
        Layout.beginLayout();
        const qsizetype Before = Rows.size();
        for (QTextLine Row = Layout.createLine(); Row.isValid(); Row = Layout.createLine()) {
            Row.setLineWidth(Width);
            Rows << Line.mid(Row.textStart(), Row.textLength());
        }
        Layout.endLayout();
        if (Rows.size() == Before)
            Rows << QString();
    }
    return Rows;
}

// The rows Memo shows, read through its lines.
QStringList MemoRows(TMemo& Memo)
{
    QStringList Rows;
    const int Count = Memo.Lines().Count();
    for (int Row = 0; Row < Count; ++Row)
        Rows << Memo.Lines().Strings(Row);
    return Rows;
}

// A line of Length digits, with a space after every seventh when Spaced.
QString Digits(int Length, bool Spaced)
{
    QString Line(Length, QLatin1Char('7'));
    if (Spaced) {
        for (int Index = 7; Index < Length; Index += 8)
            Line[Index] = QLatin1Char(' ');
    }
    return Line;
}

// The two rows of "un deux ... douze" and "fin" that most tests use, in a
// box 145 pixels wide: the first line wraps over several rows.
const QString Words = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze\nfin");

// A box of Width x Height pixels, shown, focused, holding Text.
std::unique_ptr<TMemo> ShownMemo(int Width, int Height, const QString& Text)
{
    auto Memo = std::make_unique<TMemo>();
    Memo->resize(Width, Height);
    Memo->show();
    if (!QTest::qWaitForWindowExposed(Memo.get()))
        return nullptr;
    Memo->activateWindow();
    Memo->setFocus();
    Memo->SetText(Text);
    return Memo;
}

// The caret's position in Memo.
int Caret(const TMemo& Memo)
{
    return Memo.TextCursor().position();
}

// Puts Memo's caret at Position.
void PlaceCaret(TMemo& Memo, int Position)
{
    QTextCursor Cursor = Memo.TextCursor();
    Cursor.setPosition(Position);
    Memo.SetTextCursor(Cursor);
}

// The centre of the caret's rectangle at Position, in Memo's viewport.
QPoint PointAt(TMemo& Memo, int Position)
{
    return Memo.PositionRect(Position).center();
}

} // namespace

class TMemoTest : public QObject {
    Q_OBJECT

private slots:
    void RowsAreThoseOfQtsLayoutOfWholeLines_data();
    void RowsAreThoseOfQtsLayoutOfWholeLines();
    void PaintsAsQtsPlainTextBox_data();
    void PaintsAsQtsPlainTextBox();
    void WritesFindOnlyTheRowsTheyNeed_data();
    void WritesFindOnlyTheRowsTheyNeed();
    void ArrowsMoveByRowsKeepingTheColumn();
    void HomeAndEndStayInTheRow();
    void CharacterKeysTakeWholeCharacters_data();
    void CharacterKeysTakeWholeCharacters();
    void MouseClickPlacesCaretAndDragSelects();
    void DoubleClickSelectsAWord();
    void DroppedTextGoesWhereItIsDropped();
    void ClickOnTheSelectionPlacesTheCaret();
    void FollowsTheCaretOfWritesAndTyping();
    void WheelScrollsRows();
    void CaretBlinksAtTheDesktopsRate();
    void UndoRedoAndClipboard();
    void InputMethodCommitsText();
    void RowsStayRightThroughAStormOfKeys();
};

void TMemoTest::RowsAreThoseOfQtsLayoutOfWholeLines_data()
{
    QTest::addColumn<QString>("Text");
    QString Hyphens;
    QString NoBreakSpaces;
    QString SpaceRuns;
    QString Marks;
    QString Emoji;
    QString RightToLeft;
    // Invariant: each text holds Copy copies of its piece.
    for (int Copy = 0; Copy < 200; ++Copy) {
        Hyphens += QStringLiteral("abcdefgh-");
        NoBreakSpaces += QStringLiteral("12\u00A034 ");
        SpaceRuns += QStringLiteral("a") + QString(Copy % 40, QLatin1Char(' '));
        Marks += QStringLiteral("e\u0301");
        Emoji += QStringLiteral("\U0001F600") + QString(Copy % 7 == 0 ? 1 : 0, QLatin1Char(' '));
        RightToLeft += QStringLiteral("مرحبا بالعالم ");
    }
    QTest::newRow("words") << Words;
    QTest::newRow("an empty text") << QString();
    QTest::newRow("empty lines") << QStringLiteral("\n\nun deux\n\n");
    QTest::newRow("2000 digits between words") << QStringLiteral("un deux ") + Digits(2000, false) + " fin";
    QTest::newRow("5000 digits in words of seven") << Digits(5000, true);
    QTest::newRow("3000 ideographs") << QString(3000, QChar(0x4E2D));
    QTest::newRow("words broken after hyphens") << Hyphens;
    QTest::newRow("no-break spaces") << NoBreakSpaces;
    QTest::newRow("runs of up to 39 spaces") << SpaceRuns;
    QTest::newRow("combining accents") << Marks;
    QTest::newRow("emoji") << Emoji;
    QTest::newRow("right-to-left words") << RightToLeft;
    QTest::newRow("tabs") << QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl");
    QTest::newRow("3000 zero-width spaces") << QString(3000, QChar(0x200B)) + QStringLiteral("fin");
}

void TMemoTest::RowsAreThoseOfQtsLayoutOfWholeLines()
{
    QFETCH(QString, Text);
    // The window's width, and a maximised one's.
    for (const int Width : {145, 900}) {
        TMemo Memo;
        Memo.resize(Width, 100);
        Memo.SetText(Text);
        const QStringList Expected = QtRows(Text, Memo.Rows().Font(), Memo.Rows().Width());
        QCOMPARE(MemoRows(Memo), Expected);
    }
}

void TMemoTest::PaintsAsQtsPlainTextBox_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QSize>("Size");
    const QSize Window(145, 49);
    QTest::newRow("start text") << QStringLiteral("\n \n") << Window;
    QTest::newRow("factors") << QStringLiteral("\n10821\n11409") << Window;
    QTest::newRow("wrapped words, rows below the view") << Words << Window;
    QTest::newRow("wrapped words, all rows") << Words << QSize(145, 120);
    QTest::newRow("digits and words") << QStringLiteral("abc ") + Digits(300, false) + " fin" << QSize(145, 120);
    QTest::newRow("accents, emoji and ideographs")
        << QStringLiteral("e\u0301te\u0301 \U0001F600\U0001F600 \u4E2D\u6587\u4E2D\u6587\u4E2D\u6587\u4E2D\u6587")
        << QSize(145, 120);
    QTest::newRow("tabs and runs of spaces")
        << QStringLiteral("a\tb\tc\td\te\nword   spaces    many     here") << QSize(145, 120);
}

void TMemoTest::PaintsAsQtsPlainTextBox()
{
    QFETCH(QString, Text);
    QFETCH(QSize, Size);
    TMemo Memo;
    QPlainTextEdit Plain;
    Plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QImage Images[2];
    QAbstractScrollArea* Boxes[2] = {&Memo, &Plain};
    Memo.SetText(Text);
    Plain.setPlainText(Text);
    for (int Box = 0; Box < 2; ++Box) {
        Boxes[Box]->resize(Size);
        Boxes[Box]->show();
        QVERIFY(QTest::qWaitForWindowExposed(Boxes[Box]));
        Images[Box] = QImage(Size, QImage::Format_RGB32);
        Boxes[Box]->render(&Images[Box]);
        Boxes[Box]->hide();
    }
    QCOMPARE(Images[0], Images[1]);
}

void TMemoTest::WritesFindOnlyTheRowsTheyNeed_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("LongLine");
    constexpr int Long = 200000;
    QTest::newRow("spaced line as line 0") << Digits(Long, true) + QStringLiteral("\n \n") << 0;
    QTest::newRow("unbroken line as line 0") << Digits(Long, false) + QStringLiteral("\n \n") << 0;
    QTest::newRow("spaced line as line 1") << QStringLiteral("\n") + Digits(Long, true) + QStringLiteral("\n") << 1;
    QTest::newRow("unbroken line as line 1") << QStringLiteral("\n") + Digits(Long, false) + QStringLiteral("\n") << 1;
    QTest::newRow("unbroken line after the rows") << QStringLiteral("\n \n\n") + Digits(Long, false) << 3;
}

void TMemoTest::WritesFindOnlyTheRowsTheyNeed()
{
    QFETCH(QString, Text);
    QFETCH(int, LongLine);
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 49, Text);
    QVERIFY(Memo);
    QCoreApplication::processEvents();
    const QTextBlock Block = Memo->Document()->findBlockByNumber(LongLine);
    const bool AfterTheRows = LongLine == 3;
    if (AfterTheRows)
        Memo->Rows().Count(Block);
    const int FoundBefore = Memo->Rows().Found(Block);
    Memo->Lines().Put(1, QStringLiteral("10821"));
    Memo->Lines().Put(2, QStringLiteral("11409"));
    Memo->viewport()->repaint();
    const int Found = Memo->Rows().Found(Block);
    const int Rows = Memo->Rows().Count(Block);
    QVERIFY2(Rows > 5000, qPrintable(QStringLiteral("rows of the long line: %1").arg(Rows)));
    if (AfterTheRows) {
        // A line the writes did not touch keeps the rows it had.
        QCOMPARE(Found, FoundBefore);
    } else {
        QVERIFY2(Found <= 60, qPrintable(QStringLiteral("rows found for the writes: %1").arg(Found)));
    }
    // The writes went where a box laying the text out whole puts them.
    TMemo Fresh;
    Fresh.resize(Memo->size());
    Fresh.SetText(Text);
    Fresh.Rows().Count(Fresh.Document()->findBlockByNumber(LongLine));
    Fresh.Lines().Put(1, QStringLiteral("10821"));
    Fresh.Lines().Put(2, QStringLiteral("11409"));
    QCOMPARE(Memo->Text(), Fresh.Text());
    QCOMPARE(Memo->Lines().Strings(2).left(5), QStringLiteral("11409"));
}

void TMemoTest::ArrowsMoveByRowsKeepingTheColumn()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, Words);
    QVERIFY(Memo);
    const QStringList Rows = MemoRows(*Memo);
    QVERIFY2(Rows.size() >= 4, qPrintable(Rows.join(QLatin1Char('|'))));
    const int Row1 = static_cast<int>(Rows[0].size());
    const int Row2 = Row1 + static_cast<int>(Rows[1].size());
    // Down from the start goes to the next row's start, not to the next
    // line.
    QTest::keyClick(Memo.get(), Qt::Key_Down);
    QCOMPARE(Caret(*Memo), Row1);
    QTest::keyClick(Memo.get(), Qt::Key_Down);
    QCOMPARE(Caret(*Memo), Row2);
    QTest::keyClick(Memo.get(), Qt::Key_Up);
    QCOMPARE(Caret(*Memo), Row1);
    // Shift+Up selects back to the same column of the row above.
    QTest::keyClick(Memo.get(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(Memo->TextCursor().selectedText(), Rows[0]);
    // On the last row Down stays; on the first Up does.
    QTest::keyClick(Memo.get(), Qt::Key_End, Qt::ControlModifier);
    const int End = static_cast<int>(Words.size());
    QCOMPARE(Caret(*Memo), End);
    QTest::keyClick(Memo.get(), Qt::Key_Down);
    QCOMPARE(Caret(*Memo), End);
    QTest::keyClick(Memo.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_Up);
    QCOMPARE(Caret(*Memo), 0);
    // Page Down moves by the rows shown, down to the last row at most.
    QTest::keyClick(Memo.get(), Qt::Key_PageDown);
    QVERIFY(Caret(*Memo) > Row2);
    QTest::keyClick(Memo.get(), Qt::Key_Right);
    QTest::keyClick(Memo.get(), Qt::Key_Left);
    QVERIFY(Caret(*Memo) > Row2);
}

void TMemoTest::HomeAndEndStayInTheRow()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, Words);
    QVERIFY(Memo);
    const QStringList Rows = MemoRows(*Memo);
    const int Row1 = static_cast<int>(Rows[0].size());
    QVERIFY(Rows[0].endsWith(QLatin1Char(' ')));
    PlaceCaret(*Memo, 2);
    // End stops before the space the row wraps at, so that the caret shows
    // at this row's end and not at the next row's start.
    QTest::keyClick(Memo.get(), Qt::Key_End);
    QCOMPARE(Caret(*Memo), Row1 - 1);
    QTest::keyClick(Memo.get(), Qt::Key_Home);
    QCOMPARE(Caret(*Memo), 0);
    PlaceCaret(*Memo, Row1 + 2);
    QTest::keyClick(Memo.get(), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(Memo->TextCursor().selectedText(), Rows[1].left(2));
    // The last row of a line ends at the line's end.
    PlaceCaret(*Memo, static_cast<int>(Words.size()) - 1);
    QTest::keyClick(Memo.get(), Qt::Key_Home);
    QTest::keyClick(Memo.get(), Qt::Key_End);
    QCOMPARE(Caret(*Memo), static_cast<int>(Words.size()));
}

void TMemoTest::CharacterKeysTakeWholeCharacters_data()
{
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Start");
    QTest::addColumn<Qt::Key>("Key");
    QTest::addColumn<QString>("After");
    QTest::addColumn<int>("Caret");
    // "e" with a combining acute accent, then an emoji (two UTF-16 units).
    const QString Text = QStringLiteral("ae\u0301\U0001F600b\nc");
    QTest::newRow("Right steps over a letter and its accent") << Text << 1 << Qt::Key_Right << Text << 3;
    QTest::newRow("Right steps over an emoji") << Text << 3 << Qt::Key_Right << Text << 5;
    QTest::newRow("Left steps back over an emoji") << Text << 5 << Qt::Key_Left << Text << 3;
    QTest::newRow("Right steps over the line break") << Text << 6 << Qt::Key_Right << Text << 7;
    QTest::newRow("Left at the start stays") << Text << 0 << Qt::Key_Left << Text << 0;
    QTest::newRow("Delete takes the letter with its accent")
        << Text << 1 << Qt::Key_Delete << QStringLiteral("a\U0001F600b\nc") << 1;
    QTest::newRow("Backspace takes the accent alone")
        << Text << 3 << Qt::Key_Backspace << QStringLiteral("ae\U0001F600b\nc") << 2;
    QTest::newRow("Backspace takes a whole emoji")
        << Text << 5 << Qt::Key_Backspace << QStringLiteral("ae\u0301b\nc") << 3;
    QTest::newRow("Backspace joins two lines")
        << Text << 7 << Qt::Key_Backspace << QStringLiteral("ae\u0301\U0001F600bc") << 6;
    QTest::newRow("Delete at the end does nothing") << Text << 8 << Qt::Key_Delete << Text << 8;
}

void TMemoTest::CharacterKeysTakeWholeCharacters()
{
    QFETCH(QString, Text);
    QFETCH(int, Start);
    QFETCH(Qt::Key, Key);
    QFETCH(QString, After);
    QFETCH(int, Caret);
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, Text);
    QVERIFY(Memo);
    PlaceCaret(*Memo, Start);
    QTest::keyClick(Memo.get(), Key);
    QCOMPARE(Memo->Text(), After);
    QCOMPARE(::Caret(*Memo), Caret);
}

void TMemoTest::MouseClickPlacesCaretAndDragSelects()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, Words);
    QVERIFY(Memo);
    const QStringList Rows = MemoRows(*Memo);
    const int Row1 = static_cast<int>(Rows[0].size());
    QWidget* View = Memo->viewport();
    const QPoint Row1Start = PointAt(*Memo, Row1);
    QVERIFY(!Row1Start.isNull());
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, Row1Start);
    QCOMPARE(Caret(*Memo), Row1);
    QCOMPARE(Memo->PositionAt(Row1Start), Row1);
    // Past a row's end the caret goes before the space it wraps at.
    QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, QPoint(View->width() - 2, Row1Start.y()));
    QCOMPARE(Caret(*Memo), Row1 + static_cast<int>(Rows[1].size()) - 1);
    // Pressed at the start and released at the next row's start, the mouse
    // selects the first row.
    QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, PointAt(*Memo, 0));
    QTest::mouseMove(View, Row1Start);
    QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, Row1Start);
    QCOMPARE(Memo->TextCursor().selectedText(), Rows[0]);
    // Shift+click extends the selection.
    QTest::mouseClick(View, Qt::LeftButton, Qt::ShiftModifier, PointAt(*Memo, Row1 + 3));
    QCOMPARE(Memo->TextCursor().selectedText(), Rows[0] + Rows[1].left(3));
}

void TMemoTest::DoubleClickSelectsAWord()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, Words);
    QVERIFY(Memo);
    // Between the "e" and the "u" of "deux".
    const QPoint Inside = PointAt(*Memo, 5);
    QTest::mouseDClick(Memo->viewport(), Qt::LeftButton, Qt::NoModifier, Inside);
    QCOMPARE(Memo->TextCursor().selectedText(), QStringLiteral("deux"));
}

void TMemoTest::DroppedTextGoesWhereItIsDropped()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, QStringLiteral("un deux"));
    QVERIFY(Memo);
    QWidget* View = Memo->viewport();
    const QPoint At = PointAt(*Memo, 3);
    QMimeData Picture;
    Picture.setImageData(QImage(4, 4, QImage::Format_RGB32));
    QDragEnterEvent Refused(At, Qt::CopyAction, &Picture, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View, &Refused);
    QVERIFY(!Refused.isAccepted());
    QMimeData Text;
    Text.setText(QStringLiteral("trois "));
    QDragEnterEvent Enter(At, Qt::CopyAction, &Text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View, &Enter);
    QVERIFY(Enter.isAccepted());
    QDropEvent Drop(At, Qt::CopyAction, &Text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View, &Drop);
    QVERIFY(Drop.isAccepted());
    QCOMPARE(Memo->Text(), QStringLiteral("un trois deux"));
    QCOMPARE(Memo->TextCursor().selectedText(), QStringLiteral("trois "));
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("un deux"));
}

void TMemoTest::ClickOnTheSelectionPlacesTheCaret()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, QStringLiteral("un deux trois"));
    QVERIFY(Memo);
    QTest::keyClick(Memo.get(), Qt::Key_A, Qt::ControlModifier);
    // Pressed on the selection, the mouse keeps it, as it may drag it;
    // released without moving, it places the caret.
    QTest::mousePress(Memo->viewport(), Qt::LeftButton, Qt::NoModifier, PointAt(*Memo, 4));
    QCOMPARE(Memo->TextCursor().selectedText(), QStringLiteral("un deux trois"));
    QTest::mouseRelease(Memo->viewport(), Qt::LeftButton, Qt::NoModifier, PointAt(*Memo, 4));
    QVERIFY(!Memo->TextCursor().hasSelection());
    QCOMPARE(Caret(*Memo), 4);
}

void TMemoTest::FollowsTheCaretOfWritesAndTyping()
{
    QString Text = QStringLiteral("\n \n");
    for (int Line = 0; Line < 10; ++Line)
        Text += QStringLiteral("\nligne %1").arg(Line);
    // Two and a half rows show, as in the window.
    const int RowHeight = QFontMetrics(QApplication::font()).lineSpacing();
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 2 * 2 + 4 + RowHeight * 5 / 2, Text);
    QVERIFY(Memo);
    QVERIFY(!Memo->PositionRect(0).isEmpty());
    QVERIFY(!Memo->PositionRect(1).isEmpty());
    // Only part of row 2 shows: written, it comes into view whole.
    Memo->Lines().Put(2, QStringLiteral("11409"));
    const QRect Written = Memo->PositionRect(Caret(*Memo));
    QVERIFY(!Written.isEmpty());
    QVERIFY(Written.bottom() < Memo->viewport()->height());
    QVERIFY(Memo->PositionRect(0).isEmpty());
    // The caret moved by the program alone leaves the view as it is.
    PlaceCaret(*Memo, static_cast<int>(Text.size()));
    QVERIFY(Memo->PositionRect(Caret(*Memo)).isEmpty());
    // The user types there: the view follows the caret.
    QTest::keyClicks(Memo.get(), QStringLiteral("y"));
    QVERIFY(!Memo->PositionRect(Caret(*Memo)).isEmpty());
    QTest::keyClick(Memo.get(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(!Memo->PositionRect(0).isEmpty());
}

void TMemoTest::WheelScrollsRows()
{
    QString Text;
    for (int Line = 0; Line < 20; ++Line)
        Text += QStringLiteral("ligne %1\n").arg(Line);
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 49, Text);
    QVERIFY(Memo);
    QWidget* View = Memo->viewport();
    const auto Wheel = [View](int Notches) {
        const QPointF At(10, 10);
        QWheelEvent Event(At, View->mapToGlobal(At), QPoint(), QPoint(0, Notches * QWheelEvent::DefaultDeltasPerStep),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(View, &Event);
        return Event.isAccepted();
    };
    // Scrolled up at the top, the box leaves the wheel to the form.
    QVERIFY(!Wheel(1));
    QVERIFY(Wheel(-1));
    QVERIFY(Memo->PositionRect(0).isEmpty());
    // The caret does not move; scrolled back, the first row shows again.
    QCOMPARE(Caret(*Memo), 0);
    QVERIFY(Wheel(1));
    QVERIFY(!Memo->PositionRect(0).isEmpty());
    // Far down, the last row stays in view.
    Wheel(-100);
    QVERIFY(!Memo->PositionRect(static_cast<int>(Text.size())).isEmpty());
}

void TMemoTest::CaretBlinksAtTheDesktopsRate()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, QStringLiteral("un deux"));
    QVERIFY(Memo);
    QTRY_VERIFY(Memo->hasFocus());
    QStyleHints* Hints = QGuiApplication::styleHints();
    const int Platform = Hints->cursorFlashTime();
    const QRect Caret = Memo->PositionRect(0);
    const auto CaretLit = [&Memo, &Caret] {
        const QImage Picture = Memo->viewport()->grab(Caret).toImage();
        return Picture.pixelColor(0, Caret.height() / 2) == Memo->palette().color(QPalette::Text);
    };
    // Without blinking the caret stays lit, longer than the desktop's
    // blink would have left it; with a blink rate it goes out in time.
    Hints->setCursorFlashTime(0);
    // Invariant: the caret was lit at each look so far.
    for (int Look = 0; Look < 12; ++Look) {
        QTest::qWait(std::max(Platform, 200) / 10);
        QVERIFY2(CaretLit(), qPrintable(QStringLiteral("look %1").arg(Look)));
    }
    Hints->setCursorFlashTime(100);
    QTRY_VERIFY_WITH_TIMEOUT(!CaretLit(), 5000);
    Hints->setCursorFlashTime(Platform);
}

void TMemoTest::UndoRedoAndClipboard()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, QStringLiteral("\n \n"));
    QVERIFY(Memo);
    PlaceCaret(*Memo, 1);
    QTest::keyClicks(Memo.get(), QStringLiteral("ab"));
    QCOMPARE(Memo->Text(), QStringLiteral("\nab \n"));
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("\n \n"));
    QTest::keyClick(Memo.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("\nab \n"));
    // Copied whole, the text reads with its line breaks.
    QTest::keyClick(Memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\nab \n"));
    QTest::keyClick(Memo.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("\nab \n\nab \n"));
    QCOMPARE(Memo->Document()->blockCount(), 5);
    // Cut takes the selection out; Backspace and Delete take a character.
    QTest::keyClick(Memo.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Memo.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(Memo.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Memo->Text(), QStringLiteral("ab \n\nab \n"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("\n"));
    QTest::keyClick(Memo.get(), Qt::Key_Delete);
    QTest::keyClick(Memo.get(), Qt::Key_Right);
    QTest::keyClick(Memo.get(), Qt::Key_Backspace);
    QCOMPARE(Memo->Text(), QStringLiteral(" \n\nab \n"));
}

void TMemoTest::InputMethodCommitsText()
{
    const std::unique_ptr<TMemo> Memo = ShownMemo(145, 120, QStringLiteral("\n \n"));
    QVERIFY(Memo);
    PlaceCaret(*Memo, 1);
    QVERIFY(Memo->inputMethodQuery(Qt::ImEnabled).toBool());
    QCOMPARE(Memo->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral(" "));
    QCOMPARE(Memo->inputMethodQuery(Qt::ImCursorPosition).toInt(), 0);
    // Text being composed shows, and is not in the text yet. (Without the
    // focus, no blinking caret changes the picture meanwhile.)
    Memo->clearFocus();
    const QImage Before = Memo->viewport()->grab().toImage();
    QInputMethodEvent Compose(QStringLiteral("e"), {});
    QCoreApplication::sendEvent(Memo.get(), &Compose);
    QCOMPARE(Memo->Text(), QStringLiteral("\n \n"));
    QVERIFY(Memo->viewport()->grab().toImage() != Before);
    Memo->setFocus();
    QInputMethodEvent Commit;
    Commit.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(Memo.get(), &Commit);
    QCOMPARE(Memo->Text(), QStringLiteral("\né \n"));
    QCOMPARE(Memo->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    QVERIFY(!Memo->inputMethodQuery(Qt::ImCursorRectangle).toRect().isEmpty());
}

void TMemoTest::RowsStayRightThroughAStormOfKeys()
{
    const std::unique_ptr<TMemo> Memo =
        ShownMemo(145, 49, Words + QStringLiteral("\n") + Digits(3000, false) + QStringLiteral("\n \n"));
    QVERIFY(Memo);
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } Keys[] = {
        {Qt::Key_7, Qt::NoModifier},          {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_E, Qt::NoModifier},          {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier},  {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier},       {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Up, Qt::NoModifier},         {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Home, Qt::NoModifier},       {Qt::Key_End, Qt::ShiftModifier},
        {Qt::Key_PageDown, Qt::NoModifier},   {Qt::Key_PageUp, Qt::NoModifier},
        {Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},     {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_V, Qt::ControlModifier},
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("un\n") + Digits(200, false));
    // A fixed sequence, the same on every run: a linear congruential
    // generator from a fixed seed.
    quint32 State = 12345;
    // Invariant: after each key the caret and the selection are inside the
    // text, and the box shows its caret's row.
    for (int Press = 0; Press < 1500; ++Press) {
        State = State * 1664525u + 1013904223u;
        const auto& Entry = Keys[(State >> 8) % std::size(Keys)];
        QTest::keyClick(Memo.get(), Entry.Key, Entry.Modifiers);
        const int Count = Memo->Document()->characterCount();
        QVERIFY(Caret(*Memo) >= 0 && Caret(*Memo) < Count);
        QVERIFY(Memo->TextCursor().anchor() >= 0 && Memo->TextCursor().anchor() < Count);
        QVERIFY2(!Memo->PositionRect(Caret(*Memo)).isEmpty(), qPrintable(QStringLiteral("key %1").arg(Press)));
    }
    const QString Text = Memo->Text();
    QCOMPARE(MemoRows(*Memo), QtRows(Text, Memo->Rows().Font(), Memo->Rows().Width()));
}

QTEST_MAIN(TMemoTest)
#include "memo_test.moc"
