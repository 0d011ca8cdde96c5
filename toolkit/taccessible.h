// What a screen reader is told about the program's windows, over AT-SPI on
// Linux. Qt's own description serves every control but the memo, which
// gets ours (TMemoAccessible), and two kinds of window get ours: a form,
// which Qt takes for a plain pane ("filler") and which is a window
// ("frame"), and a message box, an alert, which Qt never calls modal while
// it is. Qt has no way to give the input box AT-SPI's single-line state:
// its bridge sets only the multi-line one, from the boxes that have
// several lines.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

class QObject;
class QWidget;

class TAccessible : public QAccessibleWidget {
public:
    // Describes the window Widget with the role Role: QAccessible::Window
    // for a form, QAccessible::AlertMessage for a message box.
    explicit TAccessible(QWidget* Widget, QAccessible::Role Role);

    // The widget's state, modal included while the window is modal.
    QAccessible::State state() const override;

    // For a message box, as Qt has it: the name is the caption (the text
    // when there is none), the value is the text and the help is the
    // informative text; the text of ours is the one given to it, without
    // the marks and breaks added for its display. Otherwise the widget's
    // texts.
    QString text(QAccessible::Text Kind) const override;

    // Makes Qt ask Factory first, for every object of the program. Call
    // once the application object exists; a second call does nothing.
    static void Install();

    // Our description of Object when Key is its own class name and Object
    // is a form or a message box, or when Key is "TMemo" and Object a
    // memo; nullptr otherwise, which leaves it to Qt.
    static QAccessibleInterface* Factory(const QString& Key, QObject* Object);
};
