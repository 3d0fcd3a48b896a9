// The three programs that file into categories, started for real under strace as a user whose
// home folder and programs folder are named by bytes that are not UTF-8 and who sets no other
// folder of theirs: each makes its favourites root by those bytes and stores it so that it reads
// back as them, the player plays the list in the data folder below that home and writes its
// manifest into that programs folder, and no path any of them looks at holds the bytes of a
// replacement character.
#include "engines/show/LocalNames.h"
#include "platform/Settings.h"
#include "tests/engines/media/MediaFixtures.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// However busy the machine, a program has long done its part by then.
constexpr int kHangMs = 120000;
// U+FFFD's bytes as strace writes them in a path.
const QByteArray kReplacement = "\\357\\277\\275";

QByteArray bytesOf(const QByteArray& path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fd);
    return out;
}

bool isFolder(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A path as strace shows it: each byte past ASCII in octal.
QByteArray traced(const QByteArray& path)
{
    QByteArray out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        out += b < 0x80 ? QByteArray(1, c) : "\\" + QByteArray::number(b, 8);
    }
    return out;
}

bool writeBytes(const QByteArray& path, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::write(fd, data.constData(), data.size()) == data.size();
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The names in a folder, by their bytes.
QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names << QByteArray(e->d_name);
        ::closedir(dir);
    }
    return names;
}

// One start of a program under strace (following every process it starts), from a script that
// holds the bytes of the home folder and of the suite's programs folder (empty, so the program
// starts no companion): a process the toolkit starts gets its variables as text, which would
// make a lookalike of them. The runtime folder stays set, so the program claims a lock of its own.
class TracedStart {
public:
    TracedStart(const QString& program, const TestEnv::FreshUser& user, const QByteArray& home, const QByteArray& programs)
        : m_trace(QFile::encodeName(user.path(QStringLiteral("trace-") + program)))
    {
        const QByteArray script = QFile::encodeName(user.path(QStringLiteral("start-") + program));
        const QByteArray strace = QFile::encodeName(OutsidePrograms::path(QStringLiteral("strace")));
        writeBytes(script, "HOME='" + home + "'\nTARVEK_PROGRAM_DIR='" + programs
                               + "'\nexport HOME TARVEK_PROGRAM_DIR\nexec '" + strace + "' -f -qq -e trace=%file -o '" + m_trace
                               + "' '" + QFile::encodeName(TestEnv::programDir() + QLatin1Char('/') + program) + "'\n");
        m_process.setProcessEnvironment(user.environment(
            {QStringLiteral("QT_QPA_PLATFORM=offscreen"), QStringLiteral("TARVEK_VIDEO_OUTPUT=null"),
             QStringLiteral("HOME"), QStringLiteral("TARVEK_PROGRAM_DIR"), QStringLiteral("TARVEK_CONFIG_DIR"), QStringLiteral("TARVEK_DATA_DIR"),
             QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"), QStringLiteral("XDG_PICTURES_DIR")}));
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(OutsidePrograms::path(QStringLiteral("sh")), {QFile::decodeName(script)});
        m_process.waitForStarted(kHangMs);
    }
    ~TracedStart()
    {
        if (m_process.state() != QProcess::NotRunning) {
            if (const pid_t p = program())
                ::kill(p, SIGKILL);
            m_process.kill();
            m_process.waitForFinished(kHangMs);
        }
    }
    bool running() { return m_process.state() == QProcess::Running; }
    // Waits for `done` while the program runs; false when it ended or hung first.
    bool waitFor(const std::function<bool()>& done)
    {
        return QTest::qWaitFor([&] { return !running() || done(); }, kHangMs) && running();
    }
    // Why a wait ended false: the program still ran at the wait's bound, or how it ended (strace
    // ends as its program did, with its exit status or by its signal).
    std::string whyNotReached()
    {
        if (running())
            return "still ran, the awaited step not done, at the wait's bound of " + std::to_string(kHangMs / 1000) + " s";
        if (m_process.exitStatus() == QProcess::CrashExit)
            return "ended by signal " + std::to_string(m_process.exitCode()) + " (" + strsignal(m_process.exitCode()) + ")";
        return "ended with exit status " + std::to_string(m_process.exitCode());
    }
    // Ends the program with a quit signal, as the desktop does; true once it and strace ended.
    bool end()
    {
        const pid_t p = program();
        return p > 0 && ::kill(p, SIGTERM) == 0 && m_process.waitForFinished(kHangMs);
    }
    QByteArray trace() const { return bytesOf(m_trace); }
    // The lines of the trace that look at a path holding a replacement character. The toolkit's
    // own look for its logging rules (QtProject/qtlogging.ini) at its start is left out: it comes
    // before any code of the program runs, through the toolkit's own conversion.
    QList<QByteArray> lookalikes() const
    {
        QList<QByteArray> out;
        for (const QByteArray& line : trace().split('\n'))
            if (line.contains(kReplacement) && !line.contains("/QtProject/qtlogging.ini"))
                out << line;
        return out;
    }
    std::string said() { return m_process.readAll().toStdString(); }

private:
    // The program strace started: its child.
    pid_t program() const
    {
        const qint64 strace = m_process.processId();
        const QByteArray children =
            bytesOf("/proc/" + QByteArray::number(strace) + "/task/" + QByteArray::number(strace) + "/children");
        return pid_t(children.trimmed().split(' ').value(0).toLongLong());
    }

    QByteArray m_trace;
    QProcess m_process;
};
} // namespace

TEST(FolderBytes, AHomeFolderNamedByAnyBytesIsUsedAsNamedByEveryProgramThatFiles)
{
    ASSERT_FALSE(OutsidePrograms::path(QStringLiteral("strace")).isEmpty());
    const QString clip = MediaFixtures::make(TestEnv::makeDir(QStringLiteral("movies")), QStringLiteral("clip.avi"), 1);
    ASSERT_FALSE(clip.isEmpty()) << "ffmpeg made no movie";
    const struct {
        const char* program;
        bool saveFolder;   // makes the default save folder too
        bool list;         // plays the list of the data folder
    } cases[] = {
        {"tarvekon", true, false},
        {"tarvekviewer", false, false},
        {"cinvor", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("bytes-") + QLatin1String(c.program));
        const QByteArray base = QFile::encodeName(user.root);
        const QByteArray home = base + "/h\xffo\xc3me";
        const QByteArray data = home + "/.local/share/Tarvek32";
        const QByteArray root = home + "/Pictures/FavoritesCategories";
        const QByteArray config = home + "/.config/Tarvek32";
        const QByteArray programs = base + "/pr\xf6grams";
        for (const QByteArray& d : {home, home + "/.local", home + "/.local/share", data, programs})
            ASSERT_EQ(::mkdir(d.constData(), 0700), 0) << d.constData();
        // The list's movie lies below that home as well, under a name of its own bytes.
        const QByteArray movie = home + "/cl\xe9p.avi";
        ASSERT_TRUE(writeBytes(movie, bytesOf(QFile::encodeName(clip))));
        ASSERT_TRUE(writeBytes(data + "/mplayer.txt", movie + "\r\n"));

        TracedStart run(QString::fromLatin1(c.program), user, home, programs);
        const QByteArray clipOpened = "openat(AT_FDCWD, \"" + traced(movie) + "\"";
        const bool reached = run.waitFor([&] {
            if (!bytesOf(config + "/Tarvek32.ini").contains("Favorites="))
                return false;
            if (c.saveFolder && !isFolder(home + "/Pictures/Tarvek"))
                return false;
            return !c.list || run.trace().contains(clipOpened);
        });
        EXPECT_TRUE(reached) << "the program " << run.whyNotReached() << " before the awaited step; it wrote:\n" << run.said();
        EXPECT_TRUE(run.end()) << run.said();

        EXPECT_EQ(run.lookalikes(), QList<QByteArray>{});
        EXPECT_EQ(namesIn(base).count(QByteArray("h\xffo\xc3me")), 1);
        for (const QByteArray& name : namesIn(base))
            EXPECT_FALSE(name.contains("\xef\xbf\xbd")) << "a lookalike beside the home folder: " << name.constData();
        for (int n = 1; n <= 10; ++n)
            EXPECT_TRUE(isFolder(root + '/' + QByteArray::number(n))) << n;
        if (c.list) {
            EXPECT_TRUE(run.trace().contains(clipOpened)) << "the list was not played";
            // The player writes its manifest into the programs folder.
            EXPECT_TRUE(namesIn(programs).contains("cinvor.exe.manifest"));
        }

        // The stored root reads back as the same bytes, from a file that is UTF-8 text.
        const QByteArray ini = bytesOf(config + "/Tarvek32.ini");
        EXPECT_FALSE(QString::fromUtf8(ini).contains(QChar::ReplacementCharacter)) << ini.constData();
        const QByteArray saved = qgetenv("TARVEK_CONFIG_DIR");
        qputenv("TARVEK_CONFIG_DIR", config);
        Settings::reset();
        EXPECT_EQ(LocalNames::encode(Settings::get(QStringLiteral("Favorites"))), root);
        qputenv("TARVEK_CONFIG_DIR", saved);
        Settings::reset();
    }
}
