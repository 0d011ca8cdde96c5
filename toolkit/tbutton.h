// A push button with a caption and a click event.
#pragma once

#include <QPushButton>
#include <QString>

#include <functional>

class TButton : public QPushButton {
    Q_OBJECT

public:
    // The handler of a click.
    using TNotifyEvent = std::function<void()>;

    // Creates a button with no caption and no handler. It is never a
    // default button: Enter clicks it only while it has the focus.
    explicit TButton(QWidget* Parent = nullptr);

    // The text on the button.
    QString Caption() const;
    void SetCaption(const QString& Value);

    // The handler run on a click, on Enter or on the space bar while the
    // button has the focus. An empty handler does nothing.
    void SetOnClick(TNotifyEvent Handler);

    // Sets as handler the method Handler of Receiver, which must outlive
    // the button.
    template <class TReceiver> void SetOnClick(TReceiver* Receiver, void (TReceiver::*Handler)())
    {
        SetOnClick([Receiver, Handler] { (Receiver->*Handler)(); });
    }

    // Runs the handler. An exception that leaves it goes to the
    // application's report and goes no further.
    void Click();

protected:
    // Enter and Return click the button; Right and Down move the focus to
    // the next control in tab order, Left and Up to the previous one,
    // wrapping around. Other keys as for any push button (Space clicks).
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TNotifyEvent FOnClick;
};
