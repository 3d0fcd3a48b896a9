// The machine's programs the tests and the benchmarks start, held against what scripts/deps
// installs: each comes from the package its table names, and the set-up installs that package,
// so a program the set-up lacks fails here, on a machine where it is installed.
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

// A field of an installed package ("Essential", "Depends"); empty when it is not installed.
QString field(const QString& package, const char* name)
{
    int status = -1;
    const QByteArray value = output(QStringLiteral("dpkg-query"),
                                    {QStringLiteral("-W"), QStringLiteral("-f=${%1}").arg(QLatin1String(name)), package},
                                    &status);
    return status == 0 ? QString::fromUtf8(value).trimmed() : QString();
}

// The packages an installed package depends on, by name.
QStringList dependencies(const QString& package)
{
    QStringList names;
    for (const QString& alternative : field(package, "Depends").split(QRegularExpression(QStringLiteral("[,|]"))))
        if (const QString name = alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
            !name.isEmpty())
            names << name;
    return names;
}

// The package that installed the file `path` (through a link, and with the /usr of a merged
// system or without it, as the package lists it); empty when none did.
QString ownerOf(const QString& path)
{
    QStringList tries;
    for (const QString& p : {path, QFileInfo(path).canonicalFilePath()}) {
        tries << p;
        tries << (p.startsWith(QLatin1String("/usr/")) ? p.mid(4) : QStringLiteral("/usr") + p);
    }
    for (const QString& p : tries) {
        int status = -1;
        const QByteArray said = output(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), p}, &status);
        if (status != 0)
            continue;
        for (const QByteArray& line : said.split('\n')) {
            if (line.startsWith("diversion by") || !line.contains(": "))
                continue;
            return QString::fromUtf8(line.left(line.indexOf(": "))).section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
        }
    }
    return {};
}

} // namespace

// Every program in the table comes from a package that scripts/deps installs (the benchmarks'
// with --bench), or from one that every Debian system has.
TEST(OutsidePrograms, ScriptsDepsInstallsThePackageOfEveryProgram)
{
    const QSet<QString> forTests = depsPackages(false), forBenchmarks = depsPackages(true);
    ASSERT_FALSE(forTests.isEmpty()) << "scripts/deps listed no package";
    ASSERT_TRUE(forTests.contains(QStringLiteral("cmake"))) << "scripts/deps's list was not read whole";
    for (const OutsidePrograms::Program& p : OutsidePrograms::table()) {
        SCOPED_TRACE(p.name);
        const QString package = QLatin1String(p.package);
        const bool listed = (p.use == OutsidePrograms::Use::Tests ? forTests : forBenchmarks).contains(package);
        EXPECT_TRUE(listed || field(package, "Essential") == QLatin1String("yes"))
            << p.name << " comes from the package " << p.package << ", which scripts/deps"
            << (p.use == OutsidePrograms::Use::Benchmarks ? " --bench" : "") << " does not install";
    }
}

// Every package of a program the tests start is installed (scripts/test runs scripts/deps
// first), and where a program's package is installed, the program is found where that package
// put it, or a package it depends on (a program behind the system's alternatives). Another
// program of the same name may come first on PATH.
TEST(OutsidePrograms, EachProgramIsFoundWhereThePackageItsRowNamesPutIt)
{
    for (const OutsidePrograms::Program& p : OutsidePrograms::table()) {
        SCOPED_TRACE(p.name);
        const QString package = QLatin1String(p.package);
        const bool installed = field(package, "db:Status-Status") == QLatin1String("installed");
        if (!installed) {
            EXPECT_EQ(p.use, OutsidePrograms::Use::Benchmarks)
                << "the package " << p.package << " is not installed: scripts/deps installs it";
            continue;
        }
        const QStringList ours = QStringList{package} + dependencies(package);
        QStringList seen;
        bool found = false;
        for (const QString& path : OutsidePrograms::candidates(QLatin1String(p.name))) {
            const QString owner = ownerOf(path);
            seen << path + QStringLiteral(" (") + (owner.isEmpty() ? QStringLiteral("no package") : owner) + QLatin1Char(')');
            found = found || (!owner.isEmpty() && ours.contains(owner));
        }
        EXPECT_TRUE(found) << p.name << " is not among what the package " << p.package << " installed; found: "
                           << (seen.isEmpty() ? std::string("nothing") : seen.join(QStringLiteral(", ")).toStdString());
    }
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
