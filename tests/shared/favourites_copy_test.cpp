// Filing a large file into the favourites on the real file system: the copy runs off the
// window's thread, the window's events are served meanwhile and the status shows progress.
#include "shared/FavouritesSetUp.h"
#include "tests/shared/TestPictures.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(FavouritesCopy, LargeCopiesRunOffTheWindowThreadAndShowProgress)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const QString downloads = TestEnv::makeDir(QStringLiteral("fav-downloads"));
    const FavouritesStore store(root);

    struct Case {
        const char* name;
        qint64 size;
        bool offThread;
    };
    const Case cases[] = {
        {"small.avi", 1024 * 1024, false},
        {"exactly.avi", FavouritesStore::kLargeCopyBytes, false},
        {"large.avi", FavouritesStore::kLargeCopyBytes + 1024 * 1024 + 17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = downloads + QLatin1Char('/') + QLatin1String(c.name);
        QByteArray data(c.size, Qt::Uninitialized);
        for (qint64 i = 0; i < c.size; ++i)
            data[i] = char(i * 7 + i / 4096);
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(data), c.size);
        }
        // Posted before the copy starts: served during it only when the window's loop runs.
        bool served = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&served] { served = true; }, Qt::QueuedConnection);
        QStringList statuses;
        const FileResult r = FavouritesSetUp::fileIntoShowing(store, 3, source, NameClash::Lettered,
                                                              [&](const QString& t) { statuses << t; });
        EXPECT_EQ(r.outcome, FileOutcome::Copied) << r.reason.toStdString();
        EXPECT_EQ(bytesOf(root + QStringLiteral("/3/") + QLatin1String(c.name)), data);
        EXPECT_EQ(served, c.offThread);
        if (c.offThread) {
            ASSERT_FALSE(statuses.isEmpty());
            EXPECT_EQ(statuses.first(), QStringLiteral("Copying 0%"));
            for (const QString& s : statuses)
                EXPECT_TRUE(s.startsWith(QStringLiteral("Copying ")) && s.endsWith(QLatin1Char('%'))) << s.toStdString();
        } else {
            EXPECT_TRUE(statuses.isEmpty());
        }
        QCoreApplication::processEvents();
    }
    // A copy that fails half-way (the file-size limit stands in for a full disk) says why and
    // leaves no part of the file behind.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4 * 1024 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileResult cut = FavouritesSetUp::fileIntoShowing(store, 4, downloads + QStringLiteral("/large.avi"),
                                                            NameClash::Lettered, {});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(cut.outcome, FileOutcome::CopyFailed);
    EXPECT_TRUE(cut.reason.contains(QStringLiteral("large.avi"))) << cut.reason.toStdString();
    EXPECT_EQ(QDir(root + QStringLiteral("/4")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A name that is not valid UTF-8 is tested and copied by its own bytes, small or large (the
// copy the windows run off their thread), beside its U+FFFD lookalike and without it; these
// are the copies of the viewer, the download window and the player alike.
TEST(FavouritesCopy, ANameThatIsNotUtf8IsFiledByItsOwnBytes)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-bytes-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const FavouritesStore store(root);
    const QByteArray oddName("\xff\xfe.avi");
    const QString lookalikeName = QStringLiteral("\uFFFD\uFFFD.avi");
    auto sizeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(LocalNames::encode(path).constData(), &st) == 0 ? qint64(st.st_size) : qint64(-1);
    };
    struct Case {
        const char* name;
        qint64 size;
        bool neighbour;
    };
    const Case cases[] = {
        {"small, beside its lookalike", 1000, true},
        {"small, alone", 1000, false},
        {"large, beside its lookalike", FavouritesStore::kLargeCopyBytes + 4096, true},
        {"large, alone", FavouritesStore::kLargeCopyBytes + 4096, false},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::makeDir(QStringLiteral("fav-bytes-%1").arg(n));
        {
            QFile f(dir + QStringLiteral("/tmp.avi"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(c.size, 'o')), c.size);
        }
        const QString odd = TestPictures::renameToBytes(dir + QStringLiteral("/tmp.avi"), dir, oddName);
        ASSERT_FALSE(odd.isEmpty());
        if (c.neighbour) {
            QFile f(dir + QLatin1Char('/') + lookalikeName);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write("the other file"), 14);
        }
        QStringList statuses;
        const FileResult r = FavouritesSetUp::fileIntoShowing(store, n, odd, NameClash::Lettered,
                                                              [&](const QString& t) { statuses << t; });
        EXPECT_EQ(r.outcome, FileOutcome::Copied) << r.reason.toStdString();
        const QString filed = root + QStringLiteral("/%1/").arg(n) + LocalNames::decode(oddName);
        EXPECT_EQ(r.storedPath, filed);
        EXPECT_EQ(sizeOf(filed), c.size);
        EXPECT_EQ(sizeOf(root + QStringLiteral("/%1/").arg(n) + lookalikeName), -1);
        EXPECT_EQ(statuses.isEmpty(), c.size <= FavouritesStore::kLargeCopyBytes);   // the large copy shows progress
        // The same file again is already there (its own size compared, not the neighbour's).
        EXPECT_EQ(store.fileInto(n, odd).outcome, FileOutcome::AlreadyThere);
        QCoreApplication::processEvents();
        ++n;
    }
}
