// Start-up on the virtual clock, and the settings loader and saver.
#include "tests/main/MainFixture.h"

#include "platform/Controls.h"
#include "platform/SingleInstance.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {
// Two minutes in real milliseconds, handed to TestEnv::watch by the one test that starts a real
// process, which the virtual clock cannot drive.
constexpr int kHangMs = 120000;
}

using StartupTest = MainTest;

// Startup::Main returns with the splash launched and no main window yet; the rest of the start
// happens while the test advances the clock.
TEST_F(StartupTest, SplashAtOnceMainWindowAfterTenSeconds)
{
    SingleInstance instance(QStringLiteral("tarvekon-test"));
    ASSERT_TRUE(Startup::Main(instance));
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("brevant"));
    EXPECT_TRUE(launcher.calls[0].args.isEmpty());
    EXPECT_EQ(launcher.calls[0].show, Launcher::Show::Minimized);
    EXPECT_FALSE(frmSkin2::exists());

    // 9999 + 1 hits the ten-second wait exactly: one millisecond short there is no window, and at
    // 10000 it exists and is loaded.
    clock->advance(9999);
    EXPECT_FALSE(frmSkin2::exists());
    clock->advance(1);
    ASSERT_TRUE(frmSkin2::exists());
    EXPECT_TRUE(f().loaded());
    EXPECT_FALSE(f().isHidden());
    // The window loads 10 wide and reaches kFullWidth as the clock goes on, so this check has to
    // come before the next advance.
    EXPECT_EQ(f().Width(), 10);
    EXPECT_FALSE(frmStartup::exists());
    EXPECT_EQ(ended, 0);
    // The wait happens once.
    clock->advance(30000);
    EXPECT_EQ(launcher.count(QStringLiteral("brevant")), 1);
    EXPECT_EQ(f().Width(), frmSkin2::kFullWidth);
}

TEST_F(StartupTest, SkinsDecidesWhetherTheMainWindowLoads)
{
    // nullptr stores no key at all. Text that is no number acts like 0 and lets the window load,
    // while a nonzero number, negative ones included, keeps it from loading.
    const struct { const char* stored; bool loads; } cases[] = {
        {nullptr, true}, {"0", true}, {"abc", true}, {"1", false}, {"-3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Each case gets a fresh fixture by hand. TearDown goes first because the framework has
        // already run SetUp for the test, and the framework's own TearDown then pairs with the
        // last SetUp.
        TearDown();
        SetUp();
        launcher.calls.clear();
        if (c.stored)
            set(QStringLiteral("Skins"), QString::fromLatin1(c.stored));
        // Declared inside the loop so that it is gone before the next pass asks for the same name;
        // a copy still holding the name would make Startup::Main return false.
        SingleInstance instance(QStringLiteral("tarvekon-test"));
        ASSERT_TRUE(Startup::Main(instance));
        clock->advance(10000);
        // exists() is asked first because f() hands out a window even where no start has run, as
        // the loader tests below rely on.
        EXPECT_EQ(frmSkin2::exists() && f().loaded(), c.loads);
        // Without a main window nothing is left to keep the program going, so it ends once, and
        // without a message.
        EXPECT_EQ(ended, c.loads ? 0 : 1);
        EXPECT_FALSE(frmStartup::exists());
        EXPECT_EQ(launcher.count(QStringLiteral("brevant")), 1);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

TEST_F(StartupTest, MissingSplashProgramChangesNothing)
{
    // Makes the launcher report failure for the splash. The start goes on with the same ten-second
    // wait and shows no message.
    launcher.answers.insert(QStringLiteral("brevant"), false);
    SingleInstance instance(QStringLiteral("tarvekon-test"));
    ASSERT_TRUE(Startup::Main(instance));
    clock->advance(10000);
    EXPECT_TRUE(frmSkin2::exists() && f().loaded());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(StartupTest, SecondInstanceEndsAtOnce)
{
    SingleInstance first(QStringLiteral("tarvekon-test"));
    ASSERT_TRUE(first.acquire());
    SingleInstance second(QStringLiteral("tarvekon-test"));
    EXPECT_FALSE(Startup::Main(second));
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_FALSE(frmStartup::exists());
    // Twice the splash wait, to show that the refused start left no timer behind that would still
    // open the main window.
    clock->advance(20000);
    EXPECT_FALSE(frmSkin2::exists());
    // Form_Load writes Running, so its absence shows that the settings loader never ran.
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("<none>"));
}

// The real program, started while another copy holds the lock, ends by itself with status 0
// before any step of a start: the splash, the first thing a start shows, never comes, and the
// store is left alone.
TEST_F(StartupTest, SecondProgramProcessEndsAtOnce)
{
    // The real program takes its lock under this name, not the "tarvekon-test" of the in-process
    // tests, so the name here has to match the program's.
    SingleInstance first(QStringLiteral("tarvekon"));
    ASSERT_TRUE(first.acquire());
    const QString programs = TestEnv::makeDir(QStringLiteral("second-copy-programs"));
    const QString splashStarted = programs + QStringLiteral("/splash-started");
    QFile splash(programs + QStringLiteral("/brevant"));
    ASSERT_TRUE(splash.open(QIODevice::WriteOnly));
    splash.write("#!/bin/sh\ntouch '" + QFile::encodeName(splashStarted) + "'\n");
    // Closing flushes the script, and Linux refuses to execute a file that is still open for
    // writing.
    splash.close();
    ASSERT_TRUE(splash.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // This test's folders (its lock, its store); the marking splash as the only companion.
    const TestEnv::FreshUser user(TestEnv::root());
    // The predicate looks for either sign that a start went ahead: the splash marker or the
    // Running key. The checks below then require that the process ended by itself with neither
    // sign present.
    const TestEnv::Watched second = TestEnv::watch(
        TestEnv::programDir() + QStringLiteral("/tarvekon"), {},
        user.environment({QStringLiteral("TARVEK_PROGRAM_DIR=") + programs}),
        [&] { return QFileInfo::exists(splashStarted) || get(QStringLiteral("Running")) != QStringLiteral("<none>"); },
        kHangMs);
    EXPECT_TRUE(second.ended) << second.output.constData();
    EXPECT_EQ(second.exitCode, 0) << second.output.constData();
    EXPECT_FALSE(QFileInfo::exists(splashStarted)) << second.output.constData();
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("<none>"));
}

// ---- The settings loader and saver ------------------------------------------------------

using KeyTableTest = MainTest;

TEST_F(KeyTableTest, EmptyStoreLoadsTheDefaults)
{
    frmSkin2& w = f();
    frmGetSettings::instance().Form_Load();
    EXPECT_EQ(get(QStringLiteral("Running")), QStringLiteral("1"));
    // A missing Duration gives 5, whereas a stored but empty one gives 10, as DurationCorrections
    // shows.
    EXPECT_EQ(w.txtDuration->text(), QStringLiteral("5"));
    EXPECT_EQ(Controls::value(w.chkOverwrite), 1);
    EXPECT_EQ(Controls::value(w.chkLoop), 1);
    EXPECT_EQ(Controls::value(w.chkSlideshow), 0);
    EXPECT_EQ(Controls::value(w.chkAutoTarvek), 0);
    EXPECT_EQ(Controls::value(w.chkOnTop), 0);
    EXPECT_EQ(w.indOnTop, 0);
    EXPECT_EQ(w.indSaveLog, 1);
    // The menu items mirror the loaded values: mnuSaveLog follows indSaveLog, mnuAutoRename the
    // Overwrite box, and mnuWebShow the SlideShow box.
    EXPECT_TRUE(w.mnuSaveLog->isChecked());
    EXPECT_TRUE(w.mnuAutoRename->isChecked());
    EXPECT_TRUE(w.mnuLoop->isChecked());
    EXPECT_FALSE(w.mnuWebShow->isChecked());
    EXPECT_EQ(w.txtToFolder->text(), Paths::defaultSaveFolder());
    EXPECT_TRUE(QFileInfo(Paths::defaultSaveFolder()).isDir());
    // Loaded on, the box handlers wrote their keys again; loaded off, nothing ran.
    EXPECT_EQ(get(QStringLiteral("Overwrite")), QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("AutoTarvek")), QStringLiteral("<none>"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(KeyTableTest, LoadThenSaveRoundTripsEveryKey)
{
    const QString folder = TestEnv::makeDir(QStringLiteral("saves"));
    const QList<std::pair<QString, QString>> stored = {
        {"Destination", folder}, {"Duration", "7"}, {"AutoTarvek", "1"}, {"Overwrite", "0"},
        {"SlideShow", "1"}, {"Loop", "0"}, {"KeepOnTop", "1"}, {"SaveLog", "0"},
        {"DisableScript", "True"}, {"Tips", "1"}, {"FirstRun", "1"},
    };
    for (const auto& [k, v] : stored)
        set(k, v);
    frmSkin2& w = f();
    frmGetSettings::instance().Form_Load();
    EXPECT_EQ(w.indSaveLog, 0);
    EXPECT_FALSE(w.mnuSaveLog->isChecked());
    EXPECT_TRUE(w.indScript);
    EXPECT_TRUE(w.mnuScriptErrors->isChecked());
    EXPECT_EQ(w.indTips, 1);
    EXPECT_EQ(w.indFirstLoad, 1);
    EXPECT_EQ(w.indOnTop, 1);
    EXPECT_EQ(Controls::value(w.chkOnTop), 0); // the main window's load applies it
    EXPECT_TRUE(w.mnuAutoTarvek->isChecked());
    EXPECT_TRUE(w.mnuWebShow->isChecked());
    EXPECT_FALSE(w.mnuAutoRename->isChecked());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "Overwrite 0 at start warns of nothing";

    // Loading left this box off although KeepOnTop was 1, so the test ticks it itself before the
    // save that expects KeepOnTop to be 1.
    Controls::setValue(w.chkOnTop, 1);
    w.moveTo(450, 300);
    // Emptied after the box and position changes, so that the keys found below come from the saver
    // and not from the values stored above or from a box handler.
    TestEnv::resetStore();
    frmGetSettings::instance().subSaveSettings2();
    const QList<std::pair<QString, QString>> saved = {
        {"Destination", folder}, {"Duration", "7"}, {"AutoTarvek", "1"}, {"Overwrite", "0"},
        {"SlideShow", "1"}, {"Loop", "0"}, {"KeepOnTop", "1"}, {"Top", "300"}, {"Left", "450"},
    };
    for (const auto& [k, v] : saved)
        EXPECT_EQ(get(k), v) << k.toStdString();
}

TEST_F(KeyTableTest, ValuesThatCannotConvertLeaveTheirTargets)
{
    // Some values are not numbers; 5 is a number but no check state (0, 1 or 2), and 70000 is also
    // past the 16-bit limit of 32767.
    const struct { const char* key; const char* value; } cases[] = {
        {"SaveLog", "x"}, {"Overwrite", "abc"}, {"Loop", "5"}, {"SlideShow", "70000"},
        {"DisableScript", "yes"}, {"Tips", "z"}, {"KeepOnTop", "1.5.2"}, {"FirstRun", "--1"},
    };
    for (const auto& c : cases)
        set(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
    frmSkin2& w = f();
    frmGetSettings::instance().Form_Load();
    // A key that is present but unusable does not fall back to its default: SaveLog, Overwrite and
    // Loop load as 1 from an empty store, yet stay 0 here.
    EXPECT_EQ(w.indSaveLog, 0);
    EXPECT_FALSE(w.mnuSaveLog->isChecked());
    EXPECT_EQ(Controls::value(w.chkOverwrite), 0);
    EXPECT_EQ(Controls::value(w.chkLoop), 0);
    EXPECT_EQ(Controls::value(w.chkSlideshow), 0);
    EXPECT_FALSE(w.indScript);
    EXPECT_EQ(w.indTips, 0);
    EXPECT_EQ(w.indOnTop, 0);
    EXPECT_EQ(w.indFirstLoad, 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(KeyTableTest, GreyedCheckValueLoadsAndSavesAsTwo)
{
    set(QStringLiteral("SlideShow"), QStringLiteral("2"));
    frmSkin2& w = f();
    frmGetSettings::instance().Form_Load();
    // The stored numbers differ from Qt's own: here 1 is checked and 2 is greyed, while
    // Qt::PartiallyChecked is 1 and Qt::Checked is 2. A plain cast would swap the two states.
    EXPECT_EQ(w.chkSlideshow->checkState(), Qt::PartiallyChecked);
    frmGetSettings::instance().subSaveSettings2();
    EXPECT_EQ(get(QStringLiteral("SlideShow")), QStringLiteral("2"));
}

TEST_F(KeyTableTest, DurationCorrections)
{
    const struct { const char* stored; const char* shown; const char* written; } cases[] = {
        {"", "10", "10"}, {"0", "5", "5"}, {"12", "12", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        set(QStringLiteral("Duration"), QString::fromLatin1(c.stored));
        frmGetSettings::instance().Form_Load();
        EXPECT_EQ(f().txtDuration->text(), QString::fromLatin1(c.shown));
        // The loader writes its correction back at once, without a save: a stored 0 becomes 5 in
        // the box, in the store and in varDuration.
        EXPECT_EQ(get(QStringLiteral("Duration")), QString::fromLatin1(c.written));
        EXPECT_EQ(frmGetSettings::instance().varDuration, QString::fromLatin1(c.shown));
    }
    // An emptied box is saved as 10.
    f().txtDuration->setText(QString());
    frmGetSettings::instance().subSaveSettings2();
    EXPECT_EQ(get(QStringLiteral("Duration")), QStringLiteral("10"));
    EXPECT_EQ(f().txtDuration->text(), QStringLiteral("10"));
}

TEST_F(KeyTableTest, SaveFolderIsCreatedOnlyForTheExactDefault)
{
    const QString def = Paths::defaultSaveFolder();
    // The comparison is exact, so the upper-case spelling creates nothing. A stored empty folder
    // stays empty in the box, unlike a missing key, which shows the default.
    const struct { QString stored; bool created; } cases[] = {
        {def, true}, {def.toUpper(), false}, {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        TearDown();
        SetUp();
        set(QStringLiteral("Destination"), c.stored);
        frmGetSettings::instance().Form_Load();
        EXPECT_EQ(f().txtToFolder->text(), c.stored);
        EXPECT_EQ(QFileInfo(def).isDir(), c.created);
        // Needs a file system that tells upper from lower case; otherwise the folder created in
        // the first case would be found under this spelling too.
        EXPECT_FALSE(QFileInfo(def.toUpper()).exists());
    }
    // An empty folder is saved as the default.
    frmGetSettings::instance().subSaveSettings2();
    EXPECT_EQ(get(QStringLiteral("Destination")), def);
    // With FirstRun set nothing is created either.
    TearDown();
    SetUp();
    set(QStringLiteral("FirstRun"), QStringLiteral("1"));
    frmGetSettings::instance().Form_Load();
    EXPECT_FALSE(QFileInfo(def).exists());
}

// A new user's first run: what the loader shows on an empty store, the saver stores, and a
// second run shows the same again.
TEST_F(KeyTableTest, FirstRunDefaultsSurviveSaveAndReload)
{
    struct Shown {
        QString folder, duration;
        int autoTarvek, overwrite, slideShow, loop;
        int16_t saveLog, tips, onTop, firstLoad;
        bool script;
        // Compares member by member, so a field added to Shown joins the comparison by itself.
        bool operator==(const Shown&) const = default;
    };
    // Asks f() anew on each call, because a window reference kept from the first run would span
    // the TearDown below. The values are copied out for the same reason.
    const auto shown = [this] {
        frmSkin2& w = f();
        return Shown{w.txtToFolder->text(), w.txtDuration->text(), Controls::value(w.chkAutoTarvek),
                     Controls::value(w.chkOverwrite), Controls::value(w.chkSlideshow), Controls::value(w.chkLoop),
                     w.indSaveLog, w.indTips, w.indOnTop, w.indFirstLoad, w.indScript};
    };
    frmGetSettings::instance().Form_Load();
    const Shown first = shown();
    frmGetSettings::instance().subSaveSettings2();
    QFile store(Settings::fileOf(kSuiteApp));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // SetUp starts the second run on an empty store, so the saved file is carried across in
    // memory.
    const QByteArray saved = store.readAll();
    store.close();
    // The saver wrote what the window showed, under the names the loader reads.
    EXPECT_EQ(get(QStringLiteral("Destination")), first.folder);
    EXPECT_EQ(get(QStringLiteral("Duration")), first.duration);
    EXPECT_EQ(get(QStringLiteral("Overwrite")), QString::number(first.overwrite));
    EXPECT_EQ(get(QStringLiteral("Loop")), QString::number(first.loop));

    TearDown();
    SetUp();
    // WriteOnly truncates, so the file holds exactly the saved bytes. The path was worked out
    // before TearDown and has to stay the same after SetUp.
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write(saved);
    store.close();
    // Comes after the write and before the load, so that the loader works from the restored file
    // and not from settings opened earlier.
    Settings::reset();
    frmGetSettings::instance().Form_Load();
    EXPECT_TRUE(shown() == first);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}
