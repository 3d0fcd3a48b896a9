#include "tests/main/MainFixture.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/LoopbackServer.h"

#include "main/download/frmDownload.h"
#include "platform/Controls.h"
#include "platform/TextFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

using DownloadLoopbackTest = MainTest;

// A whole run with the real transfer against a loopback server: every kind of answer a web
// site gives, and what the save folder holds afterwards.
TEST_F(DownloadLoopbackTest, EachAnswerOfTheServerEndsAsSavedOrDroppedWithNothingLeftBehind)
{
    LoopbackServer server;
    using R = LoopbackServer;
    const QByteArray red = png(Qt::red);
    const QByteArray blue = png(Qt::blue);
    server.serve("/a.png", R::bytes(red, "image/png"));
    server.serve("/err.png", R::status(500, "<html>oops</html>"));
    server.serve("/b.png", R::bytes(blue, "image/png"));
    server.serve("/redir.png", R::redirect("/b.png"));
    server.serve("/evil.png", R::redirect("file:///etc/passwd"));
    server.serve("/cut.png", R::cut(red + QByteArray(4000, 'x'), 100));
    server.serve("/stall.png", R::stall(QByteArray(4000, 'x'), 10));
    server.serve("/m255.avi", R::bytes(QByteArray(255, 'm'), "video/x-msvideo"));
    server.serve("/m256.avi", R::bytes(QByteArray(256, 'm'), "video/x-msvideo"));
    server.serve("/page.jpg", R::bytes("<html>not a picture</html>", "text/html"));
    server.serve("/t.png", R::bytes(blue, "image/png"));
    const QStringList paths = {"/a.png", "/missing.png", "/err.png", "/redir.png", "/evil.png",
                               "/cut.png", "/stall.png", "/m255.avi", "/m256.avi", "/page.jpg",
                               "/thumbfail.png"};
    ASSERT_TRUE(TextFiles::writeLines(Paths::dataFile(QStringLiteral("download.txt")),
                                      {server.url("/thumbfail.png").toString() + " " + server.url("/t.png").toString()}));

    const QString parent = TestEnv::makeDir(QStringLiteral("loopback"));
    const QString folder = parent + QStringLiteral("/saved");
    QDir(parent).removeRecursively();
    QDir().mkpath(folder);
    Settings::set(QStringLiteral("Destination"), folder);
    Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2"));
    Settings::set(QStringLiteral("Loop"), QStringLiteral("0"));
    Controls::setValue(f().chkOverwrite, 1);
    f().txtToFolder->setText(folder);
    f().varKeepProcessing = true; // Ignore Errors: no question per failure
    f().indCancel = 0;
    f().hide();
    for (const QString& p : paths)
        f().lstFoundFiles->addItem(server.url(p).toString());
    f().indFoundFiles = int16_t(paths.size());
    dialogs.clear();

    frmDownload& d = frmDownload::instance();
    d.Form_Load();

    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"1_a.png", "1_m256.avi", "1_redir.png", "1_thumbfail.png"}));
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"saved"});
    auto bytesOf = [&](const QString& name) {
        QFile f(folder + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytesOf("1_redir.png"), blue);
    EXPECT_EQ(bytesOf("1_thumbfail.png"), blue);
    QStringList listed;
    for (int i = 0; i < d.lstDownloaded->count(); ++i)
        listed << d.lstDownloaded->item(i)->text().section('/', -1);
    EXPECT_EQ(listed, (QStringList{"1_a.png", "1_redir.png", "1_m256.avi", "1_thumbfail.png"}));
    // missing, err, evil, cut, stall, m255 and page each count once.
    EXPECT_EQ(d.lblError->text(), QStringLiteral("Download Errors: 7"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const auto movies = TextFiles::readLines(Paths::dataFile(QStringLiteral("mplayer.txt")));
    ASSERT_TRUE(movies);
    EXPECT_EQ(*movies, QStringList{folder + "/1_m256.avi"});
    EXPECT_FALSE(server.lastUserAgent().isEmpty());
    d.cmdExit_Click();
}

} // namespace
