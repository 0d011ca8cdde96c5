#include "tmessagebox.h"

#include <QClipboard>
#include <QGuiApplication>

#include "reporttext.h"

namespace {

constexpr QChar ZeroWidthSpace(0x200B);

} // namespace

TMessageBox::TMessageBox(const QString& Title, const QString& Text, const QString& Details, QWidget* Parent)
    : QMessageBox(QMessageBox::Critical, Title, WithBreaksInLongWords(Text), QMessageBox::Ok, Parent)
{
    setWindowModality(Qt::ApplicationModal);
    setTextFormat(Qt::PlainText);
    if (!Details.isEmpty())
        setDetailedText(Details);
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &TMessageBox::RemoveBreaks);
}

void TMessageBox::RemoveBreaks(QClipboard::Mode Mode)
{
    QClipboard* Clipboard = QGuiApplication::clipboard();
    const QString Copied = Clipboard->text(Mode);
    // Setting the text signals a change again, which finds none left.
    if (Copied.contains(ZeroWidthSpace))
        Clipboard->setText(QString(Copied).remove(ZeroWidthSpace), Mode);
}
