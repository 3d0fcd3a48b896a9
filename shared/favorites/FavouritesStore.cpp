#include "shared/favorites/FavouritesStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kMaxNameBytes = 255;

bool fitsAName(const QString& name) { return name.toUtf8().size() <= kMaxNameBytes; }

// Anything under the name, a folder or a dangling link included, takes it.
bool taken(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

} // namespace

QString FilingTexts::statusFor(const FileResult& r) const
{
    switch (r.outcome) {
    case FileOutcome::Copied: return r.movie ? moviesUpdated : picturesUpdated;
    case FileOutcome::AlreadyThere: return r.noFreeName && !noFreeName.isEmpty() ? noFreeName : alreadyExists;
    default: return {};
    }
}

FavouritesStore::FavouritesStore(const QString& root, const QStringList& categoryValues)
    : m_root(root), m_values(categoryValues)
{
    m_values.resize(kCategories);
}

QString FavouritesStore::rootKey() { return QStringLiteral("Favorites"); }
QString FavouritesStore::categoryKey(int n) { return QStringLiteral("Category%1").arg(n); }
QString FavouritesStore::defaultCaption(int n) { return QStringLiteral("Add To Sorted Favorites #%1").arg(n); }

QVector<FavouriteSlot> FavouritesStore::slotTable() const
{
    QVector<FavouriteSlot> all;
    for (int n = 1; n <= kCategories; ++n)
        all << slot(n);
    return all;
}

FavouriteSlot FavouritesStore::slot(int n) const
{
    if (n < 1 || n > kCategories)
        return {};
    const QString& value = m_values.at(n - 1);
    return {n, value.isEmpty() ? defaultCaption(n) : value, folder(n)};
}

QString FavouritesStore::folder(int n) const
{
    if (!isSetUp() || n < kGeneral || n > kCategories)
        return {};
    return n == kGeneral ? m_root : QDir(m_root).filePath(QString::number(n));
}

bool FavouritesStore::isNamed(int n) const
{
    if (n < 1 || n > kCategories)
        return false;
    const QString& value = m_values.at(n - 1);
    return !value.isEmpty() && value != defaultCaption(n);
}

std::optional<SettingChange> FavouritesStore::rename(int n, const QString& caption)
{
    if (n < 1 || n > kCategories || caption.isEmpty())
        return std::nullopt;
    m_values[n - 1] = caption;
    return SettingChange{categoryKey(n), caption};
}

std::optional<QString> FavouritesStore::bareName(const QString& path)
{
    const QString trimmed = path.trimmed();
    const QString name = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || !fitsAName(name))
        return std::nullopt;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    return name;
}

QString FavouritesStore::letteredName(const QString& bare, QChar letter)
{
    const QString suffix = QLatin1Char('_') + letter;
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? bare + suffix : bare.left(dot) + suffix + bare.mid(dot);
}

bool FavouritesStore::isMovie(const QString& path)
{
    for (const char* mark : {".mpg", ".avi", ".wmv", ".mpeg"})
        if (path.contains(QLatin1String(mark), Qt::CaseSensitive))
            return true;
    return false;
}

FileResult FavouritesStore::plan(int n, const QString& file, NameClash clash) const
{
    FileResult r;
    r.movie = isMovie(file);
    auto end = [&r](FileOutcome outcome, const QString& reason = {}, const QString& path = {}) {
        r.outcome = outcome;
        r.reason = reason;
        r.storedPath = path;
        return r;
    };
    if (!isSetUp())
        return end(FileOutcome::NotSetUp, QStringLiteral("no favourites folder is set"));
    const QString dir = folder(n);
    if (dir.isEmpty())
        return end(FileOutcome::Refused, QStringLiteral("no category %1").arg(n));
    if (file.trimmed().isEmpty())
        return end(FileOutcome::Refused, QStringLiteral("no file"));
    const std::optional<QString> bare = bareName(file);
    if (!bare)
        return end(FileOutcome::Refused, QStringLiteral("the name of %1 cannot be stored").arg(file));
    const QFileInfo source(file);
    if (!source.isFile())
        return end(FileOutcome::CopyFailed, QStringLiteral("%1 is missing").arg(file));
    if (!QFileInfo(dir).isDir())
        return end(FileOutcome::FolderMissing, QStringLiteral("%1 is missing").arg(dir));

    const QString target = QDir(dir).filePath(*bare);
    if (!taken(target))
        return end(FileOutcome::Copied, {}, target);
    const QFileInfo present(target);
    if (clash == NameClash::Refuse || (present.isFile() && present.size() == source.size()))
        return end(FileOutcome::AlreadyThere, {}, target);
    // Lettered names are tested for presence only: any file under one takes it.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QString name = letteredName(*bare, QLatin1Char(letter));
        if (!fitsAName(name))
            return end(FileOutcome::Refused, QStringLiteral("%1 is too long for a lettered name").arg(*bare));
        const QString candidate = QDir(dir).filePath(name);
        if (!taken(candidate))
            return end(FileOutcome::Copied, {}, candidate);
    }
    r.noFreeName = true;
    return end(FileOutcome::AlreadyThere, {}, target);
}

FileResult FavouritesStore::fileInto(int n, const QString& file, NameClash clash) const
{
    FileResult r = plan(n, file, clash);
    if (r.outcome != FileOutcome::Copied)
        return r;
    QFile source(file);
    if (source.copy(r.storedPath)) // never replaces: a name taken meanwhile fails the copy
        return r;
    r.outcome = QFileInfo(folder(n)).isDir() ? FileOutcome::CopyFailed : FileOutcome::FolderMissing;
    r.reason = source.errorString();
    return r;
}

std::optional<SettingChange> FavouritesStore::setUp(const QString& root)
{
    QString path = root;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || !QDir().mkpath(path))
        return std::nullopt;
    for (int n = 1; n <= kCategories; ++n)
        QDir(path).mkdir(QString::number(n)); // one that exists is kept as it is
    return SettingChange{rootKey(), path};
}
