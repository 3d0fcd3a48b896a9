// The whole road through the real browser engine on a page with an uncaught script error, with
// "Ignore IE Script Errors" off as it comes: the error is told in one box, and the search, the
// scan, Auto Tarvek and the download run go on behind it.
#include "tests/main/MainFixture.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"

#include "platform/Controls.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

constexpr int kHangMs = 120000;

class ScriptErrorRoad : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        BrowserView::setFactory({});
        set(QStringLiteral("Tips"), QStringLiteral("1"));
        set(QStringLiteral("Loop"), QStringLiteral("0")); // no picture show after the run
        set(QStringLiteral("FirstSize"), QStringLiteral("2")); // not the first opening (its tips)
        server.serve("/broken.html", LoopbackServer::bytes(
            "<html><body><table><tr>"
            "<td><a href='big/one.jpg'><img src='thumbs/one.jpg'></a></td>"
            "<td><a href='big/two.jpg'><img src='thumbs/two.jpg'></a></td>"
            "</tr></table><script>undefinedFunctionCall();</script>"
            "<script>undefinedFunctionCall();</script></body></html>", "text/html"));
        for (const char* p : {"/big/one.jpg", "/big/two.jpg", "/thumbs/one.jpg", "/thumbs/two.jpg"})
            server.serve(p, LoopbackServer::bytes(png(Qt::red), "image/png"));
        folder = TestEnv::makeDir(QStringLiteral("script-error-road"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    QStringList saved() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // A user who leaves the box open: a box that the program waits for holds the road until
    // `wentOn` is true or the bound for a hang has passed.
    void leaveBoxesOpen(std::function<bool()> wentOn)
    {
        dialogs.onCall = [this, wentOn](const ScriptedDialogs::Call& c) {
            if (c.kind == ScriptedDialogs::Call::Message && c.waited
                && c.request.title == QStringLiteral("Script Error"))
                heldTheRoad = !QTest::qWaitFor(wentOn, kHangMs);
        };
    }

    void startSearch()
    {
        f().txtToFolder->setText(folder);
        set(QStringLiteral("Destination"), folder);
        f().txtUrl->setText(server.url("/broken.html").toString());
        f().Image1_Click();
    }

    void expectOneScriptErrorBoxOnly()
    {
        EXPECT_FALSE(heldTheRoad);
        EXPECT_EQ(dialogs.messageTitles(), QStringList{QStringLiteral("Script Error")});
        EXPECT_TRUE(dialogs.messageTexts().value(0).contains(QStringLiteral("undefinedFunctionCall")));
    }

    LoopbackServer server;
    QString folder;
    bool heldTheRoad = false;
    const QStringList everyFile{QStringLiteral("1_one.jpg"), QStringLiteral("1_two.jpg")};
};

} // namespace

TEST_F(ScriptErrorRoad, SearchEndsAndTheRunSavesEveryFileWhileTheBoxIsOpen)
{
    loadAndGrow();
    dialogs.clear();
    leaveBoxesOpen([this] { return Controls::isShown(f().imgNew); });
    startSearch();
    // A box that held the road lets it go on after its own bound.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Controls::isShown(f().imgNew); }, 2 * kHangMs))
        << "held by the box: " << heldTheRoad;
    EXPECT_EQ(f().lstFoundFiles->count(), 2);
    EXPECT_EQ(dialogs.openNotices(), 1);
    f().varKeepProcessing = false;

    f().cmdLoad_Click(); // the run happens inside

    EXPECT_EQ(saved(), everyFile);
    expectOneScriptErrorBoxOnly();
    ASSERT_TRUE(frmDownload::exists());
    frmDownload::instance().cmdExit_Click();
}

TEST_F(ScriptErrorRoad, AutoTarvekSavesEveryFileWhileTheBoxIsOpen)
{
    set(QStringLiteral("AutoTarvek"), QStringLiteral("1"));
    loadAndGrow();
    ASSERT_EQ(Controls::value(f().chkAutoTarvek), 1);
    dialogs.clear();
    leaveBoxesOpen([this] { return saved() == everyFile; });
    startSearch();

    // A box that held the road lets it go on after its own bound.
    ASSERT_TRUE(QTest::qWaitFor([this] { return saved() == everyFile && frmDownload::exists(); }, 2 * kHangMs))
        << saved().join(QLatin1Char(' ')).toStdString() << "; held by the box: " << heldTheRoad;
    expectOneScriptErrorBoxOnly();
    frmDownload::instance().cmdExit_Click();
}
