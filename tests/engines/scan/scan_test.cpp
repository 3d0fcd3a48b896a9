// The document snapshot and the found-files scan over the HTML fixtures.
#include "engines/scan/PageScan.h"
#include "engines/scan/PageSnapshot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QUrl kPage(QStringLiteral("http://gallery.test/dir/page.html"));

PageSnapshot fixture(const char* name)
{
    QFile f(QStringLiteral(TARVEK_SCAN_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return PageSnapshot::fromHtml(f.readAll(), kPage);
}

FindOptions options(bool junk, bool fullSize, bool movies, bool afterStop = false)
{
    FindOptions o;
    o.junkImages = junk;
    o.fullSizeImages = fullSize;
    o.movies = movies;
    o.afterStop = afterStop;
    return o;
}

QStringList under(const QString& prefix, const QStringList& tails)
{
    QStringList out;
    for (const QString& t : tails)
        out << prefix + t;
    return out;
}

const QString kDir = QStringLiteral("http://gallery.test/dir/");

} // namespace

TEST(PageSnapshot, ReadsImagesLinksTablesInDocumentOrder)
{
    const PageSnapshot s = PageSnapshot::fromHtml(
        "<html><head><title> A \n  title </title></head><body>"
        "<table><tr><td><a href='big.jpg'> Big\n <b>one</b> </a><img src=' t.jpg ' alt='T'></td></tr>"
        "<tr><td><table><tr><td><a>no href</a></td></tr></table></td></tr></table>"
        "<map><area href='/x.gif'></map><template><img src='hidden.jpg'></template>"
        "</body></html>",
        kPage);
    EXPECT_EQ(s.title, QStringLiteral("A title"));
    EXPECT_EQ(s.address, kPage);
    // html 0, head 1, title 2, body 3, table 4, tbody 5, tr 6, td 7, a 8, b 9, img 10, ...
    ASSERT_EQ(s.images.size(), 1);
    EXPECT_EQ(s.images[0], (SnapshotImage{QUrl(kDir + "t.jpg"), "T", "", 10}));
    ASSERT_EQ(s.links.size(), 2);
    EXPECT_EQ(s.links[0], (SnapshotLink{QUrl(kDir + "big.jpg"), "Big one", 8}));
    EXPECT_EQ(s.links[1].href, QUrl("http://gallery.test/x.gif"));
    EXPECT_EQ(s.links[1].innerText, QString());

    ASSERT_EQ(s.tables.size(), 2);
    EXPECT_EQ(s.tables[0].sourceIndex, 4);
    QStringList outerTags;
    for (const SnapshotElement& e : s.elementsOf(s.tables[0]))
        outerTags << e.tag;
    EXPECT_EQ(outerTags, QString("tbody tr td a b img tr td table tbody tr td a").split(' '));
    const auto outer = s.elementsOf(s.tables[0]);
    EXPECT_EQ(outer[3].href, QUrl(kDir + "big.jpg"));
    EXPECT_EQ(outer[5].src, QUrl(kDir + "t.jpg"));
    EXPECT_TRUE(outer[12].href.isEmpty()); // an a without href
    QStringList innerTags;
    for (const SnapshotElement& e : s.elementsOf(s.tables[1]))
        innerTags << e.tag;
    EXPECT_EQ(innerTags, QString("tbody tr td a").split(' '));
}

TEST(PageSnapshot, ResolvesAgainstBaseHrefAndEncodes)
{
    const PageSnapshot s = fixture("base_href.html");
    ASSERT_EQ(s.links.size(), 4);
    EXPECT_EQ(s.links[0].href, QUrl("http://cdn.test/pics/full/a.jpg"));
    EXPECT_EQ(s.links[1].href, QUrl("http://cdn.test/root.jpg"));
    EXPECT_EQ(s.links[2].href, QUrl("http://other.test/x.gif"));
    EXPECT_EQ(s.links[3].href, QUrl("http://cdn.test/up.gif"));
    EXPECT_EQ(s.images[0].src, QUrl("http://cdn.test/pics/t/a.jpg"));
}

TEST(PageSnapshot, AnyTextParses)
{
    for (const char* html : {"", "<<<>>>", "<table><a href=x.jpg><img src=y.jpg>", "\xff\xfe garbage"}) {
        const PageSnapshot s = PageSnapshot::fromHtml(html, kPage);
        EXPECT_TRUE(s.title.isEmpty()) << html;
    }
    // Unclosed table markup is repaired as a browser would: the picture still follows its link.
    const PageSnapshot s = PageSnapshot::fromHtml("<table><tr><td><a href=x.jpg><img src=y.jpg>", kPage);
    ASSERT_EQ(s.tables.size(), 1);
    EXPECT_EQ(s.elementsOf(s.tables[0]).size(), 5u);
}

// One row per fixture: what a scan with those options finds.
struct ScanCase {
    const char* fixture;
    FindOptions options;
    QStringList files;
    QStringList linkLines;
    int imagesSeen;
    int pictureLinksSeen;
    int movieLinksSeen;
    int picturesListed;
    int moviesListed;
};

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, FindsWhatThePageOffers)
{
    const ScanCase& c = GetParam();
    const ScanResult r = PageScan::scan(fixture(c.fixture), c.options);
    EXPECT_TRUE(r.scanned);
    EXPECT_EQ(r.fileLines, c.files);
    EXPECT_EQ(r.linkFileLines(), c.linkLines);
    EXPECT_EQ(r.linkFileWritten, !c.options.afterStop);
    EXPECT_EQ(r.imagesSeen, c.imagesSeen);
    EXPECT_EQ(r.pictureLinksSeen, c.pictureLinksSeen);
    EXPECT_EQ(r.movieLinksSeen, c.movieLinksSeen);
    EXPECT_EQ(r.picturesListed, c.picturesListed);
    EXPECT_EQ(r.moviesListed, c.moviesListed);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ScanTable,
    ::testing::Values(
        // Thumbnails in a table linking to full-size pictures; the site's root page and a
        // picture wrapped in <b> make no pair.
        ScanCase{"gallery_table.html", options(false, true, true),
                 under(kDir, {"big/one.jpg", "big/two.JPG", "big/three.jpg"}),
                 {kDir + "big/one.jpg " + kDir + "thumbs/one.jpg", kDir + "big/two.JPG " + kDir + "thumbs/two.jpg"},
                 4, 3, 0, 3, 0},
        // Junk images first, then the picture links; more pictures listed, same pairs.
        ScanCase{"gallery_table.html", options(true, true, false),
                 under(kDir, {"thumbs/one.jpg", "thumbs/two.jpg", "thumbs/home.gif", "thumbs/three.jpg",
                              "big/one.jpg", "big/two.JPG", "big/three.jpg"}),
                 {kDir + "big/one.jpg " + kDir + "thumbs/one.jpg", kDir + "big/two.JPG " + kDir + "thumbs/two.jpg"},
                 4, 3, 0, 7, 0},
        // Nothing sought: the counts still rise, nothing is listed or paired.
        ScanCase{"gallery_table.html", options(false, false, false), {}, {}, 4, 3, 0, 0, 0},
        // Links outside tables: duplicates only when consecutive, case-sensitive extensions,
        // pages, and only http(s) addresses, percent-encoded.
        ScanCase{"links_outside_tables.html", options(false, true, false),
                 under(kDir, {"a.jpg", "b.gif", "a.jpg", "e.BMP", "my%20pic.jpg", "k.gif"}), {},
                 0, 6, 0, 6, 0},
        // After a stop: no "javascript" test (refused as not http anyway) and ".shtml" is no page.
        ScanCase{"links_outside_tables.html", options(false, true, false, true),
                 under(kDir, {"a.jpg", "b.gif", "a.jpg", "e.BMP", "f.shtml?x.jpg", "my%20pic.jpg", "k.gif"}),
                 {}, 0, 7, 0, 7, 0},
        // Every movie type in both cases; ".Avi" and a page are not movies; a link that is a
        // picture and a movie is listed by both passes.
        ScanCase{"movies.html", options(false, true, true),
                 under(kDir, {"clip.mpg.jpg", "m1.avi", "m2.AVI", "m3.mpg", "m4.MPG", "m5.mpeg", "m6.MPEG",
                              "m7.wmv", "m8.WMV", "clip.mpg.jpg"}),
                 {}, 0, 1, 9, 1, 9},
        ScanCase{"movies.html", options(false, false, true),
                 under(kDir, {"m1.avi", "m2.AVI", "m3.mpg", "m4.MPG", "m5.mpeg", "m6.MPEG", "m7.wmv", "m8.WMV",
                              "clip.mpg.jpg"}),
                 {}, 0, 1, 9, 0, 9},
        // Junk images: data:, file: and missing sources are seen but never listed.
        ScanCase{"junk_images.html", options(true, true, true), {kDir + "x.png"}, {}, 4, 0, 0, 1, 0},
        ScanCase{"base_href.html", options(true, true, false),
                 {"http://cdn.test/pics/t/a.jpg", "http://cdn.test/pics/full/a.jpg", "http://cdn.test/root.jpg",
                  "http://other.test/x.gif", "http://cdn.test/up.gif"},
                 {}, 1, 4, 0, 5, 0},
        // Two links then a picture, a lonely picture, a root page, a wrapped picture, a host
        // without a path, a nested table (written once per table) and a refused link.
        ScanCase{"pairing.html", options(false, true, false),
                 under(kDir, {"p/1.jpg", "p/2.jpg", "p/3.jpg", "p/4.jpg"}),
                 {kDir + "p/2.jpg " + kDir + "t/2.jpg", "http://host.test " + kDir + "t/host.jpg",
                  kDir + "p/4.jpg " + kDir + "t/4.jpg", kDir + "p/4.jpg " + kDir + "t/4.jpg"},
                 7, 4, 0, 4, 0},
        // Only movies sought: no picture listed, so the link file stays empty.
        ScanCase{"pairing.html", options(false, false, true), {}, {}, 7, 4, 0, 0, 0},
        // Three pictures listed and five pairs: the first three are written.
        ScanCase{"pair_limit.html", options(false, true, true), under(kDir, {"one.jpg", "two.jpg", "three.jpg"}),
                 {kDir + "v1.htm " + kDir + "t1.jpg", kDir + "v2.htm " + kDir + "t2.jpg",
                  kDir + "v3.htm " + kDir + "t3.jpg"},
                 5, 3, 0, 3, 0},
        // After a stop there is no table pass.
        ScanCase{"pair_limit.html", options(false, true, true, true), under(kDir, {"one.jpg", "two.jpg", "three.jpg"}),
                 {}, 5, 3, 0, 3, 0},
        ScanCase{"empty.html", options(true, true, true), {}, {}, 0, 0, 0, 0, 0},
        ScanCase{"one_picture.html", options(true, true, true), {kDir + "only.jpg"}, {}, 1, 0, 0, 1, 0}));

TEST(PageScan, TreeOfAPageWithOnePicture)
{
    const ScanResult r = PageScan::scan(fixture("one_picture.html"), options(true, true, true));
    const QVector<TreeNode> expected{
        {-1, "Images", "Junk Web Images Found", NodePicture::Root},
        {0, "", "num: 0  |  idx: 4  |  " + kDir + "only.jpg", NodePicture::Entry},
        {1, "it0", "InnerText : ", NodePicture::Detail},
        {1, "ialt0", "Alt : Only one", NodePicture::Detail},
        {-1, "Liens", "Thumbs To Images Found", NodePicture::Root},
        {-1, "AllImages", "All Images Found", NodePicture::Root},
        {-1, "Movies", "Thumbs To Movies Found", NodePicture::Root},
    };
    EXPECT_EQ(r.nodes, expected);
}

TEST(PageScan, TreeKeepsLinkNumbersTablesAndOneDetailPerKey)
{
    const ScanResult r = PageScan::scan(fixture("movies.html"), options(false, true, true));
    QStringList texts;
    for (const TreeNode& n : r.nodes)
        texts << n.text;
    // Link 10 passes both link passes: its "lt10" detail is only under the picture links.
    const qsizetype picture = texts.indexOf("num: 10  |  idx: 14  |  " + kDir + "clip.mpg.jpg");
    const qsizetype movie = texts.lastIndexOf("num: 10  |  idx: 14  |  " + kDir + "clip.mpg.jpg");
    ASSERT_GE(picture, 0);
    ASSERT_GT(movie, picture);
    EXPECT_EQ(r.nodes[picture + 1].key, QStringLiteral("lt10"));
    EXPECT_TRUE(movie + 1 == r.nodes.size() || r.nodes[movie + 1].parent != movie);
    EXPECT_EQ(texts.indexOf("num: 8  |  idx: 12  |  " + kDir + "m9.Avi"), -1);

    const ScanResult tables = PageScan::scan(fixture("pairing.html"), options(false, true, false));
    QStringList tableNodes;
    for (const TreeNode& n : tables.nodes) {
        if (n.picture == NodePicture::Table)
            tableNodes << n.key + "=" + n.text;
    }
    EXPECT_EQ(tableNodes, QStringList({"tt0=Table : 0,SourceIndex : 4", "tt1=Table : 1,SourceIndex : 25"}));
}

TEST(PageScan, ListedLinksCarryTheirTableThumbnail)
{
    const ScanResult r = PageScan::scan(fixture("gallery_table.html"), options(false, true, true));
    ASSERT_EQ(r.files.size(), 3);
    EXPECT_EQ(r.files[0], (FoundFile{QUrl(kDir + "big/one.jpg"), FileKind::FullSizeImage, QUrl(kDir + "thumbs/one.jpg")}));
    EXPECT_EQ(r.files[2].thumbnail, QUrl());
}

TEST(PageScan, TheBrowsersErrorPageIsNotScanned)
{
    const ScanResult r = PageScan::scan(fixture("cannot_find_server.html"), options(true, true, true));
    EXPECT_FALSE(r.scanned);
    EXPECT_TRUE(r.nodes.isEmpty());
    EXPECT_TRUE(r.files.isEmpty());
    EXPECT_FALSE(r.linkFileWritten);
}

// ---- The live document's reply ------------------------------------------------------------

TEST(PageSnapshot, ReadsTheLiveWalksReply)
{
    const QByteArray reply = R"J({"t":"Live","s":"",
        "i":["http://h.test/t.jpg","T","",5, "","","",9],
        "l":["http://h.test/big.jpg"," Big \n one ",4, "javascript:x()","",8],
        "b":[2,0,4],
        "e":["tbody",-1,-1, "a",-1,0, "img",0,-1, "td",-1,-1]})J";
    const PageSnapshot s = PageSnapshot::fromWalk(reply, kPage);
    EXPECT_EQ(s.title, QStringLiteral("Live"));
    EXPECT_TRUE(s.incomplete.isEmpty());
    ASSERT_EQ(s.images.size(), 2);
    EXPECT_EQ(s.images[0], (SnapshotImage{QUrl("http://h.test/t.jpg"), "T", "", 5}));
    EXPECT_TRUE(s.images[1].src.isEmpty());
    ASSERT_EQ(s.links.size(), 2);
    EXPECT_EQ(s.links[0], (SnapshotLink{QUrl("http://h.test/big.jpg"), "Big one", 4}));
    ASSERT_EQ(s.tables.size(), 1);
    const auto run = s.elementsOf(s.tables[0]);
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[1].href, QUrl("http://h.test/big.jpg"));
    EXPECT_EQ(run[2].src, QUrl("http://h.test/t.jpg"));
    // A link in a table followed by its picture pairs as on a parsed page.
    const ScanResult r = PageScan::scan(s, options(false, true, false));
    EXPECT_EQ(r.linkFileLines(), QStringList{"http://h.test/big.jpg http://h.test/t.jpg"});
}

TEST(PageSnapshot, AReplyThatIsNoWalkIsUnreadableAndACapKeepsWhatWasRead)
{
    struct Case {
        const char* reply;
        const char* incomplete;   // start of the status text
        int links;
    };
    const Case cases[] = {
        {"", "Page Not Readable", 0},
        {"[1,2]", "Page Not Readable", 0},
        {R"({"l":["http://h.test/a.jpg","",1,"x"]})", "Page Not Readable", 0},
        // A table run that reaches past the elements.
        {R"({"b":[1,0,5],"e":["tr",-1,-1]})", "Page Not Readable", 0},
        {R"({"s":"depth","l":["http://h.test/a.jpg","",1]})", "Page Too Deep", 1},
        {R"({"s":"elements","l":["http://h.test/a.jpg","",1]})", "Page Too Large", 1},
        {R"({"s":"time","l":["http://h.test/a.jpg","",1]})", "Page Too Slow", 1},
        // Indexes out of range are no element's.
        {R"({"l":["http://h.test/a.jpg","",1],"b":[0,0,1],"e":["a",-1,7]})", "", 1},
    };
    for (const Case& c : cases) {
        const PageSnapshot s = PageSnapshot::fromWalk(c.reply, kPage);
        if (*c.incomplete)
            EXPECT_TRUE(s.incomplete.startsWith(QLatin1String(c.incomplete))) << c.reply;
        else
            EXPECT_TRUE(s.incomplete.isEmpty()) << c.reply;
        EXPECT_EQ(s.links.size(), c.links) << c.reply;
        EXPECT_EQ(s.address, kPage);
        for (const SnapshotElement& e : s.tableElements)
            EXPECT_EQ(e.link, -1) << c.reply;
    }
}

// A walk that ran in a document still loading, or in another page's, is told from one of the
// page asked of, loaded whole.
TEST(PageSnapshot, AWalkTellsWhetherItReadThePageAskedOfLoadedWhole)
{
    const QString page = kPage.toString();
    const QString elsewhere = kPage.resolved(QUrl("other.html")).toString();
    const struct {
        QString state;
        QString url;
        bool loaded;
    } cases[] = {
        {"complete", page, true},
        {"complete", page + "#part", true},
        {"interactive", page, false},
        {"loading", page, false},
        {"complete", elsewhere, false},
        {"complete", "", false},
        {"", page, false},
    };
    for (const auto& c : cases) {
        QJsonObject reply{{"t", "T"}, {"l", QJsonArray{"http://h.test/a.jpg", "", 1}}};
        if (!c.state.isEmpty())
            reply.insert("r", c.state);
        if (!c.url.isEmpty())
            reply.insert("h", c.url);
        const PageSnapshot s = PageSnapshot::fromWalk(QJsonDocument(reply).toJson(), kPage);
        EXPECT_EQ(s.loadedDocument, c.loaded) << c.state.toStdString() << " " << c.url.toStdString();
        EXPECT_EQ(s.links.size(), 1);
    }
    EXPECT_FALSE(PageSnapshot::fromWalk("[]", kPage).loadedDocument);
    EXPECT_FALSE(PageSnapshot::unreadable(kPage, "gone").loadedDocument);
    EXPECT_TRUE(PageSnapshot::fromHtml("<a href='a.jpg'>a</a>", kPage).loadedDocument);
}

TEST(PageSnapshot, NoscriptContentIsNotThePages)
{
    const PageSnapshot s = PageSnapshot::fromHtml(
        "<body><noscript><img src='n1.jpg'><a href='n2.jpg'>n</a></noscript><a href='r.jpg'>r</a></body>", kPage);
    EXPECT_TRUE(s.images.isEmpty());
    ASSERT_EQ(s.links.size(), 1);
    EXPECT_EQ(s.links[0].href, QUrl(kDir + "r.jpg"));
}

TEST(PageSnapshot, AVeryDeepDocumentEndsAtTheCapWithoutExhaustingTheStack)
{
    // Spans nest without limit in the parser; the parsed tree is freed without recursion.
    QByteArray html = "<body><a href='first.jpg'>f</a>";
    const int levels = 400000;
    html.reserve(html.size() + levels * 6 + 64);
    for (int i = 0; i < levels; ++i)
        html += "<span>";
    html += "<a href='deep.jpg'>d</a>";
    const PageSnapshot s = PageSnapshot::fromHtml(html, kPage);
    EXPECT_TRUE(s.incomplete.startsWith(QLatin1String("Page Too Deep"))) << s.incomplete.toStdString();
    ASSERT_EQ(s.links.size(), 1);
    EXPECT_EQ(s.links[0].href, QUrl(kDir + "first.jpg"));

    QByteArray wide = "<body>";
    for (int i = 0; i < PageSnapshot::kMaxElements + 10; ++i)
        wide += "<i></i>";
    const PageSnapshot w = PageSnapshot::fromHtml(wide, kPage);
    EXPECT_TRUE(w.incomplete.startsWith(QLatin1String("Page Too Large"))) << w.incomplete.toStdString();
}

// Tables nested `depth` deep, each opening with a link and its picture: table k holds the
// pairs k .. depth-1, and the line limit is the number of listed pictures.
TEST(PageScan, DeeplyNestedTablesPairOncePerTableAroundThemUpToTheLimit)
{
    const int depth = 20000;
    PageSnapshot s;
    s.address = kPage;
    for (int k = 0; k < depth; ++k) {
        const QString n = QString::number(k);
        s.links.push_back({QUrl(kDir + "p/" + n + ".jpg"), QString(), 4 * k + 1});
        s.images.push_back({QUrl(kDir + "t/" + n + ".jpg"), QString(), QString(), 4 * k + 2});
    }
    // Elements of table 0 are those of the whole nest: tr td a img table tr td a img ...
    for (int k = 0; k < depth; ++k) {
        if (k > 0)
            s.tableElements.push_back({"table", QUrl(), QUrl(), -1, -1});
        s.tableElements.push_back({"tr", QUrl(), QUrl(), -1, -1});
        s.tableElements.push_back({"td", QUrl(), QUrl(), -1, -1});
        s.tableElements.push_back({"a", QUrl(), s.links[k].href, -1, k});
        s.tableElements.push_back({"img", s.images[k].src, QUrl(), k, -1});
    }
    const int total = static_cast<int>(s.tableElements.size());
    for (int k = 0; k < depth; ++k) {
        const int first = k == 0 ? 0 : 5 * k;   // after table k's own "table" element
        s.tables.push_back({4 * k, first, total - first});
    }
    const ScanResult r = PageScan::scan(s, options(true, true, false));
    ASSERT_EQ(r.files.size(), 2 * depth);
    QStringList expected;
    auto line = [](int k) {
        const QString n = QString::number(k);
        return kDir + "p/" + n + ".jpg " + kDir + "t/" + n + ".jpg";
    };
    for (int k = 0; k < depth; ++k)
        expected << line(k);
    for (int k = 1; k < depth; ++k)
        expected << line(k);
    expected << line(2);
    EXPECT_EQ(r.linkFileLines(), expected);
    EXPECT_EQ(r.nodes.size(), 4 + 3 * depth + depth + depth * 2);
}

TEST(PageScan, APendingLinkCarriesIntoTheNextTable)
{
    // The first table ends with a link and the second opens with its picture; in the third
    // a bold element breaks the pair.
    const PageSnapshot s = PageSnapshot::fromWalk(R"({
        "i":["http://h.test/t0.jpg","","",2, "http://h.test/t/1.jpg","","",5, "http://h.test/t/2.jpg","","",10],
        "l":["http://h.test/p/1.jpg","",3, "http://h.test/p/2.jpg","",7],
        "b":[0,0,3, 4,3,1, 6,4,2, 9,6,1],
        "e":["td",-1,-1, "img",0,-1, "a",-1,0, "img",1,-1, "a",-1,1, "b",-1,-1, "img",2,-1]})",
                                                  kPage);
    ASSERT_TRUE(s.incomplete.isEmpty());
    const ScanResult r = PageScan::scan(s, options(true, true, false));
    EXPECT_EQ(r.linkFileLines(), QStringList{"http://h.test/p/1.jpg http://h.test/t/1.jpg"});
}

TEST(PageScan, LongTextsAreShortenedAroundAnEllipsis)
{
    const QString longText = QStringLiteral("data:image/png;base64,") + QString(1 << 20, QLatin1Char('A')) + "END";
    struct Case {
        QString text;
        qsizetype max;
        QString expected;
    };
    const Case cases[] = {
        {"short", 160, "short"},
        {QString(160, 'x'), 160, QString(160, 'x')},
        {"abcdefghij", 8, QStringLiteral("abcde\u2026ij")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageScan::shortened(c.text, c.max), c.expected) << c.text.toStdString();
    const QString shown = PageScan::shortened(longText);
    EXPECT_EQ(shown.size(), 160);
    EXPECT_TRUE(shown.startsWith(QLatin1String("data:image/png;base64,AAA")));
    EXPECT_TRUE(shown.endsWith(QLatin1String("AEND")));
}
