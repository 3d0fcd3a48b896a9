#include "engines/show/FolderScan.h"
#include "engines/show/PictureTypes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace FolderScanner {

FolderScan scan(const QString& folder, const std::function<void()>& perFile)
{
    FolderScan out;
    const QDir dir(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return out;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::IgnoreCase);
    out.listed = true;
    for (const QString& name : names) {
        if (perFile) perFile();
        ++out.files;
        const int matches = PictureTypes::matchCount(name);
        for (int i = 0; i < matches && out.count < kMaxCount; ++i) {
            out.entries << name;
            ++out.count;
        }
        if (matches > 0) out.lastPicture = name;
    }
    return out;
}

void shuffle(QStringList& entries, std::mt19937& random)
{
    for (qsizetype i = entries.size() - 1; i > 0; --i) {
        std::uniform_int_distribution<qsizetype> pick(0, i);
        entries.swapItemsAt(i, pick(random));
    }
}

std::mt19937& processRandom()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}
