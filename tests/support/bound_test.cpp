// CTest's bound of a test binary, as cmake/Tarvek.cmake sets it, leaves room for a hang at the
// binary's last step to be told by the guard that meets it, never by CTest's bare "Timeout": a
// small project registers a binary with the build's own function, its run time one second and its
// longest hang a fixture's, and CTest runs it while its one wait hangs.
#include "tests/support/HangGuard.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kHangMs = 240000;

// The longest hang of the small project, far above the binary's start on a busy machine.
constexpr int kFixtureHang = 30;

// Runs `program` to its end; what it wrote, with a line when it did not end by itself.
QByteArray runToEnd(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(kHangMs)) {
        p.kill();
        p.waitForFinished(kHangMs);
        return p.readAll() + "\n[" + QFile::encodeName(program) + " still running at the hang bound: killed]\n";
    }
    return p.readAll() + "\n[ended with status " + QByteArray::number(p.exitCode()) + "]\n";
}

QByteArray quoted(const QString& s) { return "[=[" + QFile::encodeName(s) + "]=]"; }

} // namespace

TEST(Bound, AHangAtABinarysLastStepIsToldByItsGuardNotByCTest)
{
    const QString project = TestEnv::makeDir(QStringLiteral("project"));
    ASSERT_TRUE(TestEnv::makeDir(QStringLiteral("project/tests/support")).size() > 0);
    QFile guard(project + QStringLiteral("/tests/support/HangGuard.h"));
    ASSERT_TRUE(guard.open(QIODevice::WriteOnly));
    guard.write("inline constexpr std::chrono::seconds kLongestHang{" + QByteArray::number(kFixtureHang) + "};\n");
    guard.close();
    // The binary's own end before the bound is left out: it only says a minute before a bound of
    // minutes what the fixture's seconds cannot show.
    QFile lists(project + QStringLiteral("/CMakeLists.txt"));
    ASSERT_TRUE(lists.open(QIODevice::WriteOnly));
    lists.write("cmake_minimum_required(VERSION 3.25)\nproject(bound NONE)\nenable_testing()\n"
                "include(" + quoted(QStringLiteral(TARVEK_SOURCE_DIR "/cmake/Tarvek.cmake")) + ")\n"
                "add_test(NAME hang COMMAND " + quoted(OutsidePrograms::path(QStringLiteral("sh"))) + " -c "
                + quoted(QStringLiteral("unset TARVEK_TEST_BOUND; exec \"$0\" \"$@\"")) + " "
                + quoted(QCoreApplication::applicationFilePath()) + " --gtest_also_run_disabled_tests"
                " --gtest_filter=Bound.DISABLED_HangsInItsOneWait)\n"
                "set_tests_properties(hang PROPERTIES ENVIRONMENT TARVEK_FIXTURE_HANG=" + QByteArray::number(kFixtureHang)
                + ")\n"
                "tarvek_test_bound(hang 1)\n");
    lists.close();
    const QString build = project + QStringLiteral("/build");
    const QByteArray configured = runToEnd(OutsidePrograms::path(QStringLiteral("cmake")),
                                           {QStringLiteral("-S"), project, QStringLiteral("-B"), build});
    ASSERT_TRUE(configured.endsWith("[ended with status 0]\n")) << configured.constData();
    const QByteArray ran = runToEnd(OutsidePrograms::path(QStringLiteral("ctest")),
                                    {QStringLiteral("--test-dir"), build, QStringLiteral("--output-on-failure")});
    EXPECT_TRUE(ran.contains("HUNG: the one wait of the binary's last step")) << ran.constData();
    EXPECT_FALSE(ran.contains("Timeout")) << ran.constData();
}

// The binary the test above registers: its one wait never returns, and its guard of the
// fixture's longest hang tells it.
TEST(Bound, DISABLED_HangsInItsOneWait)
{
    const HangGuard guard("the one wait of the binary's last step",
                          std::chrono::seconds(qEnvironmentVariableIntValue("TARVEK_FIXTURE_HANG")));
    for (;;)
        ::pause();
}
