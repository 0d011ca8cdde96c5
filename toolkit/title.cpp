#include "title.h"

QString DeriveTitle(const QString& ExePath)
{
    // lastIndexOf gives -1 when there is no '/', so the name starts at 0.
    QString Name = ExePath.mid(ExePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.indexOf(QLatin1Char('.'));
    if (Dot >= 0)
        Name.truncate(Dot);
    if (Name.isEmpty())
        return Name;
    // The first character is taken whole, surrogate pair included, so that
    // it keeps its case even outside the Basic Multilingual Plane.
    const qsizetype FirstLength = Name.at(0).isHighSurrogate() && Name.size() > 1 ? 2 : 1;
    return Name.left(FirstLength) + Name.mid(FirstLength).toLower();
}
