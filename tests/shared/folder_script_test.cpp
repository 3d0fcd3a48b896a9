/*
 * Checks how the folder chooser cleans up its answer and how page script errors are told or
 * swallowed. ScriptedDialogs stands in for real boxes: it hands out queued answers and records the
 * calls. A told error reaches the dialogs only once events are processed, so the tests call
 * showPutOffBoxes() before they count messages. The guard is shared by the whole program, so the
 * script error tests begin by removing it and end without it.
 */
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/ScriptErrorHook.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(BrowseForFolder, ChosenFolderComesBackWithoutTrailingSlash)
{
    ScriptedDialogs dialogs;
    const QString dir = TestEnv::makeDir(QStringLiteral("chosen folder"));
    const QString file = dir + QStringLiteral("/a.txt");
    QFile(file).open(QIODevice::WriteOnly);
    struct C { QString chosen; QString expected; };
    const QVector<C> cases = {
        {dir + QStringLiteral("/"), dir},
        {dir, dir},
        {QStringLiteral("/"), QStringLiteral("/")},
        {dir + QStringLiteral("//"), dir},
        {QString(), QString()},                         // cancel
        {file, QString()},                              // not a folder
        {dir + QStringLiteral("/gone"), QString()},
        {QStringLiteral("typed name"), QString()},      // a bare typed name is no folder
    };
    // Each call takes the answer queued just before it. Trailing slashes go however many there
    // are, but "/" keeps its one, since stripping it would leave the empty string that means
    // cancel.
    for (const C& c : cases) {
        dialogs.queueFolder(c.chosen);
        EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Select Save To Folder Location")), c.expected)
            << c.chosen.toStdString();
    }
    // One recorded call per case: a file or a missing folder yields an empty result at once, and
    // the user is not asked again.
    ASSERT_EQ(dialogs.calls.size(), cases.size());
    EXPECT_EQ(dialogs.calls.first().kind, ScriptedDialogs::Call::Folder);
    EXPECT_EQ(dialogs.calls.first().request.title, QStringLiteral("Select Save To Folder Location"));
}

// Lets the boxes the guard put off reach the dialogs.
static void showPutOffBoxes() { QCoreApplication::processEvents(); }

TEST(ScriptErrorHook, InstalledGuardSwallowsScriptErrors)
{
    ScriptedDialogs dialogs;
    RemoveScriptErrorHook(); // harmless without an install
    RemoveScriptErrorHook();
    EXPECT_FALSE(ScriptErrorGuard::installed());

    // Not installed: the error is told in a box that nobody waits for, after the engine's call.
    EXPECT_TRUE(ScriptErrorGuard::report(QStringLiteral("Uncaught ReferenceError: x is not defined"), 12,
                                         QStringLiteral("http://127.0.0.1/page.html")));
    // report() has already returned true, yet no box is recorded until events run.
    EXPECT_TRUE(dialogs.messages().isEmpty());
    showPutOffBoxes();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_FALSE(dialogs.calls[0].waited);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Script Error"));
    EXPECT_EQ(dialogs.messages()[0].text,
              ScriptErrorGuard::describe(QStringLiteral("Uncaught ReferenceError: x is not defined"), 12,
                                         QStringLiteral("http://127.0.0.1/page.html")));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("Line: 12")));
    dialogs.closeNotices();

    InstallScriptErrorHook();
    InstallScriptErrorHook(); // twice: still one guard, one removal ends it
    EXPECT_TRUE(ScriptErrorGuard::installed());
    EXPECT_FALSE(ScriptErrorGuard::report(QStringLiteral("Uncaught TypeError"), 1, QStringLiteral("u")));
    showPutOffBoxes();
    // messages() keeps closed boxes too, so the count adds up over the test: still 1 after the
    // swallowed error, 2 once the guard is gone.
    EXPECT_EQ(dialogs.messages().size(), 1);

    RemoveScriptErrorHook();
    EXPECT_FALSE(ScriptErrorGuard::installed());
    EXPECT_TRUE(ScriptErrorGuard::report(QStringLiteral("Uncaught TypeError"), 1, QStringLiteral("u")));
    showPutOffBoxes();
    EXPECT_EQ(dialogs.messages().size(), 2);
    dialogs.closeNotices();
}

TEST(ScriptErrorHook, OneBoxAtATime)
{
    ScriptedDialogs dialogs;
    RemoveScriptErrorHook();
    EXPECT_TRUE(ScriptErrorGuard::report(QStringLiteral("Uncaught first"), 1, QStringLiteral("u")));
    // Another error before the box is shown, or while it is open, is not told on top of it.
    EXPECT_FALSE(ScriptErrorGuard::report(QStringLiteral("Uncaught again"), 2, QStringLiteral("u")));
    showPutOffBoxes();
    EXPECT_FALSE(ScriptErrorGuard::report(QStringLiteral("Uncaught again"), 2, QStringLiteral("u")));
    showPutOffBoxes();
    EXPECT_EQ(dialogs.messages().size(), 1);
    dialogs.closeNotices();
    // Closing the open notice is what lets the next error be told; the two refused ones are
    // dropped, not kept for later.
    EXPECT_TRUE(ScriptErrorGuard::report(QStringLiteral("Uncaught after"), 3, QStringLiteral("u")));
    showPutOffBoxes();
    // Index 1 is the second box of this test. value() gives an empty string if that box never
    // came, so the check fails without reading past the list.
    EXPECT_EQ(dialogs.messageTexts().value(1), ScriptErrorGuard::describe(QStringLiteral("Uncaught after"), 3,
                                                                           QStringLiteral("u")));
    dialogs.closeNotices();
}
