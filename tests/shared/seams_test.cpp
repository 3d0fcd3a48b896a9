// The hand-overs between the programs: what the writing program's own commands leave in the
// settings and the list files, fed to the code that the reading program runs at its start.
//   viewer: the start-up decoder (Handover::read / decide) and its list-mode reader;
//   movie player: its start (Form_Load reads mplayer.txt into its list);
//   small browser: the address it takes from prefs.txt.
#include "tests/main/MainFixture.h"

#include "companions/browser/AddressPolicy.h"
#include "companions/browser/Form1.h"
#include "engines/show/DownloadedList.h"
#include "main/downloadstep/MovieList.h"
#include "player/mci/DeviceMci.h"
#include "player/window/frmMoviePlayer.h"
#include "platform/WebOpener.h"
#include "shared/HandoverLists.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/main/handover/Files.h"
#include "tests/player/FakeMediaDevice.h"
#include "viewer/startup/Handover.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include <functional>
#include <memory>

namespace {

using HandoverFiles::touch;
using Handover::Action;

constexpr int kHangMs = 120000;

class SeamTest : public MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        MciService::setInstance(&mci);
        root = TestEnv::makeDir(QStringLiteral("seam-favs"));
        dest = TestEnv::makeDir(QStringLiteral("seam-dest"));
        for (int n = 1; n <= 10; ++n)
            QDir().mkpath(root + QStringLiteral("/%1").arg(n));
        touch(root, {"g.jpg", "g.avi"});
        touch(root + QStringLiteral("/4"), {"c4.gif", "c4.wmv"});
        touch(root + QStringLiteral("/10"), {"c10.bmp", "c10.mpg"});
        touch(dest, {"d1.jpg", "d2.jpg", "d3.gif", "d.mpeg"});
        set(QStringLiteral("Favorites"), root);
        set(QStringLiteral("Destination"), dest);
    }
    void TearDown() override
    {
        player.reset();
        MciService::setInstance(nullptr);
        MainTest::TearDown();
    }

    frmDownload& downloadWindow()
    {
        frmDownload& d = frmDownload::instance();
        if (!d.loaded()) {
            f().hide();
            d.Form_Load();
            clock->advance(5000);
        }
        return d;
    }
    frmMoviePlayer& moviePlayer()
    {
        if (!player) {
            player = std::make_unique<frmMoviePlayer>();
            player->Form_Load();
        }
        return *player;
    }

    // The viewer's start: the decision on the settings as they are, and the resets it writes.
    static Handover::Decision viewerStart()
    {
        const Handover::Decision d = Handover::decide(Handover::read());
        for (const Handover::Write& w : d.writes)
            Settings::set(w.key, w.value);
        return d;
    }
    // The folder the viewer's show plays for a decision (its main window's shows).
    static QString viewerShowFolder(const Handover::Decision& d)
    {
        const QString favorites = Handover::withSlash(Settings::get(QStringLiteral("Favorites")));
        switch (d.action) {
        case Action::GeneralFavourites: return favorites;
        case Action::CategoryShow: return favorites + QString::number(d.category) + QLatin1Char('/');
        case Action::SaveFolderShow: return d.path;
        default: return QString();
        }
    }
    // The player's start: its list and the list's caption.
    struct PlayerList {
        QString caption;
        QStringList entries;
        bool operator==(const PlayerList&) const = default;
    };
    PlayerList playerStart()
    {
        player.reset();
        frmMoviePlayer& p = moviePlayer();
        PlayerList out{p.lblList1->text(), {}};
        for (int i = 0; i < p.List1->count(); ++i)
            out.entries << p.List1->item(i)->text();
        return out;
    }
    int starts(const QString& program) const { return launcher.count(program); }

    QString root;
    QString dest;
    FakeMediaDevice::World world;
    DeviceMci mci{[this](quintptr) { return std::make_unique<FakeMediaDevice>(world); }};
    std::unique_ptr<frmMoviePlayer> player;
};

struct ShowRow {
    const char* name;
    std::function<void()> command;
    Action viewer;
    int category;          // CategoryShow
    QString picture;       // a picture the viewer's show folder or file must hold ("" = no viewer)
    bool listMode;
    QString caption;       // the player's list caption ("" = the player is not started)
    QStringList movies;    // relative to the favourites root or the save folder
};

} // namespace

// Every command that hands a show over: the viewer decodes the code it was given, shows the
// folder the writer searched, and resets the code; the player lists the movies under the
// caption of the show.
TEST_F(SeamTest, ShowHandOversReachTheViewerAndThePlayer)
{
    const ShowRow rows[] = {
        {"main: category 4", [this] { f().mnuFav_Click(4); }, Action::CategoryShow, 4,
         "c4.gif", false, "Favorites 4:", {"4/c4.wmv"}},
        {"main: category 10", [this] { f().mnuFav_Click(10); }, Action::CategoryShow, 10,
         "c10.bmp", false, "Favorites 10:", {"10/c10.mpg"}},
        {"main: general favourites", [this] { f().mnuFavGeneral_Click(); },
         Action::GeneralFavourites, 0, "g.jpg", false, "Favorites:", {"g.avi"}},
        {"main: save folder pictures", [this] { f().mnuViewDownloadedFiles_Click(); },
         Action::SaveFolderShow, 0, "d1.jpg", false, "", {}},
        {"main: save folder movies", [this] { f().mnuViewDownloadedMovies_Click(); },
         Action::NormalStart, 0, "", false, "Downloaded:", {"d.mpeg"}},
        {"download window: category 10", [this] { downloadWindow().mnuFav_Click(10); },
         Action::CategoryShow, 10, "c10.bmp", false, "Favorites 10:", {"10/c10.mpg"}},
        {"download window: general favourites", [this] { downloadWindow().mnuFavGeneral_Click(); },
         Action::GeneralFavourites, 0, "g.jpg", false, "Favorites:", {"g.avi"}},
        {"download window: save folder pictures", [this] { downloadWindow().imgView_Click(); },
         Action::SaveFolderShow, 0, "d2.jpg", false, "", {}},
        {"download window: one picture",
         [this] {
             frmDownload& d = downloadWindow();
             d.txtFileName->setText(dest + QStringLiteral("/d3.gif"));
             d.mnuOpenWithViewer_Click();
         },
         Action::OpenPicture, 0, "d3.gif", false, "", {}},
        {"player: category 4", [this] { moviePlayer().mnuViewFav_Click(4); }, Action::CategoryShow, 4,
         "c4.gif", false, "Favorites 4:", {"4/c4.wmv"}},
        {"player: general favourites", [this] { moviePlayer().imgViewFav2_Click(); },
         Action::GeneralFavourites, 0, "g.jpg", false, "Favorites:", {"g.avi"}},
        {"player: save folder pictures", [this] { moviePlayer().imgView_Click(); },
         Action::SaveFolderShow, 0, "d1.jpg", false, "", {}},
    };
    // The root as the folder picker stores it, and with a trailing separator.
    for (const QString& favorites : {root, root + QLatin1Char('/')}) {
        for (const ShowRow& r : rows) {
            SCOPED_TRACE(r.name);
            SCOPED_TRACE(favorites.toStdString());
            set(QStringLiteral("Favorites"), favorites);
            QFile::remove(HandoverLists::movieListFile());
            player.reset();
            for (const char* key : {"TarvekViewer", "TarvekViewer2"})
                set(QLatin1String(key), QStringLiteral("0"));
            launcher.calls.clear();
            dialogs.clear();

            r.command();
            EXPECT_EQ(titles(), QStringList());

            const Handover::Decision d = viewerStart();
            EXPECT_EQ(d.action, r.viewer);
            EXPECT_EQ(starts(QStringLiteral("tarvekviewer")), r.picture.isEmpty() ? 0 : 1);
            if (r.viewer == Action::CategoryShow) {
                EXPECT_EQ(d.category, r.category);
            }
            EXPECT_EQ(d.listMode, r.listMode);
            if (!r.picture.isEmpty()) {
                const QString shown = r.viewer == Action::OpenPicture ? d.path : viewerShowFolder(d) + r.picture;
                EXPECT_TRUE(QFileInfo(shown).isFile()) << shown.toStdString();
            }
            // The code was acted on once: the next start of the viewer is a normal one.
            EXPECT_EQ(viewerStart().action, Action::NormalStart);

            if (r.caption.isEmpty())
                continue;
            const QString base = r.caption == QLatin1String("Downloaded:") ? dest : root;
            QStringList movies;
            for (const QString& mv : r.movies)
                movies << base + QLatin1Char('/') + mv;
            // The player's own show plays its list at once; the others start the player.
            if (!player) {
                EXPECT_EQ(starts(QStringLiteral("cinvor")), 1);
            }
            EXPECT_EQ(playerStart(), (PlayerList{r.caption, movies}));
        }
    }
}

// A viewer that cannot be started leaves no code behind, whoever wrote it: the next start of
// the viewer is a normal one.
TEST_F(SeamTest, FailedViewerStartLeavesNoCodeForTheNextStart)
{
    const std::pair<const char*, std::function<void()>> rows[] = {
        {"main: category", [this] { f().mnuFav_Click(4); }},
        {"main: general favourites", [this] { f().mnuFavGeneral_Click(); }},
        {"main: save folder", [this] { f().mnuViewDownloadedFiles_Click(); }},
        {"download window: category", [this] { downloadWindow().mnuFav_Click(4); }},
        {"download window: save folder", [this] { downloadWindow().imgView_Click(); }},
        {"download window: one picture",
         [this] {
             downloadWindow().txtFileName->setText(dest + QStringLiteral("/d1.jpg"));
             downloadWindow().mnuOpenWithViewer_Click();
         }},
        {"download window: just downloaded",
         [this] {
             frmDownload& d = downloadWindow();
             const QSignalBlocker block(d.lstDownloaded);
             d.lstDownloaded->clear();
             d.lstDownloaded->addItem(dest + QStringLiteral("/d2.jpg"));
             d.mnuViewDL_Click();
         }},
        {"player: category", [this] { moviePlayer().mnuViewFav_Click(4); }},
        {"player: general favourites", [this] { moviePlayer().imgViewFav2_Click(); }},
        {"player: save folder", [this] { moviePlayer().imgView_Click(); }},
    };
    for (const auto& [name, command] : rows) {
        SCOPED_TRACE(name);
        launcher.calls.clear();
        launcher.answers[QStringLiteral("tarvekviewer")] = false;
        dialogs.clear();
        command();
        EXPECT_EQ(starts(QStringLiteral("tarvekviewer")), 1);
        EXPECT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(Handover::decide(Handover::read()).action, Action::NormalStart);
        EXPECT_EQ(Settings::get(QStringLiteral("FilePath")), QString());
        // Nor a list mode that a later save-folder show would take for its own.
        EXPECT_FALSE(Settings::toBool(Settings::get(QStringLiteral("DownloadList"))).value_or(false));
    }
}

// The just-downloaded show: the download window writes slideshow.txt and DownloadList; the
// viewer plays the save folder narrowed to the listed pictures, once.
TEST_F(SeamTest, JustDownloadedShowPlaysTheListedPicturesOnly)
{
    for (const QString& destination : {dest, dest + QLatin1Char('/')}) {
        SCOPED_TRACE(destination.toStdString());
        set(QStringLiteral("Destination"), destination);
        frmDownload& d = downloadWindow();
        {
            // What the run adds: the save folder joined with each saved name.
            const QSignalBlocker block(d.lstDownloaded);
            d.lstDownloaded->clear();
            d.lstDownloaded->addItems({Paths::join(destination, QStringLiteral("d3.gif")),
                                       Paths::join(destination, QStringLiteral("d1.jpg"))});
        }
        launcher.calls.clear();
        d.mnuViewDL_Click();
        ASSERT_EQ(starts(QStringLiteral("tarvekviewer")), 1);

        const Handover::Decision v = viewerStart();
        ASSERT_EQ(v.action, Action::SaveFolderShow);
        EXPECT_TRUE(v.listMode);
        const auto entries = HandoverLists::readSlideList();
        ASSERT_TRUE(entries.has_value());
        const QStringList names = QDir(v.path).entryList(QDir::Files, QDir::Name);
        QStringList shown;
        for (int i : DownloadedList::listedSlides(v.path, names, *entries))
            shown << names.at(i);
        EXPECT_EQ(shown, (QStringList{"d1.jpg", "d3.gif"}));

        // A later save-folder show (the player's) plays the whole folder.
        player.reset();
        moviePlayer().imgView_Click();
        const Handover::Decision later = viewerStart();
        EXPECT_EQ(later.action, Action::SaveFolderShow);
        EXPECT_FALSE(later.listMode);
    }
}

// The download step's movie list and the player's start.
TEST_F(SeamTest, DownloadStepMovieListIsThePlayersDownloadedList)
{
    HandoverLists::writeMovieList({7, {"/old.avi"}});
    const QStringList saved = {dest + QStringLiteral("/1_a, b.wmv"), dest + QStringLiteral("/ lead.avi")};
    ASSERT_TRUE(MovieList::write(saved));
    EXPECT_EQ(playerStart(), (PlayerList{QStringLiteral("Downloaded:"), saved}));
}

// Category names written from the favourites store are the captions the main window and the
// player show.
TEST_F(SeamTest, CategoryNamesReachTheMenus)
{
    FavouritesStore store(root);
    const auto change = store.rename(3, QStringLiteral("Beach"));
    ASSERT_TRUE(change.has_value());
    Settings::set(change->key, change->value);
    f().subUpdateMenu();
    EXPECT_EQ(f().mnuFav[3]->text(), QStringLiteral("View Beach"));
    frmDownload& d = downloadWindow();
    d.subGetCategorySettings();
    EXPECT_EQ(d.mnuFav[3]->text(), QStringLiteral("View Beach"));
}

// The web link opening's address file and the small browser's start.
TEST_F(SeamTest, AddressFileReachesTheSmallBrowser)
{
    const QString picture = dest + QStringLiteral("/d1.jpg");
    const QString odd = dest + QStringLiteral("/a#b 100% ?.jpg");
    touch(dest, {QStringLiteral("a#b 100% ?.jpg")});
    const struct {
        QString address;
        QUrl opened;
    } rows[] = {
        {QStringLiteral("http://example.com/a b?q=1"), QUrl(QStringLiteral("http://example.com/a%20b?q=1"))},
        {QStringLiteral("https://example.com/x"), QUrl(QStringLiteral("https://example.com/x"))},
        {QStringLiteral("https://example.com/\u00fc?a=%41&b=#frag"),
         QUrl(QStringLiteral("https://example.com/%C3%BC?a=%41&b=#frag"))},
        {picture, QUrl::fromLocalFile(picture)},
        {odd, QUrl::fromLocalFile(odd)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.address.toStdString());
        launcher.calls.clear();
        ASSERT_EQ(WebOpener::open(r.address, true), WebOpener::Result::OpenedInSmallBrowser);
        EXPECT_EQ(starts(QStringLiteral("navello")), 1);
        EXPECT_EQ(AddressPolicy::toUrl(Form1::readHandOver()), r.opened);
    }
}

// Paths travel in the settings as they are: the viewer opens exactly the file and folder the
// download window and the main window named, whatever characters their names hold.
TEST_F(SeamTest, PathsKeepEveryCharacterThroughTheSettings)
{
    const QStringList names = {"a;b #1.jpg", " lead.jpg", "tail .jpg", "q\"uote'.jpg", "back\\slash.jpg",
                               "\xC3\xBC=\xC3\xA9.jpg", "[x] %20.jpg"};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = TestEnv::makeDir(QStringLiteral("odd/") + name + QStringLiteral(".d"));
        touch(folder, {name});
        frmDownload& d = downloadWindow();
        d.txtFileName->setText(folder + QLatin1Char('/') + name);
        d.mnuOpenWithViewer_Click();
        Handover::Decision v = viewerStart();
        EXPECT_EQ(v.action, Action::OpenPicture);
        EXPECT_EQ(v.path, folder + QLatin1Char('/') + name);

        set(QStringLiteral("Destination"), folder);
        f().mnuViewDownloadedFiles_Click();
        v = viewerStart();
        EXPECT_EQ(v.action, Action::SaveFolderShow);
        EXPECT_EQ(v.path, folder + QLatin1Char('/'));
    }
}

// The viewer program itself, started as the launcher starts it, finds in the store what the
// writer left there and resets what it acted on.
TEST_F(SeamTest, TheViewerProgramResetsTheCodesItWasHandedFromTheStore)
{
    const struct {
        const char* name;
        std::function<void()> command;
        QStringList keys;   // written by the command, idle again after the viewer's start
    } rows[] = {
        {"main: category 4", [this] { f().mnuFav_Click(4); }, {"TarvekViewer2"}},
        {"download window: just downloaded",
         [this] {
             frmDownload& d = downloadWindow();
             const QSignalBlocker block(d.lstDownloaded);
             d.lstDownloaded->clear();
             d.lstDownloaded->addItem(dest + QStringLiteral("/d2.jpg"));
             d.mnuViewDL_Click();
         },
         {"TarvekViewer", "DownloadList"}},
        {"download window: one picture",
         [this] {
             downloadWindow().txtFileName->setText(dest + QStringLiteral("/d1.jpg"));
             downloadWindow().mnuOpenWithViewer_Click();
         },
         {"TarvekViewer", "FilePath"}},
    };
    const QMap<QString, QString> idle{{"TarvekViewer", "0"}, {"TarvekViewer2", "0"}, {"DownloadList", "False"},
                                      {"FilePath", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        launcher.calls.clear();
        r.command();
        ASSERT_EQ(starts(QStringLiteral("tarvekviewer")), 1);
        for (const QString& key : r.keys)
            ASSERT_NE(get(key), idle.value(key)) << key.toStdString();
        // The viewer, with this test's folders (its store) and no companion to start, stays up
        // with its show: it is ended once the store shows every reset.
        const auto notReset = [&] {
            QStringList left;
            for (const QString& key : r.keys)
                if (const QString value = Settings::get(key); value != idle.value(key))
                    left << key + QLatin1Char('=') + value;
            return left;
        };
        const TestEnv::Watched viewer = TestEnv::watch(TestEnv::programDir() + QStringLiteral("/tarvekviewer"), {},
                                                       TestEnv::FreshUser(TestEnv::root()).environment(),
                                                       [&] { return notReset().isEmpty(); }, kHangMs);
        // A viewer that never resets holds each row for the whole bound: the first such row ends the test.
        ASSERT_EQ(notReset(), QStringList()) << viewer.output.constData();
    }
}
