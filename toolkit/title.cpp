#include "title.h"

#include <QFileInfo>

QString DeriveTitle(const QString& ExePath)
{
    // The file name up to its first '.'; QFileInfo only splits the string
    // here and never looks at the file system.
    const QString Name = QFileInfo(ExePath).baseName();
    if (Name.isEmpty())
        return Name;
    // The first character is taken whole, surrogate pair included, so that
    // it keeps its case even outside the Basic Multilingual Plane.
    const qsizetype FirstLength = Name.at(0).isHighSurrogate() && Name.size() > 1 ? 2 : 1;
    return Name.left(FirstLength) + Name.mid(FirstLength).toLower();
}
