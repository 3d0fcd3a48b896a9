/*
 * Lists a folder into show entries and shuffles them. scan() builds on listFiles(), which fixes
 * the order, and adds a name once per picture-type row it matches; shuffle() then permutes such a
 * list in place with a generator the caller passes, for instance the one of processRandom().
 */
#include "engines/show/FolderScan.h"
#include "engines/show/PictureTypes.h"

#include "engines/show/LocalNames.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace FolderScanner {

std::optional<QStringList> listFiles(const QString& folder)
{
    if (folder.isEmpty()) return std::nullopt;
    const QByteArray dirBytes = LocalNames::encode(folder);
    DIR* dir = ::opendir(dirBytes.constData());
    if (!dir) return std::nullopt;
    // Each name is looked up relative to the opened folder, so no full path has to be built.
    const int dirFd = ::dirfd(dir);
    QStringList names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") continue;
        struct stat st {};
        // Only regular files, links followed: a folder, a FIFO, a device, a dangling link or a
        // link loop is no file of the show (a read of it could wait for ever or never succeed).
        if (::fstatat(dirFd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        names << LocalNames::decode(name);
    }
    ::closedir(dir);
    // Names equal but for case, such as a.jpg and A.jpg, are ordered by the exact comparison;
    // std::sort would otherwise leave their order open.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

FolderScan scan(const QString& folder, const std::function<void()>& perFile)
{
    FolderScan out;
    const auto listed = listFiles(folder);
    if (!listed) return out;
    const QStringList& names = *listed;
    out.listed = true;
    for (const QString& name : names) {
        if (perFile) perFile();
        ++out.files;
        const int matches = PictureTypes::matchCount(name);
        // d.gif.jpg is entered twice. Once the cap is reached, entries stop growing, but files and
        // lastPicture still follow the rest of the folder.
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
    // The range includes i itself, so an entry may stay put; leaving it out would make some
    // permutations impossible.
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
