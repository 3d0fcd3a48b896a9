/*
 * Tests how the assistant starts: where its window is placed, how the Tips setting and its check
 * box follow each other, what the opening screen holds, and that a second copy of the program
 * gives way to the first. The first three tests build the window inside this process through
 * Loaded, which fills the settings store before the load and runs on a virtual clock. The last
 * test starts the real program as a child process and waits in real time, watching its lock file
 * and a file written at its first paint.
 */
#include "platform/ProgramEnd.h"
#include "assistant/PictureBox.h"
#include "assistant/frmLightBar.h"
#include "platform/FormTimer.h"
#include "platform/ImageButton.h"
#include <QLabel>
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

struct Loaded {
    // The clock and the scripted dialogs have to be in place before the constructor body builds
    // the window, and they outlive it, because the destructor resets the window first.
    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    std::unique_ptr<frmLightBar> w;
    explicit Loaded(const QList<std::pair<QString, QString>>& settings = {})
    {
        TestEnv::resetStore();
        // The settings go in after the store is reset and before Form_Load, since the tests check
        // what the load makes of them; a value set later would miss it.
        for (const auto& [k, v] : settings) Settings::set(k, v);
        w = std::make_unique<frmLightBar>();
        ProgramEnd::setHook([] {});
        w->Form_Load();
    }
    ~Loaded()
    {
        // The window goes first, so an end of the program set off by its destruction would still
        // meet the hook.
        w.reset();
        ProgramEnd::setHook({});
    }
};

// The centred place in twips: half the screen (rounded, halved, rounded) less half the window's
// outer size.
std::pair<int, int> centred(const frmLightBar& w)
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = w.frameGeometry().size();
    // nearbyint rounds a half to the even neighbour in the default rounding mode. With 15 twips to
    // the pixel, a screen 1366 wide gives 20490 and then 10245; an outer width of 289 takes off
    // 2167.5, and the 8077.5 left becomes 8078.
    auto h = [](double x) { return std::nearbyint(std::nearbyint(x) / 2.0); };
    return {int(std::nearbyint(h(s.width() * 15.0) - outer.width() * 15 / 2.0)),
            int(std::nearbyint(h(s.height() * 15.0) - outer.height() * 15 / 2.0))};
}

} // namespace

TEST(AssistantStartup, PlacesBesideARunningMainProgramOrCentres)
{
    struct Case {
        const char* running; const char* top; const char* left;
        int wantLeft; int wantTop;   // -1: centred
    };
    // A stored Left gets 1900 added and a stored Top 2150, so 500 and 1000 give 2400 and 3150,
    // while 30867 and 30617 both give 32767. These sums apply when Running reads as 1, which "1.0"
    // does too; otherwise the window is centred.
    const Case cases[] = {
        {"1", "1000", "500", 2400, 3150},
        {"1", nullptr, nullptr, 1900, 2150},
        {"1", "1000.5", "abc", 1900, 3150},        // half to even; not a number reads 0
        {"1", "99999", "-200", 1700, 2150},        // beyond 16 bits reads 0
        {"1.0", "30617", "30867", 32767, 32767},   // the largest sums that fit
        {"0", "1000", "500", -1, -1},
        {nullptr, "1000", "500", -1, -1},
        {"2", "1000", "500", -1, -1},
    };
    for (const Case& c : cases) {
        QList<std::pair<QString, QString>> s;
        if (c.running) s.push_back({"Running", c.running});
        if (c.top) s.push_back({"Top", c.top});
        if (c.left) s.push_back({"Left", c.left});
        Loaded l(s);
        const auto [cl, ct] = centred(*l.w);
        // The centre is worked out from the loaded window, because its outer size enters the sum.
        const int wantLeft = c.wantLeft < 0 ? cl : c.wantLeft;
        const int wantTop = c.wantTop < 0 ? ct : c.wantTop;
        EXPECT_EQ(l.w->leftTwips(), wantLeft) << c.running << " " << c.top;
        EXPECT_EQ(l.w->topTwips(), wantTop) << c.running << " " << c.top;
        // The window stands there; a place off the screen is brought where it can be reached.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The twip properties keep the wanted place even when the real window had to be moved:
        // 32767 twips are about 2184 pixels, beyond many screens. So pos() is compared just where
        // the whole window fits, and elsewhere it has to lie inside the available area.
        const QRect wanted(QPoint(tw(wantLeft), tw(wantTop)), l.w->frameGeometry().size());
        if (screen.contains(wanted))
            EXPECT_EQ(l.w->pos(), wanted.topLeft());
        else
            EXPECT_TRUE(screen.contains(l.w->frameGeometry()));
        EXPECT_FALSE(l.w->isHidden());
        EXPECT_TRUE(Window::isTopMost(l.w.get()));
    }
    // A sum beyond 16 bits leaves that coordinate where it was; the other is still set.
    Loaded l(QList<std::pair<QString, QString>>{{"Running", "1"}, {"Top", "30618"}, {"Left", "100"}});
    // 30618 + 2150 is 32768, one more than 16 bits hold, so the top stays centred; 100 + 1900 fits
    // and gives 2000.
    EXPECT_EQ(l.w->topTwips(), centred(*l.w).second);
    EXPECT_EQ(l.w->leftTwips(), 2000);
}

TEST(AssistantStartup, TipsSetsTheCheckBoxAndTheBoxWritesTips)
{
    {
        Loaded l(QList<std::pair<QString, QString>>{{"Tips", "1.0"}});
        EXPECT_EQ(Controls::value(l.w->chkNextTime), 1);
        // The stored "1.0" turning into "1" is what shows the write took place.
        EXPECT_EQ(Settings::get("Tips"), "1") << "checking the box writes Tips again";
    }
    for (const char* v : {"0", "2", "x"}) {
        Loaded l(QList<std::pair<QString, QString>>{{"Tips", v}});
        EXPECT_EQ(Controls::value(l.w->chkNextTime), 0) << v;
        // "x" would read back as a number had the load written the box's value, so the unchanged
        // text proves that it did not.
        EXPECT_EQ(Settings::get("Tips"), v) << "nothing written";
    }
    Loaded l;
    // Without a stored value the load leaves the key absent; the first click creates it.
    EXPECT_FALSE(Settings::contains(kSuiteApp, kSuiteSection, "Tips"));
    l.w->chkNextTime->click();
    EXPECT_EQ(Settings::get("Tips"), "1");
    l.w->chkNextTime->click();
    EXPECT_EQ(Settings::get("Tips"), "0");
    EXPECT_EQ(l.w->windowTitle(), "Getting Started Assistant") << "nothing else changes";
}

TEST(AssistantStartup, OpeningScreenLampsAndTicker)
{
    Loaded l;
    // The gaps between the lamps vary from 330 to 360 twips, so the left edges are listed and not
    // calculated.
    const int lefts[12] = {120, 480, 840, 1190, 1520, 1880, 2220, 2570, 2910, 3250, 3600, 3950};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(l.w->imgLightOn[i]->geometry(), twRect(lefts[i], 120, 270, 180)) << i;
        EXPECT_EQ(l.w->imgLightOn[i]->isHidden(), i != 0) << i;
    }
    EXPECT_EQ(l.w->strCaption.size(), 264);
    EXPECT_EQ(l.w->strCaption2, l.w->strCaption);
    EXPECT_EQ(l.w->indStep, 0);
    EXPECT_FALSE(l.w->timerPlay->enabled());
    EXPECT_EQ(l.w->timerPlay->interval(), 12000);
    EXPECT_TRUE(l.w->btnFF->isEnabled() && l.w->btnRR->isEnabled());
    EXPECT_EQ(l.w->size(), QSize(tw(4335), tw(4965)));
    // The ticker scrolls the intro from the first tick.
    l.clock->advance(85 * 112);
    // The ticker drops one character every 85 ms, so 112 ticks remove the 112 characters that
    // stand ahead of this sentence.
    EXPECT_TRUE(l.w->Label1->text().startsWith("Get Ready For New User Instructions!"));
}

TEST(AssistantStartup, ASecondInstanceEndsAtOnceAndTheFirstKeepsRunning)
{
    const QString program = TestEnv::programDir() + QStringLiteral("/tarvekassistant");
    const QString painted = TestEnv::makeDir(QStringLiteral("painted")) + QStringLiteral("/first-paint");
    // A copy of the program that says when its window was first painted, and what it wrote.
    struct Copy {
        QProcess p;
        QByteArray said;
        std::string outcome()
        {
            // Reading empties the process's buffer, so the output is gathered in `said` and a
            // second call still reports all of it.
            said += p.readAll();
            QByteArray how = p.state() != QProcess::NotRunning        ? "[still running]"
                             : p.exitStatus() != QProcess::NormalExit ? "[crashed or killed by a signal]"
                                                                      : "[ended with status " + QByteArray::number(p.exitCode()) + "]";
            return (said + '\n' + how).toStdString();
        }
        void end()
        {
            if (p.state() == QProcess::NotRunning)
                return;
            // The program is asked to end first; kill follows if it is still running after
            // kHangMs, so that the test cannot hang on it.
            p.terminate();
            if (!p.waitForFinished(kHangMs)) {
                said += "\n[still running " + QByteArray::number(kHangMs / 1000) + " s after it was told to end: killed]";
                p.kill();
                p.waitForFinished(kHangMs);
            }
        }
        // A failed ASSERT leaves the test early; the destructor still ends the child, which would
        // otherwise go on holding the lock.
        ~Copy() { end(); }
    };
    const auto start = [&](Copy& copy) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TARVEK_FIRST_PAINT_FILE"), painted);
        copy.p.setProcessEnvironment(env);
        copy.p.setProcessChannelMode(QProcess::MergedChannels);
        copy.p.start(program, {});
        return copy.p.waitForStarted(kHangMs);
    };
    {
        // The second copy ends with status 0 before it shows a thing.
        SingleInstance running(QStringLiteral("tarvekassistant"));
        // The test process itself plays the first instance. The lock has to be free again when
        // this block ends, because the lone copy below needs it.
        ASSERT_TRUE(running.acquire());
        Copy second;
        ASSERT_TRUE(start(second)) << second.p.errorString().toStdString();
        // The wait ends as soon as the copy exits or paints, whichever comes first, so a wrongly
        // shown window is reported without waiting out the bound.
        static_cast<void>(QTest::qWaitFor([&] {
            return second.p.state() == QProcess::NotRunning || QFile::exists(painted);
        }, kHangMs));   // past the bound the checks below tell what was missing
        EXPECT_FALSE(QFile::exists(painted)) << "the second copy showed its window: " << second.outcome();
        EXPECT_EQ(second.p.state(), QProcess::NotRunning) << second.outcome();
        EXPECT_EQ(second.p.exitStatus(), QProcess::NormalExit) << second.outcome();
        EXPECT_EQ(second.p.exitCode(), 0) << second.outcome();
    }
    // A file left behind by the second copy would pass for the lone copy's first paint.
    QFile::remove(painted);
    // Alone, the program takes the lock (its file names the process), shows its window and stays
    // up until it is ended.
    Copy alone;
    ASSERT_TRUE(start(alone)) << alone.p.errorString().toStdString();
    const QString lock = SingleInstance(QStringLiteral("tarvekassistant")).lockPath();
    // The newline closes the number, so process 123 is not taken for 1234.
    const QByteArray pid = QByteArray::number(alone.p.processId()) + '\n';
    const auto holds = [&] {
        QFile f(lock);
        return f.open(QIODevice::ReadOnly) && f.readAll().startsWith(pid);
    };
    // Lock and paint may come in either order, so both are awaited together; a program that ends
    // early stops the wait too.
    static_cast<void>(QTest::qWaitFor([&] {
        return (holds() && QFile::exists(painted)) || alone.p.state() != QProcess::Running;
    }, kHangMs));   // past the bound the checks below tell what was missing
    EXPECT_TRUE(holds()) << "the program never took its lock: " << alone.outcome();
    EXPECT_TRUE(QFile::exists(painted)) << "the program never showed its window: " << alone.outcome();
    EXPECT_EQ(alone.p.state(), QProcess::Running) << alone.outcome();
    alone.end();
    // A process killed by a signal reports CrashExit, so a normal exit means the program answered
    // the request by closing down itself.
    EXPECT_EQ(alone.p.exitStatus(), QProcess::NormalExit) << alone.outcome();
}
