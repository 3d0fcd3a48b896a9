#include "FakeEngine.h"

#include "companions/browser/AddressPolicy.h"
#include "companions/browser/Form1.h"
#include "companions/browser/StartPage.h"
#include "platform/AddressDisplay.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString P = QStringLiteral("Web Tarvek Browser - ");
const QString U = QStringLiteral("http://pages.example/a.html");
const QString N = QStringLiteral("Page A");

class SmallBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt")));
        engine = new FakeEngine;
        form = std::make_unique<Form1>(engine);
    }
    void writePrefs(const QByteArray& bytes)
    {
        QFile f(Paths::dataFile(QStringLiteral("prefs.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    ScopedVirtualClock clock;
    ScriptedDialogs dialogs;
    FakeEngine* engine = nullptr;
    std::unique_ptr<Form1> form;
};

struct EventCase {
    const char* event;
    int state;
    int barBefore;
    // Expected; nullptr: unchanged from the "old" texts.
    const char* caption;
    const char* status;
    const char* url;
    int bar;
};

// Placeholders in the expected texts: %P prefix, %U address, %N title.
QString expand(const char* s)
{
    QString t = QString::fromLatin1(s);
    t.replace(QStringLiteral("%P"), P).replace(QStringLiteral("%U"), U).replace(QStringLiteral("%N"), N);
    return t;
}

TEST_F(SmallBrowser, EventsSetCaptionStatusAddressAndBarByReadyState)
{
    const EventCase cases[] = {
        {"BeforeNavigate2", 1, 2, "%P%U", "Transferring data from %U ...", nullptr, 2},
        {"BeforeNavigate2", 4, 2, "%P%N", nullptr, nullptr, 2},
        {"BeforeNavigate2", 2, 2, nullptr, nullptr, nullptr, 2},
        {"BeforeNavigate2", 3, 2, nullptr, nullptr, nullptr, 2},
        {"NavigateComplete2", 1, 2, "%P%U", "Transferring data from %U ...", nullptr, 1},
        {"NavigateComplete2", 4, 2, "%P%N", "Complete", nullptr, 2},
        {"NavigateComplete2", 2, 3, nullptr, nullptr, nullptr, 0},
        {"NavigateComplete2", 3, 2, nullptr, nullptr, nullptr, 2},
        {"ProgressChange", 1, 0, "%P%U", "Transferring data...", "%U", 1},
        {"ProgressChange", 2, 0, nullptr, nullptr, nullptr, 2},
        {"ProgressChange", 3, 0, nullptr, nullptr, nullptr, 3},
        {"ProgressChange", 4, 2, "%P%N", "Complete", "%U", 0},
        {"ProgressChange", 0, 2, nullptr, nullptr, nullptr, 0},
        {"TitleChange", 1, 2, "%N", nullptr, "%U", 2},
        {"TitleChange", 4, 2, "%N", nullptr, "%U", 2},
        {"TitleChange", 3, 2, nullptr, nullptr, nullptr, 2},
    };
    const QString oldCaption = QStringLiteral("old caption");
    const QString oldStatus = QStringLiteral("old status");
    const QString oldUrl = QStringLiteral("old address");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " at state " + std::to_string(c.state));
        form->setWindowTitle(oldCaption);
        form->statusPanel->setText(oldStatus);
        form->url->setText(oldUrl);
        form->bar->setValue(c.barBefore);
        engine->state = c.state;
        engine->location = U;
        engine->title = N;
        engine->raise(QString::fromLatin1(c.event));
        EXPECT_EQ(form->windowTitle(), c.caption ? expand(c.caption) : oldCaption);
        EXPECT_EQ(form->statusText(), c.status ? expand(c.status) : oldStatus);
        EXPECT_EQ(form->url->text(), c.url ? expand(c.url) : oldUrl);
        EXPECT_EQ(form->bar->value(), c.bar);
    }
}

TEST_F(SmallBrowser, TitleChangeDropsThePrefixUntilTheNextCompleteEvent)
{
    engine->state = 4;
    engine->location = U;
    engine->title = N;
    engine->raise(QStringLiteral("TitleChange"));
    EXPECT_EQ(form->windowTitle(), N);
    engine->raise(QStringLiteral("ProgressChange"));
    EXPECT_EQ(form->windowTitle(), P + N);
}

TEST_F(SmallBrowser, BackAndForwardNeedAPageAndHistory)
{
    struct Case {
        const char* what;
        bool back; // imgPrev or imgNext
        const char* location;
        bool history;
        bool steps;
    };
    const Case cases[] = {
        {"back before any page", true, "", true, false},
        {"back without an earlier page", true, "http://pages.example/a.html", false, false},
        {"back with an earlier page", true, "http://pages.example/a.html", true, true},
        {"forward before any page", false, "", true, false},
        {"forward without a later page", false, "http://pages.example/a.html", false, false},
        {"forward with a later page", false, "http://pages.example/a.html", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        engine->calls.clear();
        engine->location = QString::fromLatin1(c.location);
        engine->back = engine->forward = c.history;
        form->setWindowTitle(QStringLiteral("old caption"));
        form->url->setText(QStringLiteral("typed"));
        const auto start = clock->now();
        c.back ? form->imgPrev_Click() : form->imgNext_Click();
        EXPECT_EQ(clock->now() - start, 300); // the pressed look
        EXPECT_TRUE((c.back ? form->Image10 : form->Image20)->isHidden());
        if (c.steps) {
            EXPECT_EQ(engine->calls, QStringList{c.back ? "back" : "forward"});
            EXPECT_EQ(dialogs.beeps(), 0);
            EXPECT_EQ(form->statusText(), c.back ? "Navigate Back" : "Navigate Forward");
            EXPECT_EQ(form->url->text(), engine->location);
            EXPECT_EQ(form->url->toolTip(), engine->location);
            EXPECT_EQ(form->windowTitle(), engine->location);
        } else {
            EXPECT_TRUE(engine->calls.isEmpty());
            EXPECT_EQ(dialogs.beeps(), 1);
            EXPECT_EQ(form->statusText(), c.back ? "Cant Go Back" : "Cant Go Forward");
            EXPECT_EQ(form->url->text(), QStringLiteral("typed"));
            EXPECT_EQ(form->windowTitle(), QStringLiteral("old caption"));
        }
    }
}

TEST_F(SmallBrowser, RefreshNeedsAnAddressAndStopHalts)
{
    form->statusPanel->setText(QStringLiteral("old status"));
    form->url->clear();
    form->imgRef_Click();
    EXPECT_TRUE(engine->calls.isEmpty());
    EXPECT_EQ(form->statusText(), QStringLiteral("old status"));

    form->url->setText(U);
    form->imgRef_Click();
    EXPECT_EQ(engine->calls, QStringList{"refresh"});
    EXPECT_EQ(form->statusText(), QStringLiteral("Refresh Page"));

    form->bar->setValue(3);
    const auto start = clock->now();
    form->imgStop_Click();
    EXPECT_EQ(clock->now() - start, 300);
    EXPECT_EQ(engine->calls, (QStringList{"refresh", "stop"}));
    EXPECT_EQ(form->statusText(), QStringLiteral("Operation Halted"));
    EXPECT_EQ(form->bar->value(), 0);
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST_F(SmallBrowser, HandOverFileLastLineWinsAndOnlyWebOrLocalAddressesOpen)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> prefs; // nullopt: no file
        const char* opened;              // nullptr: the start page
        const char* box;
        const char* whole = nullptr; // the address the box gives on, when it is not what it shows
    };
    const Case cases[] = {
        {"several lines", QByteArray("http://a.example/\r\nhttps://b.example/x?y=1\r\n"), "https://b.example/x?y=1", "https://b.example/x?y=1"},
        {"line feeds, no final end", QByteArray("http://a.example/\nhttp://c.example/"), "http://c.example/", "http://c.example/"},
        {"empty last line", QByteArray("http://a.example/\r\n\r\n"), nullptr, ""},
        {"empty file", QByteArray(""), nullptr, ""},
        {"no file", std::nullopt, nullptr, ""},
        {"script address", QByteArray("http://a.example/\r\njavascript:alert(1)\r\n"), nullptr, ""},
        {"data address", QByteArray("data:text/html,<b>x</b>\r\n"), nullptr, ""},
        {"other scheme", QByteArray("ftp://files.example/x\r\n"), nullptr, ""},
        {"local file", QByteArray("/home/user/Pictures/Tarvek/page.html\r\n"), "file:///home/user/Pictures/Tarvek/page.html", "/home/user/Pictures/Tarvek/page.html"},
        {"lone carriage returns", QByteArray("http://a.example/\rhttp://d.example/\r"), "http://d.example/", "http://d.example/"},
        {"a 64 KB last line over the line cap",
         QByteArray("http://a.example/\r\nhttp://e.example/?q=") + QByteArray(64 * 1024, 'x') + "\r\n", nullptr, ""},
        {"a 64 KB last line without a line end",
         QByteArray("http://a.example/\r\nhttp://e.example/?q=") + QByteArray(64 * 1024, 'x'), nullptr, ""},
        {"a 64 KB line before the last one",
         QByteArray("http://e.example/?q=") + QByteArray(64 * 1024, 'x') + "\r\nhttp://f.example/\r\n", "http://f.example/", "http://f.example/"},
        {"an address with a password", QByteArray("http://zed:zz@host/p.html\r\n"), "http://zed:zz@host/p.html",
         "http://host/p.html", "http://zed:zz@host/p.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Paths::dataFile(QStringLiteral("prefs.txt")));
        if (c.prefs)
            writePrefs(*c.prefs);
        auto* e = new FakeEngine;
        Form1 f(e);
        f.Form_Load();
        ASSERT_EQ(e->navigations.size(), 1);
        EXPECT_EQ(e->navigations[0], c.opened ? QString::fromLatin1(c.opened) : StartPage::url().toString());
        EXPECT_EQ(f.url->text(), QString::fromLatin1(c.box));
        EXPECT_EQ(f.url->toolTip(), QString::fromLatin1(c.box));
        EXPECT_EQ(AddressDisplay::address(f.url), QString::fromLatin1(c.whole ? c.whole : c.box));
        EXPECT_EQ(f.statusText(), QStringLiteral("Waiting..."));
        EXPECT_EQ(f.statusPanel->width(), tw(9600));
        EXPECT_TRUE(f.isVisible());
    }
    // The file is read, never changed, but for a login in it: read once, every line keeps the
    // address the small browser reads in it without what any reading takes for a login.
    const std::pair<QByteArray, QByteArray> files[] = {
        {"http://a.example/\r\n", "http://a.example/\r\n"},
        {"http://zed:zz@host/p.html\r\n", "http://host/p.html\r\n"},
        {"me:pw@a.example/x\nhttps://#u:SE@b.example/\n/home/u@x/p.html\n",
         "http://a.example/x\r\nhttps://b.example/\r\n/home/u@x/p.html\r\n"},
    };
    for (const auto& [before, after] : files) {
        SCOPED_TRACE(before.toStdString());
        writePrefs(before);
        auto* e = new FakeEngine;
        Form1 f(e);
        f.Form_Load();
        QFile file(Paths::dataFile(QStringLiteral("prefs.txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), after);
    }
}

TEST_F(SmallBrowser, EnterInTheOneLineAddressBoxOpensTheTrimmedAddress)
{
    form->show();
    form->url->setFocus();
    QTest::keyClicks(form->url, QStringLiteral("  http://typed.example/p  "));
    QTest::keyClick(form->url, Qt::Key_Return);
    EXPECT_EQ(engine->navigations, QStringList{"http://typed.example/p"});
    EXPECT_EQ(form->url->text(), QStringLiteral("  http://typed.example/p  ")); // Enter is not typed in
    QTest::keyClick(form->url, Qt::Key_Return);
    EXPECT_EQ(engine->navigations.size(), 2);
    QTest::keyClick(form->url, Qt::Key_A); // other keys do nothing here
    EXPECT_EQ(engine->navigations.size(), 2);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// An address the browser will not open is refused with a box naming what it would have opened
// ("http://" in front of an address without its scheme) without its user part, and the page
// stays; a login that reads two ways is told how to type; an empty box names none.
TEST_F(SmallBrowser, EnterOnAnAddressTheBrowserWillNotOpenTellsItInABox)
{
    const struct {
        const char* typed;
        const char* named; // nullptr: no box
        bool twoWays = false;
    } cases[] = {
        {"ftp://bob:pw@host/x", "ftp://host/x"},
        {"javascript:alert(1)", "http://javascript:alert(1)"},
        {"  data:text/html,hi  ", "http://data:text/html,hi"},
        {"http://bob:pw@/x", "http:///x"},
        {"news:SECRET@corp.test:99999/x", "http://corp.test:99999/x"},
        {"u:pa/SECRET@corp.test/x?mail=bob@other.test/y", "http://other.test/y", true},
        {"http://u:Pw3://SECRET@corp.test/x", "http://corp.test/x", true},
        {"me\\SECRET@corp.test/x", "http://corp.test/x", true},
        {"   ", nullptr},
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        engine->navigations.clear();
        form->url->clear();
        form->url->setFocus();
        QTest::keyClicks(form->url, QString::fromLatin1(c.typed));
        QTest::keyClick(form->url, Qt::Key_Return);
        EXPECT_EQ(engine->navigations, QStringList());
        if (!c.named) {
            EXPECT_TRUE(dialogs.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.messages().size(), 1);
        const MessageRequest box = dialogs.messages().first();
        EXPECT_EQ(box.title, QStringLiteral("Web Address Error"));
        EXPECT_EQ(box.text, QStringLiteral("The web address ") + QString::fromLatin1(c.named)
                                + QStringLiteral(" is not valid! Please enter a web page address that links "
                                                 "to pictures or movies!")
                                + (c.twoWays ? QStringLiteral(" This one can be read two ways: in a user name or "
                                                              "password, type \"/\" as %2F, \"?\" as %3F, \"#\" "
                                                              "as %23, \"\\\" as %5C and \"@\" as %40.")
                                             : QString()));
        EXPECT_EQ(box.style, Mb::Exclamation | Mb::OKOnly);
        EXPECT_EQ(box.parent, form.get());
        EXPECT_EQ(form->url->text(), QString::fromLatin1(c.typed)); // what was typed stays
    }
}

TEST_F(SmallBrowser, AddressPolicyTables)
{
    const std::pair<const char*, const char*> addresses[] = {
        {"http://a.example/", "http://a.example/"},
        {"  HTTPS://a.example/x  ", "https://a.example/x"},
        {"www.example.org", "http://www.example.org"},
        {"/tmp/page.html", "file:///tmp/page.html"},
        {"file:///tmp/page.html", "file:///tmp/page.html"},
        {"", ""},
        {"   ", ""},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"data:text/html,hi", ""},
        {"about:blank", ""},
        {"ftp://files.example/", ""},
        {"mailto:someone@example.org", "http://mailto:someone@example.org"}, // a login behind "http://"
        {"http://a.example/\r\nhttp://b.example/", ""},
        {"http://user:pa@ss@a.example/x", "http://user:pa%40ss@a.example/x"},
        {"http://u@corp:p%@x@a.example/x", "http://u%40corp:p%25%40x@a.example/x"},
        {"http://user:100%@a.example/50%", "http://user:100%25@a.example/50%25"},
        {"http://u%40corp:p%25%40x@a.example/x", "http://u%40corp:p%25%40x@a.example/x"},
        {"http://u:p@a.example:99999/x", ""},
        // Typed without a scheme: "http://" in front, as the main window's boxes put it; another
        // scheme behind it names no host.
        {"bob:pw@a.example/x", "http://bob:pw@a.example/x"},
        {"me\\corp:pw@a.example/x", ""}, // the engine reads a host "me": a login read two ways
        {"me%5Ccorp:pw@a.example/x", "http://me%5Ccorp:pw@a.example/x"},
        {"http://u:pa/ss@a.example/", ""},
        {"u:pa%2Fss@a.example/", "http://u:pa%2Fss@a.example/"},
        {"news:pw@a.example/x", "http://news:pw@a.example/x"},
        {"https://javascript:pw@a.example/x", "https://javascript:pw@a.example/x"},
        {"ftp.example.org/x", "http://ftp.example.org/x"},
        {"localhost:8080/x", "http://localhost:8080/x"},
        {"http://ftp://bob:SECRET@127.0.0.1:18851/x", ""},
        {"http://file:///etc/passwd", ""},
    };
    for (const auto& [in, out] : addresses)
        EXPECT_EQ(AddressPolicy::toUrl(QString::fromLatin1(in)).toString(), QString::fromLatin1(out)) << in;

    struct Nav { const char* from; const char* to; bool ok; bool byUser = false; };
    const Nav navs[] = {
        {"", "http://a.example/", true},
        {"http://a.example/", "file:///home/user/x.html", true, true},
        {"http://a.example/", "javascript:alert(1)", false, true},
        {"http://a.example/", "https://b.example/", true},
        {"http://a.example/", "file:///etc/passwd", false},
        {"https://a.example/", "file:///home/user/x.html", false},
        {"file:///home/user/x.html", "file:///home/user/y.html", true},
        {"file:///home/user/x.html", "http://a.example/", true},
        {"http://a.example/", "javascript:alert(1)", false},
        {"http://a.example/", "data:text/html,hi", false},
        {"http://a.example/", "qrc:/browser/start.html", true},
        {"http://a.example/", "qrc:/browser/other.html", false},
    };
    for (const auto& n : navs)
        EXPECT_EQ(AddressPolicy::mayNavigate(QUrl(QString::fromLatin1(n.from)), QUrl(QString::fromLatin1(n.to)), n.byUser), n.ok)
            << n.from << " -> " << n.to;

    const Nav frames[] = {
        {"http://a.example/", "https://ads.example/frame", true},
        {"http://a.example/", "about:blank", true},
        {"http://a.example/", "data:text/html,hi", true},
        {"http://a.example/", "file:///etc/passwd", false},
        {"file:///home/user/x.html", "file:///home/user/y.html", true},
        {"http://a.example/", "mailto:someone@example.org", false},
    };
    for (const auto& n : frames)
        EXPECT_EQ(AddressPolicy::mayLoadFrame(QUrl(QString::fromLatin1(n.from)), QUrl(QString::fromLatin1(n.to))), n.ok)
            << "frame " << n.from << " -> " << n.to;
}

TEST_F(SmallBrowser, ControlsAndTheirTexts)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Web Tarvek Browser "));
    EXPECT_EQ(form->lblAddress->text(), QStringLiteral("Web Address:"));
    EXPECT_EQ(form->lblAddy->text(), QStringLiteral("Web Address:"));
    EXPECT_EQ(form->lblAddy->toolTip(), QStringLiteral("Search This Web Page For Images"));
    EXPECT_EQ(form->imgPrev->toolTip(), QStringLiteral("Go Back"));
    EXPECT_EQ(form->imgNext->toolTip(), QStringLiteral("Go Forward"));
    EXPECT_EQ(form->imgRef->toolTip(), QStringLiteral("Refresh"));
    EXPECT_EQ(form->imgStop->toolTip(), QStringLiteral("Stop Browsing"));
    EXPECT_EQ(form->imgGo->toolTip(), QStringLiteral("Browse Web Address"));
    for (QWidget* twin : {static_cast<QWidget*>(form->Image10), static_cast<QWidget*>(form->Image20),
                          static_cast<QWidget*>(form->Image21), static_cast<QWidget*>(form->Image17),
                          static_cast<QWidget*>(form->imgGO_pressed)})
        EXPECT_TRUE(twin->isHidden()) << twin->objectName().toStdString();
    EXPECT_EQ(form->bar->minimum(), 0);
    EXPECT_EQ(form->bar->maximum(), 4);
    EXPECT_EQ(form->url->geometry(), twRect(2520, 240, 6615, 285));

    form->statusPanel->setText(QStringLiteral("Complete"));
    QTest::mouseMove(form->bar, QPoint(5, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 2), QPointF(6, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->bar, &move);
    EXPECT_EQ(form->statusText(), QString());
}

TEST_F(SmallBrowser, PageFitsBetweenToolBarAndStatusBarAtEverySize)
{
    form->show();
    for (const QSize s : {QSize(tw(Form1::DesignWidth), tw(Form1::DesignHeight)), QSize(900, 700), QSize(300, 120)}) {
        form->resize(s);
        const QRect page = form->browse->geometry();
        EXPECT_EQ(page.topLeft(), QPoint(0, tw(720)));
        EXPECT_EQ(page.width(), s.width());
        EXPECT_LE(page.bottom(), form->statusbar->geometry().top() - 1);
        EXPECT_EQ(form->statusbar->geometry().bottom(), s.height() - 1);
        EXPECT_EQ(form->imgbackpicture->width(), s.width());
    }
}

}

// The title, the status line, the address box and its tip show a page's address without its user
// part, whatever it holds; the address box gives the whole address on.
TEST_F(SmallBrowser, NoCaptionStatusOrTipShowsTheUserPartOfAnAddress)
{
    const char* userParts[] = {"user:pa'SECRET", "user:pa`SECRET", "us\"er:SECRET", "user:pa@SECRET",
                               "us:er:SECRET:x", "user:pa SECRET", "user:pa\tSECRET"};
    const struct {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"before navigating, loading", [&] { engine->state = BrowserEngine::Loading; engine->raise("BeforeNavigate2"); }},
        {"navigated, loading", [&] { engine->state = BrowserEngine::Loading; engine->raise("NavigateComplete2"); }},
        {"progress, loading", [&] { engine->state = BrowserEngine::Loading; engine->raise("ProgressChange"); }},
        {"title, complete", [&] { engine->state = BrowserEngine::Complete; engine->raise("TitleChange"); }},
        {"back", [&] { engine->back = true; form->imgPrev_Click(); }},
        {"forward", [&] { engine->forward = true; form->imgNext_Click(); }},
    };
    for (const char* userPart : userParts) {
        const QString address = QStringLiteral("http://") + QString::fromUtf8(userPart) + QStringLiteral("@pages.example/a.html");
        engine->location = address;
        engine->title = address;   // a page without a title of its own is named by its address
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(userPart) + ", " + step.name);
            step.act();
            for (const QString& shown : {form->windowTitle(), form->statusText(), form->url->text(), form->url->toolTip()})
                EXPECT_FALSE(shown.contains(QStringLiteral("SECRET"))) << shown.toStdString();
            EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("http://pages.example/a.html")))
                << form->windowTitle().toStdString();
        }
        EXPECT_EQ(form->url->text(), QStringLiteral("http://pages.example/a.html"));
        EXPECT_EQ(form->url->toolTip(), QStringLiteral("http://pages.example/a.html"));
        // Enter in the box as the program filled it goes to the whole address.
        engine->navigations.clear();
        form->url_KeyDown(Qt::Key_Return);
        const QUrl whole = AddressPolicy::toUrl(address);
        EXPECT_EQ(engine->navigations, whole.isValid() ? QStringList{whole.toString()} : QStringList());
    }
}
