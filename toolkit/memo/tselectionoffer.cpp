#include "tselectionoffer.h"

#include "memotext.h"

TSelectionOffer::TSelectionOffer(const QTextDocument* Document, int Start, int End)
    : FDocument(Document)
    , FStart(Start)
    , FEnd(End)
{
    // Any change, even one outside the range, may have moved the text the
    // positions name: the offer is withdrawn rather than guess.
    connect(Document, &QTextDocument::contentsChanged, this, [this] { FChanged = true; });
}

bool TSelectionOffer::Standing() const
{
    return FDocument && !FChanged;
}

int TSelectionOffer::Builds() const
{
    return FBuilds;
}

QStringList TSelectionOffer::formats() const
{
    return Standing() ? QStringList{QStringLiteral("text/plain")} : QStringList();
}

bool TSelectionOffer::hasFormat(const QString& MimeType) const
{
    return formats().contains(MimeType);
}

QVariant TSelectionOffer::retrieveData(const QString& MimeType, QMetaType Type) const
{
    Q_UNUSED(Type);
    if (MimeType != QLatin1String("text/plain") || !Standing())
        return QVariant();
    if (FBuilds == 0) {
        FText = DocumentText(FDocument, FStart, FEnd);
        ++FBuilds;
    }
    return FText;
}
