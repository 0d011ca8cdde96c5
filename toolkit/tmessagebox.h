// The message box of an error's report.
#pragma once

#include <QClipboard>
#include <QMessageBox>
#include <QString>

class QWidget;

class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    // Creates an application-modal box captioned Title, with a critical
    // icon, one OK button (default and escape button) and Text as plain
    // text. Its label wraps Text at word boundaries only, so Text's long
    // runs get zero-width spaces to break at (WithBreaksInLongWords):
    // every line stays inside the box. Details, when not empty, are
    // offered under the details button. While the box lives, a text
    // copied from it (its label's text can be selected and copied) reaches
    // the clipboard without zero-width spaces.
    explicit TMessageBox(const QString& Title, const QString& Text, const QString& Details, QWidget* Parent = nullptr);

private:
    // Takes the zero-width spaces out of the text on the clipboard or
    // selection Mode, when it has any.
    void RemoveBreaks(QClipboard::Mode Mode);
};
