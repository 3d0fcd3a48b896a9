#include "shared/favorites/FavouritesStore.h"
#include "engines/files/SystemFacts.h"
#include "engines/files/PartFile.h"
#include "engines/show/LocalNames.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxNameBytes = 255;

// Every name goes to the file system as its own bytes (LocalNames): a name that is not valid
// UTF-8 must never be looked up as the U+FFFD lookalike Qt's own conversion would make of it.
QByteArray native(const QString& path) { return LocalNames::encode(path); }

bool fitsAName(const QString& name) { return native(name).size() <= kMaxNameBytes; }

// What is under `path`, links followed (`follow`) or not; nullopt when nothing is.
std::optional<struct stat> statOf(const QString& path, bool follow = true)
{
    struct stat st {};
    const QByteArray p = native(path);
    if ((follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) != 0)
        return std::nullopt;
    return st;
}

bool isDir(const QString& path)
{
    const auto st = statOf(path);
    return st && S_ISDIR(st->st_mode);
}

// How a copy ended: copied when neither cancelled nor failed.
struct CopyEnd {
    bool cancelled = false;
    QString failed;  // the reason, else ""
    qint64 copied = 0;  // bytes
};

// Copies `source` piece by piece into `part`, a part file in the folder of `target` (named in the
// reasons). A copy that fails or is cancelled leaves the part to go with its object.
CopyEnd copyInto(PartFile& part, const QString& source, const QString& target,
                 const FavouritesStore::CopyProgress& progress)
{
    constexpr qint64 kPiece = 1024 * 1024;
    const int in = ::open(native(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return {false, QStringLiteral("%1 cannot be read: %2").arg(source, systemReason(errno))};
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return {false, QStringLiteral("%1 is not a file").arg(source)};
    }
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 done = 0;
    CopyEnd end;
    for (;;) {
        const ssize_t n = ::read(in, piece.data(), size_t(kPiece));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            end.failed = QStringLiteral("%1 cannot be read: %2").arg(source, systemReason(errno));
            break;
        }
        if (n == 0)
            break;
        for (ssize_t at = 0; at < n && end.failed.isEmpty();) {
            const ssize_t w = ::write(part.fd(), piece.constData() + at, size_t(n - at));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                end.failed = QStringLiteral("%1 cannot be written: %2").arg(target, systemReason(errno));
            else
                at += w;
        }
        if (!end.failed.isEmpty())
            break;
        done += n;
        end.copied = done;
        if (progress && !progress(done, qMax<qint64>(done, st.st_size))) {
            end.cancelled = true;
            break;
        }
    }
    ::close(in);
    return end;
}

// Anything under the name, a folder or a dangling link included, takes it.
bool taken(const QString& path) { return statOf(path, false).has_value(); }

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
    : m_root(usableRoot(root)), m_values(categoryValues)
{
    m_values.resize(kCategories);
}

QString FavouritesStore::usableRoot(const QString& stored)
{
    return QDir::isAbsolutePath(stored) ? stored : QString();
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

std::optional<qint64> FavouritesStore::regularFileSize(const QString& path)
{
    const auto st = statOf(path);
    if (!st || !S_ISREG(st->st_mode))
        return std::nullopt;
    return qint64(st->st_size);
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
    const std::optional<qint64> size = regularFileSize(file);
    if (!size)
        return end(FileOutcome::CopyFailed, QStringLiteral("%1 is missing").arg(file));
    if (!isDir(dir))
        return end(FileOutcome::FolderMissing, QStringLiteral("%1 is missing").arg(dir));

    const QString target = QDir(dir).filePath(*bare);
    if (!taken(target))
        return end(FileOutcome::Copied, {}, target);
    if (clash == NameClash::Refuse || regularFileSize(target) == size)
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

FileResult FavouritesStore::fileInto(int n, const QString& file, NameClash clash, const CopyProgress& progress) const
{
    FileResult r = plan(n, file, clash);
    if (r.outcome != FileOutcome::Copied)
        return r;
    const auto failed = [&](const QString& reason) {
        r.outcome = isDir(folder(n)) ? FileOutcome::CopyFailed : FileOutcome::FolderMissing;
        r.reason = reason;
        return r;
    };
    const auto cancelled = [&] {
        r.outcome = FileOutcome::Cancelled;
        r.reason = QStringLiteral("cancelled");
        return r;
    };
    // The copy is written to a part file and put under its name only when whole, never over
    // anything there: a copy that fails, is cancelled or whose program is ended outright leaves
    // nothing under the name, and a part file a run left goes at the next copy into the folder.
    const QByteArray dir = native(folder(n));
    PartFile::sweepStale(dir);
    PartFile part(dir, PartFile::ordinaryMode());
    if (!part.ok())
        return failed(QStringLiteral("%1 cannot be made: %2").arg(r.storedPath, systemReason(part.error())));
    const CopyEnd end = copyInto(part, file, r.storedPath, progress);
    if (end.cancelled)
        return cancelled();
    if (!end.failed.isEmpty())
        return failed(end.failed);
    // A put may wait for the folder's lock: the copy can still be stopped meanwhile.
    const PartFile::StillWanted stillWanted = [&] { return !progress || progress(end.copied, end.copied); };
    // A name taken while the copy ran (another program filing the same picture) counts as one
    // taken before it: the plan is made again, and the whole copy goes under the name it gives.
    constexpr int kPlans = 64;
    for (int pass = 1;; ++pass) {
        const int error = part.putInPlace(native(r.storedPath), PartFile::Put::NoReplace, stillWanted);
        if (error == 0)
            return r;
        if (error == ECANCELED)
            return cancelled();
        if (error == EWOULDBLOCK)
            return failed(QStringLiteral("%1 cannot be made: the folder %2 is in use by another program")
                              .arg(r.storedPath, folder(n)));
        if (error != EEXIST || pass == kPlans)
            return failed(QStringLiteral("%1 cannot be made: %2").arg(r.storedPath, systemReason(error)));
        const FileResult again = plan(n, file, clash);
        if (again.outcome != FileOutcome::Copied)
            return again;  // the part file goes with `part`
        r = again;
    }
}

std::optional<SettingChange> FavouritesStore::setUp(const QString& root)
{
    QString path = root;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (usableRoot(path).isEmpty())
        return std::nullopt;
    // By the path's bytes, its missing parents first; one that exists is kept as it is.
    const QByteArray bytes = native(path);
    for (qsizetype cut = bytes.indexOf('/', 1); cut > 0; cut = bytes.indexOf('/', cut + 1))
        ::mkdir(bytes.left(cut).constData(), 0777);
    ::mkdir(bytes.constData(), 0777);
    if (!isDir(path))
        return std::nullopt;
    for (int n = 1; n <= kCategories; ++n)
        ::mkdir(native(FavouritesStore(path).folder(n)).constData(), 0777);
    return SettingChange{rootKey(), path};
}
