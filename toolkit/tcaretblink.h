// Keeps the caret of a one-line box with a long text from blinking.
//
// While the focused one-line box holds LongText characters or more, its
// caret stays lit without blinking (Qt's "cursor flash time" of 0); it blinks again, at the
// platform's rate, once the text is shorter or the focus has moved on.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

class TEdit;
class QWidget;

class TCaretBlink : public QObject {
    Q_OBJECT

public:
    // From this length on, a text keeps the caret from blinking: at about
    // a quarter of a microsecond per character and two blinks a second,
    // the idle window then costs half a percent of a core or more.
    static constexpr qsizetype LongText = 10000;

    // The flash time for the focused one-line box: 0 (no blinking) for a
    // text of LongText characters or more, PlatformFlashTime otherwise.
    static int FlashTimeFor(int PlatformFlashTime, qsizetype TextLength);

    // Follows the focus from now on, for the application object Parent,
    // which owns it; takes the present flash time as the platform's.
    explicit TCaretBlink(QObject* Parent);

    // Gives the platform's flash time back.
    ~TCaretBlink() override;

    // Creates one TCaretBlink for the running application; a second call
    // does nothing.
    static void Install();

private:
    void FocusChanged(QWidget* Now);
    void Update();

    int FPlatformFlashTime = 0;
    QPointer<TEdit> FFocused;
    QMetaObject::Connection FTextChanged;
};
