// Part files on the real file system: put in place whole, or not at all, and swept once their
// writer has gone.
#include "engines/files/PartFile.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(int fd, const QByteArray& data) { return ::write(fd, data.constData(), size_t(data.size())) == data.size(); }

} // namespace

// Replace puts the new file over whatever file is there; NoReplace puts it only where nothing is,
// by the rename and by the link the file systems without that rename get, and otherwise leaves
// what is there (a file, a link, a folder) and removes the part file.
TEST(PartFile, PutInPlaceReplacesOnlyWhenAsked)
{
    using Put = PartFile::Put;
    const auto file = [](const QString& at) { QFile f(at); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("old"); };
    const auto link = [](const QString& at) { ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere/x"), at)); };
    const auto folder = [](const QString& at) { ASSERT_TRUE(QDir().mkdir(at)); };
    const struct {
        const char* name;
        Put how;
        bool byLink;  // NoReplace the way of a file system without the rename's flag
        std::function<void(const QString&)> before;
        int error;
    } cases[] = {
        {"replace, free name", Put::Replace, false, {}, 0},
        {"replace, a file there", Put::Replace, false, file, 0},
        {"no replace, free name", Put::NoReplace, false, {}, 0},
        {"no replace, a file there", Put::NoReplace, false, file, EEXIST},
        {"no replace, a dangling link there", Put::NoReplace, false, link, EEXIST},
        {"no replace, a folder there", Put::NoReplace, false, folder, EEXIST},
        {"link, free name", Put::NoReplace, true, {}, 0},
        {"link, a file there", Put::NoReplace, true, file, EEXIST},
        {"link, a dangling link there", Put::NoReplace, true, link, EEXIST},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = TestEnv::makeDir(QStringLiteral("put-%1").arg(++n));
        const QString target = dir + QStringLiteral("/pic.jpg");
        if (c.before)
            c.before(target);
        const QStringList there = entriesOf(dir);
        const QFileInfo was(target);
        const mode_t mask = ::umask(077); // the mode does not depend on the caller's mask
        int error = 0;
        {
            PartFile part(QFile::encodeName(dir), 0644);
            ::umask(mask);
            ASSERT_TRUE(part.ok()) << part.error();
            ASSERT_TRUE(writeAll(part.fd(), "new picture"));
            EXPECT_TRUE(PartFile::isPartName(QFileInfo(QFile::decodeName(part.path())).fileName().toLocal8Bit()));
            if (c.byLink) {
                error = PartFile::linkInPlace(part.path(), QFile::encodeName(target));
            } else {
                error = part.putInPlace(QFile::encodeName(target), c.how);
                EXPECT_EQ(part.fd(), -1);
            }
        }
        EXPECT_EQ(error, c.error) << std::strerror(error);
        if (c.error == 0) {
            EXPECT_EQ(bytesOf(target), QByteArray("new picture"));
            EXPECT_EQ(entriesOf(dir), QStringList{QStringLiteral("pic.jpg")});
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_EQ(st.st_nlink, 1u);
        } else {
            EXPECT_EQ(entriesOf(dir), there);
            const QFileInfo now(target);
            EXPECT_EQ(now.isSymLink(), was.isSymLink());
            EXPECT_EQ(now.isDir(), was.isDir());
            if (was.isFile()) {
                EXPECT_EQ(bytesOf(target), QByteArray("old"));
            }
        }
    }
}

// A part file nobody writes any more (its process ended outright) goes at the next sweep; one
// that is held stays, and so does one that is not ours to judge; a part that never got made says
// why.
TEST(PartFile, TheSweepRemovesOnlyPartFilesNobodyHolds)
{
    const QString dir = TestEnv::makeDir(QStringLiteral("sweep"));
    const QByteArray folder = QFile::encodeName(dir);
    const pid_t child = ::fork();
    if (child == 0) {
        PartFile left(folder, 0644);
        ::_exit(left.ok() && writeAll(left.fd(), "half") ? 0 : 1);   // no destructor runs
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(entriesOf(dir).size(), 1);
    {
        PartFile held(folder, 0644);
        ASSERT_TRUE(held.ok());
        const QString heldName = QFileInfo(QFile::decodeName(held.path())).fileName();
        PartFile::sweepStale(folder);
        EXPECT_EQ(entriesOf(dir), QStringList{heldName});
    }
    EXPECT_EQ(entriesOf(dir), QStringList());   // a part that was never put in place goes with its object

    const PartFile none(folder + "/missing", 0644);
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error(), ENOENT);
}
