#include "tmessagebox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <algorithm>
#include <cassert>

#include "reporttext.h"

namespace {

// The label's text as a copy from it reads: the plain text of a selection
// turns no-break spaces into spaces and paragraph and line separators into
// line feeds.
QString AsCopied(QString Text)
{
    Text.replace(QChar::Nbsp, QLatin1Char(' '));
    Text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    Text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return Text;
}

} // namespace

TMessageBox::TMessageBox(const QString& Title, const QString& Text, const QString& Details, QWidget* Parent,
                         qsizetype QuoteStart, qsizetype QuoteEnd)
    : QMessageBox(QMessageBox::Critical, Title, QString(), QMessageBox::Ok, Parent)
    , FText(Text)
    , FShown(QChar(0x200E) + WithBreaksInLongWords(WithIsolatedQuote(Text, QuoteStart, QuoteEnd)))
{
    // The left-to-right mark ahead makes the paragraph's direction the
    // sentence's, whatever the quoted text holds (Qt takes a paragraph's
    // direction from its first strong letter, even one in an isolate).
    // FShown is FText with characters added only: each of FText's code
    // units is the first one not matched yet that equals it.
    FGivenAt.reserve(FShown.size());
    qsizetype Given = 0;
    for (const QChar Char : FShown) {
        const bool Shows = Given < FText.size() && FText.at(Given) == Char;
        FGivenAt.append(Shows ? Given++ : -1);
    }
    assert(Given == FText.size());

    setWindowModality(Qt::ApplicationModal);
    setTextFormat(Qt::PlainText);
    setText(FShown);
    // A screen reader reads the text, not its marks.
    if (auto* Label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        Label->setAccessibleName(FText);
    if (!Details.isEmpty())
        setDetailedText(Details);
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &TMessageBox::RemoveBreaks);
}

QString TMessageBox::GivenText() const
{
    return FText;
}

QString TMessageBox::AsGiven(const QString& Copied) const
{
    const auto* Label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (Label != nullptr && Label->hasSelectedText() && AsCopied(Label->selectedText()) == Copied) {
        const qsizetype Start = Label->selectionStart();
        const qsizetype End = std::min(Start + Label->selectedText().size(), FShown.size());
        QString Part;
        for (qsizetype Index = std::max<qsizetype>(Start, 0); Index < End; ++Index)
            if (FGivenAt.at(Index) >= 0)
                Part += FText.at(FGivenAt.at(Index));
        return Part;
    }
    const qsizetype At = Copied.indexOf(FShown);
    if (At >= 0 && FShown != FText)
        return QString(Copied).replace(At, FShown.size(), FText);
    return Copied;
}

void TMessageBox::RemoveBreaks(QClipboard::Mode Mode)
{
    QClipboard* Clipboard = QGuiApplication::clipboard();
    const QString Copied = Clipboard->text(Mode);
    const QString Given = AsGiven(Copied);
    // Setting the text signals a change again, which then finds the copy
    // as given already.
    if (Given != Copied)
        Clipboard->setText(Given, Mode);
}
