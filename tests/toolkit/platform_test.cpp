// What the program tells assistive technology about its windows (through
// the accessibility interfaces that Qt's AT-SPI bridge reads), which of
// Qt's notes it keeps off standard error, and when the caret blinks. On the
// offscreen platform.
#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "support/modalprobe.h"
#include "toolkit/quietnotices.h"
#include "toolkit/tapplication.h"
#include "toolkit/tcaretblink.h"
#include "toolkit/tedit.h"
#include "toolkit/tform.h"

namespace {

// A form of a class of its own, with its own meta object, as the program's
// window is.
class TNamedForm : public TForm {
    Q_OBJECT

public:
    explicit TNamedForm()
    {
        Edit = new TEdit(this);
        Edit->setGeometry(8, 8, 100, 24);
        Button = new QPushButton(this);
        Button->setGeometry(8, 40, 100, 24);
        Loaded();
    }
    TEdit* Edit = nullptr;
    QPushButton* Button = nullptr;
};

// Counts the paint events of the object it filters.
class TPaintCounter : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(Watched, Event);
    }
    int Paints = 0;
};

// A form of a class without a meta object of its own.
class TPlainForm : public TForm {
public:
    explicit TPlainForm() { Loaded(); }
};

// What a screen reader would have been told about a box while it was up.
struct TBoxDescription {
    bool Seen = false;
    QAccessible::Role Role = QAccessible::NoRole;
    bool Modal = false;
    QString Name;
    QString Value;
};

// Once a modal message box is up (within about five seconds), records how
// it describes itself into Seen, which must outlive the box, and clicks
// its OK button.
void DescribeNextBox(TBoxDescription& Seen)
{
    WhenBoxIsUp([&Seen](QMessageBox& Shown) {
        QMessageBox* Box = &Shown;
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Box);
        if (Interface != nullptr) {
            Seen.Seen = true;
            Seen.Role = Interface->role();
            Seen.Modal = Interface->state().modal;
            Seen.Name = Interface->text(QAccessible::Name);
            Seen.Value = Interface->text(QAccessible::Value);
        }
        Box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class TPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void FormsAreWindows();
    void ControlsKeepQtsDescription();
    void ErrorBoxIsAModalAlert();
    void MessageBoxIsModalOnlyWhileModal_data();
    void MessageBoxIsModalOnlyWhileModal();
    void QuietNoticeIsTheRuntimeFolderNoteOnly_data();
    void QuietNoticeIsTheRuntimeFolderNoteOnly();
    void FlashTimeStopsAtLongTexts_data();
    void FlashTimeStopsAtLongTexts();
    void LongTextInFocusedBoxStopsTheBlink();
};

void TPlatformTest::FormsAreWindows()
{
    TNamedForm Named;
    TPlainForm Plain;
    for (TForm* Form : {static_cast<TForm*>(&Named), static_cast<TForm*>(&Plain)}) {
        Form->SetCaption(QStringLiteral("Quadrane"));
        QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Form);
        QVERIFY(Interface != nullptr);
        QCOMPARE(Interface->role(), QAccessible::Window);
        QCOMPARE(Interface->text(QAccessible::Name), QStringLiteral("Quadrane"));
        QVERIFY(!Interface->state().modal);
        QVERIFY(Interface->childCount() > 0);
    }
}

void TPlatformTest::ControlsKeepQtsDescription()
{
    TNamedForm Form;
    QAccessibleInterface* Edit = QAccessible::queryAccessibleInterface(Form.Edit);
    QVERIFY(Edit != nullptr);
    QCOMPARE(Edit->role(), QAccessible::EditableText);
    QVERIFY(Edit->editableTextInterface() != nullptr);
    QVERIFY(!Edit->state().multiLine);
    QAccessibleInterface* Client = QAccessible::queryAccessibleInterface(Form.ClientArea());
    QVERIFY(Client != nullptr);
    QVERIFY(Client->role() != QAccessible::Window);
}

void TPlatformTest::ErrorBoxIsAModalAlert()
{
    TNamedForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    TBoxDescription Seen;
    DescribeNextBox(Seen);
    Application->ShowException(std::runtime_error("'12x' n'est pas une valeur entière correcte"));
    QVERIFY(Seen.Seen);
    QCOMPARE(Seen.Role, QAccessible::AlertMessage);
    QVERIFY(Seen.Modal);
    QCOMPARE(Seen.Name, Application->Title());
    QCOMPARE(Seen.Value, QStringLiteral("'12x' n'est pas une valeur entière correcte."));
}

void TPlatformTest::MessageBoxIsModalOnlyWhileModal_data()
{
    QTest::addColumn<int>("Modality");
    QTest::addColumn<bool>("Modal");
    QTest::newRow("application modal") << static_cast<int>(Qt::ApplicationModal) << true;
    QTest::newRow("window modal") << static_cast<int>(Qt::WindowModal) << true;
    QTest::newRow("not modal") << static_cast<int>(Qt::NonModal) << false;
}

void TPlatformTest::MessageBoxIsModalOnlyWhileModal()
{
    QFETCH(int, Modality);
    QFETCH(bool, Modal);
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("quadrane"), QStringLiteral("Texte"));
    Box.setWindowModality(static_cast<Qt::WindowModality>(Modality));
    Box.show();
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(&Box);
    QVERIFY(Interface != nullptr);
    QCOMPARE(Interface->role(), QAccessible::AlertMessage);
    QCOMPARE(static_cast<bool>(Interface->state().modal), Modal);
    QCOMPARE(Interface->text(QAccessible::Name), QStringLiteral("quadrane"));
    QCOMPARE(Interface->text(QAccessible::Value), QStringLiteral("Texte"));
}

void TPlatformTest::QuietNoticeIsTheRuntimeFolderNoteOnly_data()
{
    QTest::addColumn<QtMsgType>("Type");
    QTest::addColumn<QString>("Text");
    QTest::addColumn<bool>("Quiet");
    const QString Unset = QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-u'");
    QTest::newRow("runtime folder unset, as Qt warns") << QtWarningMsg << Unset << true;
    QTest::newRow("same text at another level") << QtCriticalMsg << Unset << false;
    QTest::newRow("wrong permissions stay")
        << QtWarningMsg
        << QStringLiteral("QStandardPaths: wrong permissions on runtime directory /tmp/runtime-u, 0755 instead of 0700")
        << false;
    QTest::newRow("not owned stays")
        << QtWarningMsg
        << QStringLiteral(
               "QStandardPaths: runtime directory '/tmp/runtime-u' is not owned by UID 1000, but a directory "
               "permissions 0700 owned by UID 0 GID 0")
        << false;
    QTest::newRow("the same words inside another message")
        << QtWarningMsg << QStringLiteral("note: QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/x'") << false;
    QTest::newRow("any other warning") << QtWarningMsg << QStringLiteral("This plugin does not support raise()")
                                       << false;
}

void TPlatformTest::QuietNoticeIsTheRuntimeFolderNoteOnly()
{
    QFETCH(QtMsgType, Type);
    QFETCH(QString, Text);
    QFETCH(bool, Quiet);
    QCOMPARE(IsQuietNotice(Type, Text), Quiet);
}

void TPlatformTest::FlashTimeStopsAtLongTexts_data()
{
    QTest::addColumn<int>("Platform");
    QTest::addColumn<qsizetype>("Length");
    QTest::addColumn<int>("FlashTime");
    QTest::newRow("empty box blinks") << 1000 << qsizetype(0) << 1000;
    QTest::newRow("a number blinks") << 1000 << qsizetype(20) << 1000;
    QTest::newRow("just short of long blinks") << 1000 << TCaretBlink::LongText - 1 << 1000;
    QTest::newRow("long text is steady") << 1000 << TCaretBlink::LongText << 0;
    QTest::newRow("a million characters are steady") << 1000 << qsizetype(1000000) << 0;
    QTest::newRow("the platform's rate is kept") << 1200 << qsizetype(9) << 1200;
    QTest::newRow("a platform without blinking stays so") << 0 << qsizetype(9) << 0;
}

void TPlatformTest::FlashTimeStopsAtLongTexts()
{
    QFETCH(int, Platform);
    QFETCH(qsizetype, Length);
    QFETCH(int, FlashTime);
    QCOMPARE(TCaretBlink::FlashTimeFor(Platform, Length), FlashTime);
}

void TPlatformTest::LongTextInFocusedBoxStopsTheBlink()
{
    const int Platform = QGuiApplication::styleHints()->cursorFlashTime();
    QVERIFY2(Platform >= 2, "the platform's caret must blink for this test to show anything");
    TNamedForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowActive(&Form));
    Form.Edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(Form.Edit->hasFocus());

    const QString Long(TCaretBlink::LongText + 5, QLatin1Char('7'));
    Form.Edit->SetText(Long);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    // Idle with the long text: the blinking caret was the only thing that
    // repainted the box, so over several blink periods nothing paints it.
    QTest::qWait(50);
    TPaintCounter Counter;
    Form.Edit->installEventFilter(&Counter);
    QTest::qWait(3 * Platform / 2);
    Form.Edit->removeEventFilter(&Counter);
    QCOMPARE(Counter.Paints, 0);

    Form.Edit->SetText(QStringLiteral("123"));
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), Platform);
    Form.Edit->SetText(Long);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    Form.Button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Form.Button->hasFocus());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), Platform);
    Form.Edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(Form.Edit->hasFocus());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    Form.Edit->SetText(QString());
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), Platform);
}

int main(int argc, char* argv[])
{
    TApplication Program(argc, argv);
    Program.Initialize();
    TPlatformTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "platform_test.moc"
