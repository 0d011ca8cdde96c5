/*
 * Copies an icon and fills in the sizes it lacks from images in the resource folders.
 */
#include "windowicon.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QList>
#include <QSize>

QIcon WithLargerImages(const QIcon& Icon)
{
    QIcon Result = Icon;
    // Read once before the loop, so two files of the same new size are both added.
    const QList<QSize> Own = Icon.availableSizes();
    const QDir Folder(QString::fromLatin1(WindowIconFolder));
    for (const QFileInfo& Size : Folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QFileInfo& Image : QDir(Size.filePath()).entryInfoList(QDir::Files, QDir::Name))
            if (!Own.contains(QImageReader(Image.filePath()).size()))
                Result.addFile(Image.filePath());
    return Result;
}
