// The machine's programs the tests and the benchmarks start, held against what scripts/deps
// installs: each comes from the package its table names, and the set-up installs that package,
// so a program the set-up lacks fails here, on a machine where it is installed.
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

constexpr int kHangMs = 120000;

QString sourceDir() { return QStringLiteral(TARVEK_SOURCE_DIR); }
QString buildDir() { return QStringLiteral(TARVEK_BUILD_DIR); }

// What a program of the machine printed, run to its end; its exit status in `status`.
QByteArray output(const QString& program, const QStringList& args, int* status = nullptr)
{
    QByteArray out;
    const int code = TestEnv::run(OutsidePrograms::path(program), args, kHangMs, {QStringLiteral("LC_ALL=C")}, &out);
    if (status)
        *status = code;
    return out;
}

// The packages scripts/deps installs (with --bench: the benchmarks' too), as it lists them.
QSet<QString> depsPackages(bool bench)
{
    QStringList args{sourceDir() + QStringLiteral("/scripts/deps"), QStringLiteral("--list")};
    if (bench)
        args << QStringLiteral("--bench");
    int status = -1;
    const QByteArray listed = output(QStringLiteral("bash"), args, &status);
    EXPECT_EQ(status, 0) << listed.constData();
    QSet<QString> packages;
    for (const QByteArray& line : listed.split('\n'))
        if (!line.trimmed().isEmpty())
            packages.insert(QString::fromUtf8(line.trimmed()));
    return packages;
}

// What dpkg says of a package.
struct Package {
    bool installed = false;
    bool essential = false; // every Debian system has it
    QStringList depends;    // the names of the packages it depends on
};

// What dpkg says of each of `names` (one question for all); a package it does not know is left out.
QHash<QString, Package> packages(const QStringList& names)
{
    const QByteArray said = output(QStringLiteral("dpkg-query"),
                                   QStringList{QStringLiteral("-W"),
                                               QStringLiteral("-f=${Package}\t${db:Status-Status}\t${Essential}\t${Depends}\n")}
                                       + names);
    QHash<QString, Package> known;
    for (const QByteArray& line : said.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 4)
            continue; // what it says of a name it does not know
        Package p{fields[1] == "installed", fields[2] == "yes", {}};
        for (const QString& alternative : QString::fromUtf8(fields[3]).split(QRegularExpression(QStringLiteral("[,|]"))))
            if (const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
                !name.isEmpty())
                p.depends << name;
        known.insert(QString::fromUtf8(fields[0]), p);
    }
    return known;
}

// The ways a package may list the file `path`: as found, through its links, and with the /usr of a
// merged system or without it.
QStringList spellings(const QString& path)
{
    QStringList ways;
    for (const QString& p : {path, QFileInfo(path).canonicalFilePath()})
        ways << p << (p.startsWith(QLatin1String("/usr/")) ? p.mid(4) : QStringLiteral("/usr") + p);
    return ways;
}

// The package that installed each of `paths` (one question for all); a path none did is left out.
QHash<QString, QString> owners(const QStringList& paths)
{
    QStringList asked;
    for (const QString& path : paths)
        asked << spellings(path);
    const QByteArray said = output(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + asked);
    QHash<QString, QString> byFile;
    for (const QByteArray& line : said.split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0 || line.startsWith("diversion by") || line.startsWith("dpkg-query:"))
            continue;
        byFile.insert(QString::fromUtf8(line.mid(colon + 2)).trimmed(),
                      QString::fromUtf8(line.left(colon)).section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed());
    }
    QHash<QString, QString> byPath;
    for (const QString& path : paths)
        for (const QString& way : spellings(path))
            if (byFile.contains(way)) {
                byPath.insert(path, byFile.value(way));
                break;
            }
    return byPath;
}

QStringList tablePackages()
{
    QStringList names;
    for (const OutsidePrograms::Program& p : OutsidePrograms::table())
        names << QLatin1String(p.package);
    names.removeDuplicates();
    return names;
}

} // namespace

// Every program in the table comes from a package that scripts/deps installs (the benchmarks'
// with --bench), or from one that every Debian system has.
TEST(OutsidePrograms, ScriptsDepsInstallsThePackageOfEveryProgram)
{
    const QSet<QString> forTests = depsPackages(false), forBenchmarks = depsPackages(true);
    ASSERT_FALSE(forTests.isEmpty()) << "scripts/deps listed no package";
    ASSERT_TRUE(forTests.contains(QStringLiteral("cmake"))) << "scripts/deps's list was not read whole";
    const QHash<QString, Package> known = packages(tablePackages());
    for (const OutsidePrograms::Program& p : OutsidePrograms::table()) {
        SCOPED_TRACE(p.name);
        const QString package = QLatin1String(p.package);
        const bool listed = (p.use == OutsidePrograms::Use::Tests ? forTests : forBenchmarks).contains(package);
        EXPECT_TRUE(listed || known.value(package).essential)
            << p.name << " comes from the package " << p.package << ", which scripts/deps"
            << (p.use == OutsidePrograms::Use::Benchmarks ? " --bench" : "") << " does not install";
    }
}

namespace {

// Every program the tests start is installed (scripts/test runs scripts/deps first), and each
// program found is found where the package its row names put it, or a package that one depends
// on (a program behind the system's alternatives); another program of the same name may come
// first on PATH.
void expectEachFromItsPackage()
{
    const QHash<QString, Package> known = packages(tablePackages());
    QStringList found;
    for (const OutsidePrograms::Program& p : OutsidePrograms::table())
        found << OutsidePrograms::candidates(QLatin1String(p.name));
    const QHash<QString, QString> owner = owners(found);
    for (const OutsidePrograms::Program& p : OutsidePrograms::table()) {
        SCOPED_TRACE(p.name);
        const QString package = QLatin1String(p.package);
        const QStringList paths = OutsidePrograms::candidates(QLatin1String(p.name));
        // A benchmark's tool need not be there.
        if (!known.value(package).installed || paths.isEmpty()) {
            EXPECT_EQ(p.use, OutsidePrograms::Use::Benchmarks)
                << (known.value(package).installed ? "it is not on PATH" : "it is not installed")
                << ": scripts/deps installs the package " << p.package;
            continue;
        }
        const QStringList ours = QStringList{package} + known.value(package).depends;
        QStringList seen;
        bool fromIt = false;
        for (const QString& path : paths) {
            seen << path + QStringLiteral(" (") + owner.value(path, QStringLiteral("no package")) + QLatin1Char(')');
            fromIt = fromIt || ours.contains(owner.value(path));
        }
        EXPECT_TRUE(fromIt) << p.name << " is not among what the package " << p.package << " installed; found: "
                            << (seen.isEmpty() ? std::string("nothing") : seen.join(QStringLiteral(", ")).toStdString());
    }
}

} // namespace

TEST(OutsidePrograms, EachProgramIsFoundWhereThePackageItsRowNamesPutIt)
{
    expectEachFromItsPackage();
    // A folder of links first on PATH, as some users keep in ~/bin: each program is found as a
    // link there, to the file it is found as without the folder (itself a link at times).
    const QString links = TestEnv::makeDir(QStringLiteral("links-on-path"));
    for (const OutsidePrograms::Program& p : OutsidePrograms::table()) {
        if (const QString found = OutsidePrograms::candidates(QLatin1String(p.name)).value(0); !found.isEmpty()) {
            ASSERT_TRUE(QFile::link(found, links + QLatin1Char('/') + QLatin1String(p.name))) << p.name;
        }
    }
    const TestEnv::EnvOverride path("PATH", QFile::encodeName(links) + ':' + qgetenv("PATH"));
    SCOPED_TRACE("a folder of links first on PATH");
    expectEachFromItsPackage();
}

// CTest itself starts the tests of a private display or session bus through a program of the
// machine: each of those is in the table too.
TEST(OutsidePrograms, TheProgramsCTestStartsTestsWithAreInTheTable)
{
    const QRegularExpression addTest(QStringLiteral("^add_test\\(\\[=\\[([^\\]]*)\\]=\\]((?: \"(?:[^\"\\\\]|\\\\.)*\")+)\\)"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpression argument(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    int tests = 0;
    QSet<QString> outside;
    QDirIterator files(buildDir(), {QStringLiteral("CTestTestfile.cmake")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = addTest.globalMatch(text); m.hasNext();) {
            const auto test = m.next();
            ++tests;
            QStringList args;
            for (auto a = argument.globalMatch(test.captured(2)); a.hasNext();)
                args << a.next().captured(1);
            // The command, and the one a wrapper starts after its "--".
            QStringList started{args.value(0)};
            if (const int end = args.indexOf(QStringLiteral("--")); end >= 0)
                started << args.value(end + 1);
            for (const QString& program : started)
                if (!program.startsWith(QLatin1Char('/'))) {
                    SCOPED_TRACE(test.captured(1).toStdString());
                    outside << program;
                    EXPECT_FALSE(OutsidePrograms::path(program).isEmpty());
                }
        }
    }
    ASSERT_GT(tests, 0) << "no test found below " << buildDir().toStdString();
    EXPECT_FALSE(outside.isEmpty()) << "no test was found on a private display";
}

// A name outside the table is not found, even where the machine has it, and the test that
// asks fails, saying where to add it.
TEST(OutsidePrograms, ANameOutsideTheTableFailsTheTestThatAsks)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("cat")).isEmpty());
    EXPECT_TRUE(OutsidePrograms::candidates(QStringLiteral("cat")).isEmpty());
    EXPECT_NONFATAL_FAILURE(OutsidePrograms::path(QStringLiteral("cat")), "cat is not in the table of outside programs");
    const OutsidePrograms::Found listed = OutsidePrograms::find(QStringLiteral("ls"));
    EXPECT_FALSE(listed.path.isEmpty()) << listed.problem.toStdString();
}
