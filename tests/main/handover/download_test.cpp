// The download window's hand-over: the save-folder shows, the favourites shows and the viewer
// on one file or on nothing.
#include "tests/main/MainFixture.h"

#include "main/download/frmDownload.h"
#include "main/about/frmTip.h"
#include "platform/Controls.h"
#include "shared/HandoverLists.h"
#include "tests/main/handover/Files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

using HandoverFiles::bytesOf;
using HandoverFiles::touch;

QByteArray movieList() { return bytesOf(HandoverLists::movieListFile()); }


class DownloadHandoverTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        f().hide();
        d = &frmDownload::instance();
        d->Form_Load();
        clock->advance(5000);
        dialogs.clear();
        launcher.calls.clear();
    }
    QStringList started() const
    {
        QStringList out;
        for (const auto& c : launcher.calls)
            if (!c.external)
                out << c.program;
        return out;
    }
    // The status line shown last (the show's or the favourites bar's), "" when none.
    QString status() const
    {
        if (Controls::isShown(d->lblInfo2))
            return d->lblInfo2->text();
        return Controls::isShown(d->lblInfo) ? d->lblInfo->text() : QString();
    }
    void clearStatus()
    {
        d->lblInfo->hide();
        d->lblInfo2->hide();
        dialogs.clear();
        launcher.calls.clear();
    }
    frmDownload* d = nullptr;
};

} // namespace

TEST_F(DownloadHandoverTest, SaveFolderShowsSayWhatTheyDid)
{
    const QString dest = TestEnv::makeDir(QStringLiteral("dl-dest"));
    set(QStringLiteral("Destination"), dest);
    const struct {
        QStringList files;
        QAction* item;
        QString status;
        QStringList programs;
        QString code;
    } rows[] = {
        {{"a.wmv", "b.avi", "c.mpg", "d.mpeg", "p.jpg"}, d->mnuViewMovies, "Viewing Found Movies", {"cinvor"}, "<none>"},
        {{"p.gif"}, d->mnuViewMovies, "No Movies Found", {}, "<none>"},
        {{"p.gif"}, d->mnuViewFiles, "Viewing Found Pictures", {"tarvekviewer"}, "11"},
        {{"m.avi"}, d->mnuViewFiles, "No Pictures Found", {}, "<none>"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.status.toStdString());
        QDir(dest).removeRecursively();
        touch(dest, r.files);
        TestEnv::resetStore();
        set(QStringLiteral("Destination"), dest);
        clearStatus();
        r.item->trigger();
        EXPECT_EQ(status(), r.status);
        EXPECT_EQ(started(), r.programs);
        EXPECT_EQ(get(QStringLiteral("TarvekViewer")), r.code);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
    // The movie show's list: .wmv, .mpg, .mpeg, then .avi.
    QDir(dest).removeRecursively();
    touch(dest, {"a.wmv", "b.avi", "c.mpg", "d.mpeg"});
    d->imgMovie_Click();
    EXPECT_EQ(movieList(), (dest + "/a.wmv\r\n" + dest + "/c.mpg\r\n" + dest + "/d.mpeg\r\n" + dest + "/b.avi\r\n").toUtf8());

    // Failed starts: the box with the window's own titles, no success status, no code left.
    for (QAction* item : {d->mnuViewMovies, d->mnuViewFiles, d->mnuMoviePlayer, d->mnuViewer}) {
        SCOPED_TRACE(item->text().toStdString());
        touch(dest, {"p.jpg"});
        clearStatus();
        launcher.answers[QStringLiteral("cinvor")] = false;
        launcher.answers[QStringLiteral("tarvekviewer")] = false;
        item->trigger();
        EXPECT_EQ(status(), QString());
        ASSERT_EQ(dialogs.messages().size(), 1);
        const bool player = item == d->mnuViewMovies || item == d->mnuMoviePlayer;
        EXPECT_EQ(dialogs.messages()[0].title,
                  player ? QStringLiteral("Movie Player Load Error 3458") : QStringLiteral("Program Launch Error 12"));
        EXPECT_NE(get(QStringLiteral("TarvekViewer")), QStringLiteral("11"));
    }
}

TEST_F(DownloadHandoverTest, FavouritesShowsHandEachCategoryOver)
{
    d->mnuFav[3]->trigger();
    d->mnuFavGeneral->trigger();
    EXPECT_EQ(titles(), (QStringList{"No Sorted Favorites Saved", "No Sorted Favorites Saved"}));
    EXPECT_EQ(movieList(), QByteArray("<none>"));

    const QString root = TestEnv::makeDir(QStringLiteral("dl-favs"));
    touch(root + QStringLiteral("/10"), {"p.bmp", "m.wmv"});
    touch(root + QStringLiteral("/5"), {"p.jpg"});
    touch(root, {"g.gif"});
    const struct {
        int n;
        QString key, code;
        QStringList programs;
        QByteArray list;
        QString status;
    } rows[] = {
        {10, "TarvekViewer2", "10", {"tarvekviewer", "cinvor"}, ("Favorites 10:\r\n" + root + "/10/m.wmv\r\n").toUtf8(), "Viewing Favorites Show"},
        {5, "TarvekViewer2", "5", {"tarvekviewer"}, "Favorites 5:\r\n", "Viewing Favorites Show"},
        {7, "TarvekViewer2", "<none>", {}, "Favorites 7:\r\n", ""},
        {0, "TarvekViewer", "1", {"tarvekviewer"}, "Favorites 11:\r\n", "Viewing Favorites Show"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.n);
        TestEnv::resetStore();
        set(QStringLiteral("Favorites"), root);
        clearStatus();
        (r.n ? d->mnuFav[r.n] : d->mnuFavGeneral)->trigger();
        EXPECT_EQ(started(), r.programs);
        EXPECT_EQ(get(r.key), r.code);
        EXPECT_EQ(movieList(), r.list);
        EXPECT_EQ(status(), r.status);
    }

    // A failed viewer start: its own title, the code taken back, the movies still played.
    clearStatus();
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    d->mnuFav[10]->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 122")});
    EXPECT_EQ(get(QStringLiteral("TarvekViewer2")), QStringLiteral("0"));
    EXPECT_EQ(started(), (QStringList{"tarvekviewer", "cinvor"}));
    EXPECT_EQ(status(), QStringLiteral("Viewing Favorites Show"));
}

TEST_F(DownloadHandoverTest, OpenWithViewerHandsTheCurrentFileOver)
{
    d->mnuOpenWithViewer->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("File Not Found")});
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(get(QStringLiteral("FilePath")), QStringLiteral("<none>"));

    const QString file = TestEnv::makeDir(QStringLiteral("dl-one")) + QStringLiteral("/a, b.mpg");
    d->txtFileName->setText(file);
    clearStatus();
    d->mnuOpenWithViewer->trigger();
    EXPECT_EQ(get(QStringLiteral("FilePath")), file);
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("12"));
    EXPECT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});
    EXPECT_EQ(status(), QStringLiteral("Viewing Single Image"));

    clearStatus();
    launcher.answers[QStringLiteral("tarvekviewer")] = false;
    d->mnuOpenWithViewer->trigger();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 122")});
    EXPECT_EQ(get(QStringLiteral("FilePath")), QString());
    EXPECT_EQ(get(QStringLiteral("TarvekViewer")), QStringLiteral("0"));
    EXPECT_EQ(status(), QString());

    launcher.answers.clear();
    clearStatus();
    d->mnuViewer->trigger();
    EXPECT_EQ(started(), QStringList{QStringLiteral("tarvekviewer")});
    EXPECT_EQ(status(), QStringLiteral("Tarvek Viewer Opening"));
}

TEST_F(DownloadHandoverTest, ToolButtonsStartOpenAndSay)
{
    // Magnifier: started from either button or the menu; a failed start gives its box only.
    for (QAction* item : {d->mnuLupeon}) {
        item->trigger();
        EXPECT_EQ(started(), QStringList{QStringLiteral("lupeon")});
        EXPECT_EQ(status(), QStringLiteral("Lupeon Opening"));
    }
    clearStatus();
    launcher.answers[QStringLiteral("lupeon")] = false;
    d->imgLupeon2_Click();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Program Launch Error 12")});
    EXPECT_TRUE(dialogs.messages()[0].text.contains(Paths::program(QStringLiteral("lupeon"))));
    EXPECT_EQ(status(), QString());
    EXPECT_FALSE(Controls::isShown(d->imgLupeon2_pressed));

    // Save folder: read from the setting at each click; a missing one is named in the box.
    launcher.onPath[QStringLiteral("xdg-open")] = true;
    const QString dest = TestEnv::makeDir(QStringLiteral("dl-open"));
    for (const QString& folder : {dest + QStringLiteral("/gone"), dest}) {
        clearStatus();
        set(QStringLiteral("Destination"), folder);
        d->mnuSource->trigger();
        const bool there = folder == dest;
        EXPECT_EQ(titles(), there ? QStringList() : QStringList{QStringLiteral("Error Opening Target Folder")});
        EXPECT_EQ(status(), there ? QStringLiteral("Save To Folder Opening") : QString());
        if (there) {
            ASSERT_EQ(launcher.calls.size(), 1);
            EXPECT_EQ(launcher.calls[0].args, QStringList{dest});
        } else {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(folder));
        }
    }

    // Wallpaper without a current entry: nothing after the pressed look.
    clearStatus();
    d->mnuWallpaper->trigger();
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_EQ(status(), QString());

    // Help: the tips first, then the program's help page.
    clearStatus();
    d->mnuHelp->trigger();
    EXPECT_TRUE(frmTip::exists() && frmTip::instance().loaded());
    ASSERT_EQ(launcher.count(QStringLiteral("xdg-open")), 1);
    EXPECT_TRUE(launcher.calls.back().args.value(0).endsWith(QLatin1String("help/tarvekon.html")));
}
