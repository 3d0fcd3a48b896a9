// Filing a large file into the favourites on the real file system: the copy runs off the
// window's thread, the window's events are served meanwhile and the status shows progress.
#include "engines/files/PartFile.h"
#include "engines/files/SystemFacts.h"
#include "shared/FavouritesSetUp.h"
#include "tests/shared/TestPictures.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FolderMishap.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray patterned(qint64 size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(i * 7 + i / 4096 + seed);
    return data;
}

void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Everything in a folder, hidden names included, sorted.
QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QStringList partFilesIn(const QString& folder)
{
    QStringList parts;
    for (const QString& name : entriesOf(folder))
        if (PartFile::isPartName(QFile::encodeName(name).constData()))
            parts << name;
    return parts;
}

// One run of tarvek_favourites_tool, read line by line. Run WithoutLocks, every flock(2) of the
// tool fails with ENOLCK (strace injects it), as on an NFS share mounted without its lock service.
class ToolRun {
public:
    enum Locks { WithLocks, WithoutLocks };

    ToolRun(const char* command, const QString& root, int n, const QString& file, Locks locks = WithLocks)
    {
        const QString tool = TestEnv::programDir() + QStringLiteral("/tarvek_favourites_tool");
        const QStringList args{QString::fromLatin1(command), root, QString::number(n), file};
        if (locks == WithoutLocks) {
            m_process.setProgram(OutsidePrograms::path(QStringLiteral("strace")));
            m_process.setArguments(QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                               QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                               QStringLiteral("inject=flock:error=ENOLCK"), tool}
                                   + args);
            m_traced = true;
        } else {
            m_process.setProgram(tool);
            m_process.setArguments(args);
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~ToolRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
    }
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // The next line of output; "" when the tool ended without one (a minute only guards a hang,
    // and fails the test naming the run).
    QString nextLine()
    {
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(60000)) {
                if (m_process.canReadLine())
                    break;
                if (m_process.state() != QProcess::NotRunning)
                    ADD_FAILURE() << "no line from " << what() << " within a minute";
                return QString();
            }
        }
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // To the tool itself, also where strace runs it.
    void send(int signal) { ::kill(m_traced ? tracedTool() : pid_t(m_process.processId()), signal); }
    // Waits for the end (a minute guards a hang); whether it ended by itself with status 0.
    bool endedNormally()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(60000)) {
            ADD_FAILURE() << what() << " did not end within a minute";
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    bool killed()
    {
        if (!m_process.waitForFinished(60000) && m_process.state() != QProcess::NotRunning)
            ADD_FAILURE() << what() << " did not end within a minute of its kill";
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    std::string what() const
    {
        return (m_process.program() + QLatin1Char(' ') + m_process.arguments().join(QLatin1Char(' '))).toStdString();
    }
    // The process strace started: its one child. -1 when there is none.
    pid_t tracedTool() const
    {
        const pid_t strace = pid_t(m_process.processId());
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(strace));
        if (!children.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const pid_t child = pid_t(children.readAll().trimmed().split(' ').value(0).toInt(&ok));
        return ok ? child : -1;
    }

    QProcess m_process;
    bool m_traced = false;
};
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
        // Posted before the copy starts: served during it when the window's loop runs, as it does
        // for a copy that lasts (a small one may end before the loop is needed).
        bool served = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&served] { served = true; }, Qt::QueuedConnection);
        QStringList statuses;
        const FileResult r = FavouritesSetUp::fileIntoShowing(store, 3, source, NameClash::Lettered,
                                                              [&](const QString& t) { statuses << t; });
        EXPECT_EQ(r.outcome, FileOutcome::Copied) << r.reason.toStdString();
        EXPECT_EQ(bytesOf(root + QStringLiteral("/3/") + QLatin1String(c.name)), data);
        if (c.offThread) {
            EXPECT_TRUE(served);
            ASSERT_FALSE(statuses.isEmpty());
            EXPECT_EQ(statuses.first(), QStringLiteral("Copying 0%"));
            for (const QString& s : statuses)
                EXPECT_TRUE(s.startsWith(QStringLiteral("Copying ")) && s.endsWith(QLatin1Char('%'))) << s.toStdString();
        } else {
            EXPECT_TRUE(statuses.isEmpty());
        }
        QCoreApplication::processEvents();
    }
    // A copy that fails half-way (a full folder, or the file-size limit where no folder can be
    // mounted) says why and leaves no part of the file behind, its part file neither.
    {
        const SmallDisk disk(root + QStringLiteral("/4"), 4 * 1024 * 1024);
        const FileResult cut = FavouritesSetUp::fileIntoShowing(store, 4, downloads + QStringLiteral("/large.avi"),
                                                                NameClash::Lettered, {});
        EXPECT_EQ(cut.outcome, FileOutcome::CopyFailed);
        EXPECT_TRUE(cut.reason.contains(QStringLiteral("large.avi"))) << cut.reason.toStdString();
        EXPECT_TRUE(cut.reason.contains(QString::fromLocal8Bit(std::strerror(disk.error())))) << cut.reason.toStdString();
        EXPECT_EQ(entriesOf(root + QStringLiteral("/4")), QStringList{});
    }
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

// A copy ended outright (SIGKILL, a power cut) leaves nothing under the picture's name, only its
// hidden part file, and the next copy into the folder removes that; a part file another running
// copy holds stays. The picture is then filed under its own name, never as name_a beside a cut one.
TEST(FavouritesCopy, AKilledCopyLeavesNothingUnderItsNameAndTheNextCopyRemovesItsPart)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-killed-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const QString downloads = TestEnv::makeDir(QStringLiteral("fav-killed-downloads"));
    const QString big = downloads + QStringLiteral("/big50.jpg"), other = downloads + QStringLiteral("/other.jpg");
    const QByteArray bigData = patterned(3 * 1024 * 1024 + 5, 1), otherData = patterned(2 * 1024 * 1024, 2);
    write(big, bigData);
    write(other, otherData);
    const QString category = root + QStringLiteral("/2");

    auto killed = std::make_unique<ToolRun>("hold", root, 2, big);
    ASSERT_EQ(killed->nextLine(), QStringLiteral("copying"));
    const QStringList killedPart = partFilesIn(category);
    ASSERT_EQ(killedPart.size(), 1);
    EXPECT_EQ(entriesOf(category), killedPart);   // nothing under the picture's name yet
    ToolRun live("hold", root, 2, other);
    ASSERT_EQ(live.nextLine(), QStringLiteral("copying"));
    killed->send(SIGKILL);
    EXPECT_TRUE(killed->killed());
    killed.reset();
    const QStringList bothParts = partFilesIn(category);
    ASSERT_EQ(bothParts.size(), 2);
    QStringList liveParts = bothParts;
    liveParts.removeAll(killedPart.first());
    ASSERT_EQ(liveParts.size(), 1);

    const FavouritesStore store(root);
    const FileResult again = store.fileInto(2, big);
    EXPECT_EQ(again.outcome, FileOutcome::Copied) << again.reason.toStdString();
    EXPECT_EQ(again.storedPath, category + QStringLiteral("/big50.jpg"));
    EXPECT_EQ(bytesOf(category + QStringLiteral("/big50.jpg")), bigData);
    EXPECT_EQ(entriesOf(category), (QStringList{liveParts.first(), QStringLiteral("big50.jpg")}));

    // The copy that held its part goes on to the end and files its picture whole.
    live.send(SIGUSR1);
    EXPECT_EQ(live.nextLine(), QStringLiteral("Copied ") + category + QStringLiteral("/other.jpg"));
    EXPECT_TRUE(live.endedNormally());
    EXPECT_EQ(bytesOf(category + QStringLiteral("/other.jpg")), otherData);
    EXPECT_EQ(entriesOf(category), (QStringList{QStringLiteral("big50.jpg"), QStringLiteral("other.jpg")}));
}

// A name taken while the picture is copied counts as one taken before it: the same picture, filed
// meanwhile by another program, is already there (one copy in the folder, no part file left);
// anything else under the name (another file, a link, a folder) stays as it is, and the picture
// goes under the next free name.
TEST(FavouritesCopy, ANameTakenDuringTheCopyIsNeverReplaced)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-taken-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const QString downloads = TestEnv::makeDir(QStringLiteral("fav-taken-downloads"));
    const QString picture = downloads + QStringLiteral("/pic.jpg");
    const QByteArray pictureData = patterned(2 * 1024 * 1024 + 1, 3);
    write(picture, pictureData);
    const QString mine = downloads + QStringLiteral("/mine.txt");
    write(mine, "the user's own file");

    const struct {
        const char* name;
        std::function<void(const QString& at, int n)> take;
        bool samePicture;
    } takers[] = {
        {"the same picture, filed by another program",
         [&](const QString& at, int n) {
             ToolRun other("copy", root, n, picture);
             EXPECT_EQ(other.nextLine(), QStringLiteral("Copied ") + at);
             EXPECT_TRUE(other.endedNormally());
         },
         true},
        {"another file", [](const QString& at, int) { write(at, "another copy's file"); }, false},
        {"a link", [&mine](const QString& at, int) { ASSERT_TRUE(QFile::link(mine, at)); }, false},
        {"a dangling link", [](const QString& at, int) { ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/x"), at)); }, false},
        {"a folder", [](const QString& at, int) { ASSERT_TRUE(QDir().mkdir(at)); }, false},
    };
    int n = 1;
    for (const auto& t : takers) {
        SCOPED_TRACE(t.name);
        const QString category = root + QStringLiteral("/%1").arg(n);
        const QString target = category + QStringLiteral("/pic.jpg");
        ToolRun run("hold", root, n, picture);
        ASSERT_EQ(run.nextLine(), QStringLiteral("copying"));
        t.take(target, n);
        const QFileInfo before(target);
        const QByteArray there = bytesOf(target);
        run.send(SIGUSR1);
        const QString outcome = run.nextLine();
        EXPECT_TRUE(run.endedNormally());
        if (t.samePicture) {
            EXPECT_TRUE(outcome.startsWith(QStringLiteral("AlreadyThere"))) << outcome.toStdString();
            EXPECT_EQ(entriesOf(category), QStringList{QStringLiteral("pic.jpg")});
        } else {
            EXPECT_EQ(outcome, QStringLiteral("Copied ") + category + QStringLiteral("/pic_a.jpg"));
            EXPECT_EQ(bytesOf(category + QStringLiteral("/pic_a.jpg")), pictureData);
            EXPECT_EQ(entriesOf(category), (QStringList{QStringLiteral("pic.jpg"), QStringLiteral("pic_a.jpg")}));
        }
        const QFileInfo after(target);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.symLinkTarget(), before.symLinkTarget());
        EXPECT_EQ(bytesOf(target), there);
        ++n;
    }
    EXPECT_EQ(bytesOf(mine), QByteArray("the user's own file"));
}

// The same picture filed by two programs at the same moment: one copy is filed, the other finds
// it already there; neither fails, and nothing else is left in the folder.
TEST(FavouritesCopy, TwoProgramsFilingOnePictureAtOnceLeaveOneCopy)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-race-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const QString downloads = TestEnv::makeDir(QStringLiteral("fav-race-downloads"));
    const QString picture = downloads + QStringLiteral("/pic.jpg");
    const QByteArray data = patterned(2 * 1024 * 1024 + 3, 4);
    write(picture, data);
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        // Both hold with the copy under way, then go on together.
        ToolRun first("hold", root, round, picture), second("hold", root, round, picture);
        ASSERT_EQ(first.nextLine(), QStringLiteral("copying"));
        ASSERT_EQ(second.nextLine(), QStringLiteral("copying"));
        first.send(SIGUSR1);
        second.send(SIGUSR1);
        QStringList outcomes{first.nextLine().section(QLatin1Char(' '), 0, 0),
                             second.nextLine().section(QLatin1Char(' '), 0, 0)};
        outcomes.sort();
        EXPECT_EQ(outcomes, (QStringList{QStringLiteral("AlreadyThere"), QStringLiteral("Copied")}));
        EXPECT_TRUE(first.endedNormally());
        EXPECT_TRUE(second.endedNormally());
        const QString category = root + QStringLiteral("/%1").arg(round);
        EXPECT_EQ(entriesOf(category), QStringList{QStringLiteral("pic.jpg")});
        EXPECT_EQ(bytesOf(category + QStringLiteral("/pic.jpg")), data);
    }
}

// The category folder changes while a picture is copied into it: removed, renamed, made
// read-only, or covered by another file system. The picture cannot be put under its name, and the
// filing says so: a folder that is gone is missing (the windows' "Favorites Folder Not Found"),
// any other gives the system's reason (their "Error Copying Favorite"). Nothing is left behind;
// a part file a read-only folder keeps goes at the next copy's sweep.
class FavouritesFolderMishap : public ::testing::TestWithParam<FolderMishap::Kind> {};

TEST_P(FavouritesFolderMishap, TheCopyIsToldAsFailedAndNothingIsLeft)
{
    const QString base = TestEnv::makeDir(QStringLiteral("fav-mishap-%1").arg(int(GetParam())));
    const QString picture = base + QStringLiteral("/pic.jpg");
    write(picture, patterned(2 * 1024 * 1024 + 9, 9));
    const QString root = base + QStringLiteral("/Favourites");
    FolderMishap mishap(GetParam(), root, QStringLiteral("4"));
    if (!mishap.possible())
        GTEST_SKIP() << mishap.whyNot().toStdString();
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    bool happened = false;
    const FileResult r = FavouritesStore(root).fileInto(4, picture, NameClash::Lettered, [&](qint64, qint64) {
        if (!happened)
            happened = mishap.happen();
        return happened;
    });
    ASSERT_TRUE(happened);
    const bool gone = GetParam() == FolderMishap::Kind::Removed || GetParam() == FolderMishap::Kind::Renamed;
    EXPECT_EQ(r.outcome, gone ? FileOutcome::FolderMissing : FileOutcome::CopyFailed) << r.reason.toStdString();
    EXPECT_EQ(r.storedPath, mishap.folder() + QStringLiteral("/pic.jpg"));
    EXPECT_EQ(r.reason, r.storedPath + QStringLiteral(" cannot be made: ") + systemReason(mishap.error()));
    mishap.undo();
    const QStringList left = mishap.leftBehind();
    if (mishap.keepsPart()) {
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(PartFile::isPartName(QFile::encodeName(QFileInfo(left[0]).fileName()).constData()));
        EXPECT_EQ(FavouritesStore(root).fileInto(4, picture).outcome, FileOutcome::Copied);
        EXPECT_EQ(entriesOf(mishap.folder()), QStringList{QStringLiteral("pic.jpg")});
    } else {
        EXPECT_EQ(left, QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, FavouritesFolderMishap, ::testing::ValuesIn(FolderMishap::kAll),
                         [](const auto& info) { return FolderMishap::testName(info.param); });

// A favourite has the mode of any file the program makes: 0666 less the user's umask.
TEST(FavouritesCopy, AFavouriteHasTheModeTheUmaskGives)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-mode-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const QString downloads = TestEnv::makeDir(QStringLiteral("fav-mode-downloads"));
    const FavouritesStore store(root);
    const struct { mode_t mask; mode_t mode; } cases[] = {{077, 0600}, {022, 0644}, {027, 0640}};
    int n = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const QString picture = downloads + QStringLiteral("/pic%1.jpg").arg(n);
        write(picture, patterned(1000, n));
        const mode_t before = ::umask(c.mask);
        const FileResult r = store.fileInto(n, picture);
        ::umask(before);
        ASSERT_EQ(r.outcome, FileOutcome::Copied) << r.reason.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(r.storedPath).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
        ++n;
    }
}

// Favourites on a file system without the rename's flag are filed all the same: exFAT (a memory
// card, through FUSE) has no links either, a bindfs folder has links. The same picture again is
// already there, another of the same name gets the next free name, also when it takes the name
// while a copy runs; no part file stays. Skipped, with the reason, where the machine cannot mount
// such a file system.
class FavouritesOnFuse : public ::testing::TestWithParam<FuseFolder::Kind> {
protected:
    // The file system mounted below a new folder, the favourites set up on it in `root`, and a
    // new `downloads` folder on the test's own file system.
    void SetUp() override
    {
        static int s_count = 0;
        const QString tag = QStringLiteral("%1-%2").arg(int(GetParam())).arg(++s_count);
        fuse = std::make_unique<FuseFolder>(GetParam(), TestEnv::makeDir(QStringLiteral("fav-fuse-") + tag));
        if (!fuse->mounted())
            GTEST_SKIP() << fuse->whyNot().toStdString();
        root = fuse->path() + QStringLiteral("/Favourites");
        ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
        downloads = TestEnv::makeDir(QStringLiteral("fav-fuse-downloads-") + tag);
    }

    std::unique_ptr<FuseFolder> fuse;
    QString root, downloads;
};

TEST_P(FavouritesOnFuse, ThePictureIsFiledWithoutTheRenamesFlag)
{
    const QString picture = downloads + QStringLiteral("/pic.jpg");
    const QString other = downloads + QStringLiteral("/other/pic.jpg");
    QDir().mkpath(downloads + QStringLiteral("/other"));
    const QByteArray pictureData = patterned(2 * 1024 * 1024 + 1, 5), otherData = patterned(1000, 6);
    write(picture, pictureData);
    write(other, otherData);
    const FavouritesStore store(root);
    const QString one = root + QStringLiteral("/1");

    const FileResult first = store.fileInto(1, picture);
    EXPECT_EQ(first.outcome, FileOutcome::Copied) << first.reason.toStdString();
    EXPECT_EQ(first.storedPath, one + QStringLiteral("/pic.jpg"));
    EXPECT_EQ(bytesOf(one + QStringLiteral("/pic.jpg")), pictureData);
    EXPECT_EQ(store.fileInto(1, picture).outcome, FileOutcome::AlreadyThere);
    const FileResult second = store.fileInto(1, other);
    EXPECT_EQ(second.outcome, FileOutcome::Copied) << second.reason.toStdString();
    EXPECT_EQ(second.storedPath, one + QStringLiteral("/pic_a.jpg"));
    EXPECT_EQ(bytesOf(one + QStringLiteral("/pic_a.jpg")), otherData);
    EXPECT_EQ(entriesOf(one), (QStringList{QStringLiteral("pic.jpg"), QStringLiteral("pic_a.jpg")}));

    const QString two = root + QStringLiteral("/2");
    ToolRun run("hold", root, 2, picture);
    ASSERT_EQ(run.nextLine(), QStringLiteral("copying"));
    EXPECT_EQ(store.fileInto(2, other).outcome, FileOutcome::Copied);
    run.send(SIGUSR1);
    EXPECT_EQ(run.nextLine(), QStringLiteral("Copied ") + two + QStringLiteral("/pic_a.jpg"));
    EXPECT_TRUE(run.endedNormally());
    EXPECT_EQ(bytesOf(two + QStringLiteral("/pic.jpg")), otherData);
    EXPECT_EQ(bytesOf(two + QStringLiteral("/pic_a.jpg")), pictureData);
    EXPECT_EQ(entriesOf(two), (QStringList{QStringLiteral("pic.jpg"), QStringLiteral("pic_a.jpg")}));
}

// Two programs filing two different pictures of one name at the same moment: each is told where
// its own picture went, one under the name and one under the next, and both are kept, round
// after round (without the folder's lock the second put replaced the first about once in 20).
TEST_P(FavouritesOnFuse, TwoProgramsFilingTwoPicturesOfOneNameAtOnceKeepBoth)
{
    QDir().mkpath(downloads + QStringLiteral("/a"));
    QDir().mkpath(downloads + QStringLiteral("/b"));
    const QString pictureA = downloads + QStringLiteral("/a/pic.jpg"), pictureB = downloads + QStringLiteral("/b/pic.jpg");
    // Different sizes: the same size would be the same picture, already there.
    const QByteArray dataA = patterned(3000, 7), dataB = patterned(5000, 8);
    write(pictureA, dataA);
    write(pictureB, dataB);
    const QString category = root + QStringLiteral("/4");
    const QString name = category + QStringLiteral("/pic.jpg"), next = category + QStringLiteral("/pic_a.jpg");
    constexpr int kRounds = 100;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        for (const QString& left : entriesOf(category))
            ASSERT_TRUE(QFile::remove(category + QLatin1Char('/') + left));
        // Both hold with their copy under way, then go on together.
        ToolRun a("hold", root, 4, pictureA), b("hold", root, 4, pictureB);
        ASSERT_EQ(a.nextLine(), QStringLiteral("copying"));
        ASSERT_EQ(b.nextLine(), QStringLiteral("copying"));
        a.send(SIGUSR1);
        b.send(SIGUSR1);
        const QString toldA = a.nextLine(), toldB = b.nextLine();
        ASSERT_TRUE(a.endedNormally());
        ASSERT_TRUE(b.endedNormally());
        QStringList told{toldA, toldB};
        told.sort();
        ASSERT_EQ(told, (QStringList{QStringLiteral("Copied ") + name, QStringLiteral("Copied ") + next}));
        ASSERT_EQ(entriesOf(category), (QStringList{QStringLiteral("pic.jpg"), QStringLiteral("pic_a.jpg")}));
        ASSERT_EQ(bytesOf(toldA.mid(7)), dataA);
        ASSERT_EQ(bytesOf(toldB.mid(7)), dataB);
    }
}

// Another program holds the category folder's lock while a picture is filed (the put that looks
// at the name and renames under that lock, as exFAT with neither the rename's flag nor links
// needs). The window's copy waits for the lock a few seconds at most, serving the window's events
// meanwhile, and then fails with a reason that says the folder is in use; nothing is left. A
// quit signal during that wait ends the program at once (before the holder lets go), nothing
// left either. Where links put the picture (bindfs), the lock is not needed and it is filed.
TEST_P(FavouritesOnFuse, AFolderLockHeldByAnotherProgramIsWaitedForWithinABound)
{
    const bool locked = GetParam() == FuseFolder::Kind::ExFat;
    const QString picture = downloads + QStringLiteral("/small.jpg");
    write(picture, patterned(40000, 10));
    const FavouritesStore store(root);
    const QString category = root + QStringLiteral("/4");
    const FolderLockHolder holder(category);
    ASSERT_TRUE(holder.holds()) << holder.whyNot().toStdString();

    // Served only while the window's loop runs, as a repaint is.
    int served = 0;
    QTimer ticks;
    ticks.setInterval(50);
    QObject::connect(&ticks, &QTimer::timeout, [&served] { ++served; });
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    std::optional<HangGuard> guard(std::in_place, "a copy waiting for the folder's lock another program holds");
    const FileResult r = FavouritesSetUp::fileIntoShowing(store, 4, picture, NameClash::Lettered, {});
    guard.reset();
    const qint64 took = clock.elapsed();
    ticks.stop();
    if (locked) {
        EXPECT_EQ(r.outcome, FileOutcome::CopyFailed);
        EXPECT_EQ(r.reason, category + QStringLiteral("/small.jpg cannot be made: the folder ") + category
                                + QStringLiteral(" is in use by another program"));
        EXPECT_GE(took, PartFile::kLockWaitMs) << "given up before the bound";
        EXPECT_GT(served, 0) << "the window's events waited for the copy";
        EXPECT_EQ(entriesOf(category), QStringList());
    } else {
        EXPECT_EQ(r.outcome, FileOutcome::Copied) << r.reason.toStdString();
        EXPECT_EQ(entriesOf(category), QStringList{QStringLiteral("small.jpg")});
        return;
    }

    ToolRun quitting("window", root, 4, picture);
    ASSERT_EQ(quitting.nextLine(), QStringLiteral("waiting"));
    quitting.send(SIGTERM);
    EXPECT_EQ(quitting.nextLine(), QStringLiteral("Cancelled cancelled"));
    EXPECT_TRUE(quitting.endedNormally());
    EXPECT_EQ(entriesOf(category), QStringList());
    EXPECT_TRUE(holder.stillHolds()) << "the quit waited for the holder";
}

// Where the file system keeps no locks (strace makes every flock(2) of the real tool fail with
// ENOLCK, as NFS without its lock service answers), a picture is filed all the same where a
// rename or a link puts it; onto exFAT, whose put needs the folder's lock, it is refused with
// the system's reason. Either way nothing else is left: no empty part files.
TEST_P(FavouritesOnFuse, WithoutLocksAPictureIsFiledOrRefusedWithTheSystemsReason)
{
    const QString picture = downloads + QStringLiteral("/small.jpg");
    write(picture, patterned(40000, 11));
    const QString category = root + QStringLiteral("/6");
    ToolRun run("copy", root, 6, picture, ToolRun::WithoutLocks);
    const QString told = run.nextLine();
    EXPECT_TRUE(run.endedNormally());
    if (GetParam() == FuseFolder::Kind::ExFat) {
        EXPECT_EQ(told, QStringLiteral("CopyFailed ") + category + QStringLiteral("/small.jpg cannot be made: ")
                            + systemReason(ENOLCK));
        EXPECT_EQ(entriesOf(category), QStringList());
    } else {
        EXPECT_EQ(told, QStringLiteral("Copied ") + category + QStringLiteral("/small.jpg"));
        EXPECT_EQ(entriesOf(category), QStringList{QStringLiteral("small.jpg")});
    }
}

// Where one program's locks fail (strace makes every flock(2) of the real tool fail with ENOLCK,
// as an NFS share mounted without its lock service answers on one machine) and another's work,
// the second's sweep leaves the first's part file alone while it is being written: the first copy
// goes on to its end (onto exFAT, whose put needs the folder's lock, it is refused for want of
// it). A part such a run left when it was ended outright stays while it is new, and goes once
// nothing has changed it for hours: exFAT keeps one time for a file, so its change time is set
// back with its modification time.
TEST_P(FavouritesOnFuse, APartWrittenWithoutALockIsSweptOnlyOnceLongQuiet)
{
    const bool exFat = GetParam() == FuseFolder::Kind::ExFat;
    const QString category = root + QStringLiteral("/6");
    const QString big = downloads + QStringLiteral("/big.jpg");
    const QByteArray bigData = patterned(3 * 1024 * 1024 + 5, 12);   // more than one piece of the copy
    write(big, bigData);
    int filed = 0;
    // Another picture filed into the folder by this process, whose locks work: its copy sweeps.
    const auto fileAnother = [&] {
        const QString other = downloads + QStringLiteral("/other-%1.jpg").arg(++filed);
        write(other, patterned(4000, 12 + filed));
        return FavouritesStore(root).fileInto(6, other, NameClash::Lettered);
    };
    {
        ToolRun writer("hold", root, 6, big, ToolRun::WithoutLocks);
        ASSERT_EQ(writer.nextLine(), QStringLiteral("copying"));
        const QStringList parts = partFilesIn(category);
        ASSERT_EQ(parts.size(), 1) << entriesOf(category).join(QLatin1Char(' ')).toStdString();
        const FileResult r = fileAnother();
        EXPECT_EQ(r.outcome, FileOutcome::Copied) << r.reason.toStdString();
        EXPECT_EQ(partFilesIn(category), parts) << "the sweep took the part file being written";
        writer.send(SIGUSR1);
        const QString told = writer.nextLine();
        if (exFat) {
            EXPECT_EQ(told, QStringLiteral("CopyFailed ") + category + QStringLiteral("/big.jpg cannot be made: ")
                                + systemReason(ENOLCK));
        } else {
            EXPECT_EQ(told, QStringLiteral("Copied ") + category + QStringLiteral("/big.jpg"));
            EXPECT_EQ(bytesOf(category + QStringLiteral("/big.jpg")), bigData);
        }
        EXPECT_TRUE(writer.endedNormally());
        EXPECT_EQ(partFilesIn(category), QStringList());
    }

    const QString another = downloads + QStringLiteral("/left.jpg");
    write(another, bigData);
    {
        ToolRun left("hold", root, 6, another, ToolRun::WithoutLocks);
        ASSERT_EQ(left.nextLine(), QStringLiteral("copying"));
        left.send(SIGKILL);
        static_cast<void>(left.killed());   // strace ends with the tool
    }
    const QStringList parts = partFilesIn(category);
    ASSERT_EQ(parts.size(), 1) << entriesOf(category).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(fileAnother().outcome, FileOutcome::Copied);
    EXPECT_EQ(partFilesIn(category), parts) << "a new part written without a lock was swept";
    if (!exFat)
        return;   // a change time can be set back only where it is the modification time
    ASSERT_EQ(FuseFolder::setChangeTime(category + QLatin1Char('/') + parts[0],
                                        std::chrono::system_clock::now() - PartFile::kQuietBeforeSweep
                                            - std::chrono::hours(1)),
              QString());
    EXPECT_EQ(fileAnother().outcome, FileOutcome::Copied);
    EXPECT_EQ(partFilesIn(category), QStringList()) << "a part nothing had changed for hours stayed";
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FavouritesOnFuse,
                         ::testing::Values(FuseFolder::Kind::ExFat, FuseFolder::Kind::BindFs),
                         [](const auto& info) {
                             return std::string(info.param == FuseFolder::Kind::ExFat ? "ExFatNoLinks"
                                                                                      : "BindFsLinksOnly");
                         });

// One quit signal while a long copy runs (the copy of a window, off its thread) ends the program
// at once: the copy stops, and neither the picture's name nor a part file is left.
TEST(FavouritesCopy, AQuitSignalDuringALongCopyCancelsItAndLeavesNothing)
{
    const QString root = TestEnv::makeDir(QStringLiteral("fav-quit-root"));
    ASSERT_TRUE(FavouritesStore::setUp(root).has_value());
    const QString downloads = TestEnv::makeDir(QStringLiteral("fav-quit-downloads"));
    // Long enough that it cannot end before the program has taken its quit: 256 MiB, sparse.
    const QString movie = downloads + QStringLiteral("/long.avi");
    {
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(256) * 1024 * 1024));
    }
    int n = 1;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ToolRun run("quit", root, n, movie);
        ASSERT_EQ(run.nextLine(), QStringLiteral("copying"));
        run.send(signal);
        EXPECT_EQ(run.nextLine(), QStringLiteral("Cancelled cancelled"));
        EXPECT_TRUE(run.endedNormally());
        EXPECT_EQ(entriesOf(root + QStringLiteral("/%1").arg(n)), QStringList());
        ++n;
    }
}
