// main() of every test binary: private folders, an offscreen application, then the tests.
#include "platform/AppStart.h"
#include "platform/Geometry.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    TestEnv::passQuitSignalsToChildren();
    TestEnv::leaveNothingBehind();
    TestEnv::keepBusServicesPrivate();
    ::testing::InitGoogleMock(&argc, argv);
    TestEnv::endBeforeTheBound();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const TestEnv::FreshUser user(TestEnv::root());
    qputenv("TARVEK_CONFIG_DIR", user.config.toLocal8Bit());
    qputenv("TARVEK_DATA_DIR", user.data.toLocal8Bit());
    qputenv("TARVEK_RUNTIME_DIR", user.runtime.toLocal8Bit());
    qputenv("XDG_PICTURES_DIR", (user.home + QStringLiteral("/Pictures")).toLocal8Bit());
    qputenv("HOME", user.home.toLocal8Bit());
    qunsetenv("TARVEK_SHOW");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The browser engine runs with the programs' own switches.
    AppStart::chooseEngineSwitches();
    QApplication::setQuitOnLastWindowClosed(false);
    Fonts::install();
    const int failed = RUN_ALL_TESTS();
    // A run whose cases all skipped says so to CTest (SKIP_RETURN_CODE, cmake/Tarvek.cmake): it
    // tested nothing here, which a pass would hide.
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    constexpr int kAllSkipped = 77;
    return failed == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()
               ? kAllSkipped
               : failed;
}
