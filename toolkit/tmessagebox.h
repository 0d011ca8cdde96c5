// The message box of an error's report.
#pragma once

#include <QClipboard>
#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

class TMessageBox : public QMessageBox {
    Q_OBJECT

public:
    // Creates an application-modal box captioned Title, with a critical
    // icon, one OK button (default and escape button) and Text as plain
    // text, laid out left to right (a U+200E mark leads it). Text's part from QuoteStart up to
    // QuoteEnd (0 <= QuoteStart <= QuoteEnd <= Text.size(); empty for
    // none) quotes a text given by the user and is isolated
    // (WithIsolatedQuote): it stays inside its quotes whatever its
    // direction. The label wraps Text at word boundaries only, so Text's
    // long runs get zero-width spaces to break at (WithBreaksInLongWords):
    // every line stays inside the box. Details, when not empty, are
    // offered under the details button, as they are. What a screen reader
    // reads of the text, and a text copied from the box while it lives
    // (its label's text can be selected and copied), is Text itself,
    // without the marks and the zero-width spaces.
    explicit TMessageBox(const QString& Title, const QString& Text, const QString& Details, QWidget* Parent = nullptr,
                         qsizetype QuoteStart = 0, qsizetype QuoteEnd = 0);

    // Text as given to the constructor, without what was added for its
    // display.
    QString GivenText() const;

private:
    // Puts back Text as given in the text on the clipboard or selection
    // Mode, when it was copied from the label.
    void RemoveBreaks(QClipboard::Mode Mode);

    // Copied as it reads with the label's text as given: the label's
    // selection as copied becomes the given characters it shows; the
    // label's whole text inside Copied (a copy of the whole box) becomes
    // Text. Any other text is returned as it is.
    QString AsGiven(const QString& Copied) const;

    QString FText;
    QString FShown;
    // For each code unit of FShown, the index in FText of the one it
    // shows, or -1 for a mark or a zero-width space added for display.
    QList<qsizetype> FGivenAt;
};
