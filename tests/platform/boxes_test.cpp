// Message boxes and the other dialogs on a real X display with a window manager: where they
// open, what stays in front, and whether the frame shows their whole title.
#include "platform/AddressDisplay.h"
#include "platform/BoxStacking.h"
#include "platform/CaptionFit.h"
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/ExtendedMessageBox.h"
#include "platform/OpenWithDialog.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "platform/XDisplay.h"
#include "shared/clsOpenWith.h"
#include "tests/support/AnsweredDialogs.h"
#include "tests/support/BoxOverPicker.h"
#include "tests/support/LateWindowManager.h"
#include "tests/support/StackingWatch.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TypedHosts.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kHangMs = 60000;

class BoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString wm = TestX::startWindowManager(); // on the xcb platform only
        ASSERT_TRUE(wm.isEmpty()) << wm.toStdString();
    }
};

bool isActive(const QWidget* w) { return TestX::viewable(w) && TestX::activeWindow() == TestX::xid(w); }

// A script error's box, over `owner` where one is given, once the display shows it (with its OK on
// top at its centre where `okOnTop` asks so); null where it never came. `closed` is set as it closes.
QPointer<ExtendedMessageBox> scriptErrorBox(QWidget* owner, bool& closed, bool okOnTop)
{
    MsgBoxNoWait(QStringLiteral("A script on this page reported an error."), Mb::OKOnly | Mb::Exclamation,
                 QStringLiteral("Script Error"), [&closed] { closed = true; }, owner);
    QPointer<ExtendedMessageBox> box;
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<ExtendedMessageBox*>(w); m && TestX::viewable(m))
                box = m;
        return box && (!okOnTop || TestX::onTopAtItsCentre(box->buttonFor(Mb::OK)));
    }, kHangMs);
    return shown ? box : nullptr;
}

// A window of another program: a client of its own on the display, covering `area`.
class OtherProgramWindow {
public:
    explicit OtherProgramWindow(const QRect& area) : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const uint32_t white = screen->white_pixel;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        const QByteArray title = QByteArrayLiteral("Text Editor");
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.constData());
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
    }
    ~OtherProgramWindow() { xcb_disconnect(m_c); }
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    xcb_window_t id() const { return m_window; }
    bool shown() const { return m_window != XCB_WINDOW_NONE && TestX::frameOf(m_window) != m_window; }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

// A window that another program of the suite keeps on top (the player's class, in that state from
// its mapping), a client of its own on the display: over `area`, or shown full-screen and in use,
// which the window manager keeps above every other window then, a box too.
class KeptOnTopByAnotherProgram {
public:
    explicit KeptOnTopByAnotherProgram(const std::optional<QRect>& area = std::nullopt) : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const QRect at = area.value_or(QRect(0, 0, 200, 200));
        m_window = xcb_generate_id(m_c);
        const uint32_t white = screen->white_pixel;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(at.x()), int16_t(at.y()),
                          uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &white);
        if (area) {
            // At the place and size asked, as a user placed it, not where the manager would.
            constexpr uint32_t kUserPlaceAndSize = 1 | 2; // USPosition, USSize
            const uint32_t hints[18] = {kUserPlaceAndSize, uint32_t(at.x()), uint32_t(at.y()), uint32_t(at.width()),
                                        uint32_t(at.height())};
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                                18, hints);
        }
        const QByteArray title = QByteArrayLiteral("Tarvek Movie Player");
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.constData());
        const QByteArray wmClass("cinvor\0cinvor\0", 14);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(wmClass.size()), wmClass.constData());
        std::vector<xcb_atom_t> states{TestX::atom(m_c, "_NET_WM_STATE_ABOVE")};
        if (!area)
            states.push_back(TestX::atom(m_c, "_NET_WM_STATE_FULLSCREEN"));
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, TestX::atom(m_c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.data());
        // Told of each change of the window manager's stacking order.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, screen->root, XCB_CW_EVENT_MASK, &mask);
        m_stacking = TestX::atom(m_c, "_NET_CLIENT_LIST_STACKING");
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
    }
    ~KeptOnTopByAnotherProgram() { xcb_disconnect(m_c); }
    KeptOnTopByAnotherProgram(const KeptOnTopByAnotherProgram&) = delete;
    KeptOnTopByAnotherProgram& operator=(const KeptOnTopByAnotherProgram&) = delete;
    xcb_window_t id() const { return m_window; }
    bool inUse() const { return m_window != XCB_WINDOW_NONE && TestX::activeWindow() == m_window; }
    // The changes of the stacking order told since the last call.
    int stackingChanges() { return TestX::stackingChangesTold(m_c, m_stacking); }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_stacking = XCB_ATOM_NONE;
};

// The changes of the window manager's stacking order this program has heard of, as they come to it
// (the events a box looks at).
class StackingChangesHeard final : public QAbstractNativeEventFilter {
public:
    StackingChangesHeard() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~StackingChangesHeard() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    StackingChangesHeard(const StackingChangesHeard&) = delete;
    StackingChangesHeard& operator=(const StackingChangesHeard&) = delete;
    int count() const { return m_count; }
    // Waits until the window manager has handled all the program asked of it so far, and the
    // program has heard what the manager did meanwhile: the answer to a question asked after it
    // (the frame it would give a window of the program's, _NET_REQUEST_FRAME_EXTENTS) comes to the
    // program after all the manager told before. False only at a bound only a hang reaches.
    bool answered()
    {
        xcb_connection_t* c = applicationXConnection();
        if (!c)
            return false;
        const xcb_window_t probe = TestX::askWindowManager(c, XCB_EVENT_MASK_PROPERTY_CHANGE);
        m_probe = probe;
        const bool done = QTest::qWaitFor([this] { return m_probe == XCB_WINDOW_NONE; }, kHangMs);
        xcb_destroy_window(c, probe);
        xcb_flush(c);
        m_probe = XCB_WINDOW_NONE;
        return done;
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if (tellsStackingChange(message))
            ++m_count;
        else if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                 reinterpret_cast<const xcb_property_notify_event_t*>(e)->window == m_probe)
            m_probe = XCB_WINDOW_NONE;
        return false;
    }

private:
    int m_count = 0;
    xcb_window_t m_probe = XCB_WINDOW_NONE; // the window of the question awaiting its answer
};

// The player, another program of the suite, which keeps its window on top from its first start,
// started for `user` with its window over the middle of the screen and right of it, where the
// program's boxes open and have their buttons. Closed as its close button does with this object.
class KeptOnTopPlayer {
public:
    explicit KeptOnTopPlayer(const TestEnv::FreshUser& user)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        {
            const TestEnv::EnvOverride config("TARVEK_CONFIG_DIR", user.config.toLocal8Bit());
            const QString section = QStringLiteral("MoviePlayerSettings");
            Settings::write(kSuiteApp, section, QStringLiteral("Left"), QString::number((screen.center().x() - 100) * 15));
            Settings::write(kSuiteApp, section, QStringLiteral("Top"), QString::number((screen.center().y() - 150) * 15));
        }
        m_process.setProcessEnvironment(user.environment({QStringLiteral("QT_QPA_PLATFORM")}));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TestEnv::programDir() + QStringLiteral("/cinvor"), {});
    }
    ~KeptOnTopPlayer()
    {
        if (const xcb_window_t w = window(); w != XCB_WINDOW_NONE)
            TestX::askToClose(w);
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(kHangMs))
            qWarning("the player did not end as its close asks");
    }
    KeptOnTopPlayer(const KeptOnTopPlayer&) = delete;
    KeptOnTopPlayer& operator=(const KeptOnTopPlayer&) = delete;
    // The player's window as the window manager shows it, kept on top; none until then.
    xcb_window_t window() const
    {
        const xcb_window_t w = TestX::shownWindowTitled(QStringLiteral("Tarvek Movie Player"));
        return w != XCB_WINDOW_NONE && TestX::hasState(w, "_NET_WM_STATE_ABOVE") ? w : xcb_window_t(XCB_WINDOW_NONE);
    }
    // Waits for the window; why it did not come otherwise.
    QString shown() const
    {
        if (QTest::qWaitFor([this] { return window() != XCB_WINDOW_NONE || m_process.state() == QProcess::NotRunning; },
                            kHangMs)
            && window() != XCB_WINDOW_NONE)
            return {};
        return QStringLiteral("the player's window never showed kept on top (%1)").arg(m_process.errorString());
    }

private:
    QProcess m_process;
};

// The columns of a title bar's label that hold text: where a row differs from the background,
// which is the first pixel of that row in `blank` (a label of the same frame state whose text
// stands in its middle).
std::pair<int, int> inkColumns(const QImage& label, const QImage& blank)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < label.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(label.constScanLine(y));
        const QRgb background = blank.pixel(0, y);
        for (int x = 0; x < label.width(); ++x) {
            if (row[x] == background)
                continue;
            first = first < 0 ? x : qMin(first, x);
            last = qMax(last, x);
        }
    }
    return {first, last};
}

// `main` as the program's main window, shown inside `screen` and in use.
bool showInUse(QWidget& main, const QRect& screen)
{
    main.setWindowTitle(QStringLiteral("Web Picture Tarvek"));
    main.setGeometry(screen.adjusted(150, 150, -150, -150));
    main.show();
    return QTest::qWaitFor([&] { return isActive(&main); }, kHangMs);
}

// What differs between a title as the window manager drew it in a frame and the same title
// drawn with room to spare; empty when the frame shows it whole, pixel for pixel.
QString howTitleIsCut(const QImage& drawn, const QImage& whole)
{
    if (drawn.isNull())
        return QStringLiteral("no title bar found in the frame");
    if (drawn.height() != whole.height())
        return QStringLiteral("a title bar of another height");
    const auto [wholeFirst, wholeLast] = inkColumns(whole, whole);
    const int textWidth = wholeLast - wholeFirst + 1;
    if (wholeFirst <= 0 || wholeLast >= whole.width() - 1)
        return QStringLiteral("the wide window's title fills its label");
    if (drawn.width() < textWidth)
        return QStringLiteral("a label %1 px wide for a title of %2 px").arg(drawn.width()).arg(textWidth);
    const auto [first, last] = inkColumns(drawn, whole);
    if (first < 0 || last - first + 1 != textWidth ||
        drawn.copy(first, 0, textWidth, drawn.height()) != whole.copy(wholeFirst, 0, textWidth, whole.height()))
        return QStringLiteral("the title is drawn otherwise than whole (%1 px of text where the whole title has %2)")
            .arg(last - first + 1)
            .arg(textWidth);
    return {};
}

// `title` as the window manager draws it in the frame of a window far wider than the title,
// while that window is the active one.
QImage wholeTitle(const QString& title)
{
    QWidget wide;
    wide.setWindowTitle(title);
    wide.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -400));
    wide.show();
    QImage label;
    static_cast<void>(QTest::qWaitFor([&] {
        if (!isActive(&wide))
            return false;
        label = TestX::titleAsDrawn(&wide);
        return !label.isNull() && inkColumns(label, label).first > 0;
    }, kHangMs));
    return label;
}

// Whether the frame of the active window `w` shows its whole title; why not otherwise. A label
// too narrow for the title fails at once; the picture is read again until the manager has drawn
// the window as active, within a bound only a hang reaches.
QString titleShownWhole(const QWidget* w, const QImage& whole)
{
    if (!QTest::qWaitFor([w] { return isActive(w); }, kHangMs))
        return QStringLiteral("the window never became the active one");
    QString cut;
    static_cast<void>(QTest::qWaitFor([&] {
        const QImage drawn = TestX::titleAsDrawn(w);
        cut = howTitleIsCut(drawn, whole);
        return cut.isEmpty() || (!drawn.isNull() && drawn.width() < inkColumns(whole, whole).second -
                                                                        inkColumns(whole, whole).first + 1);
    }, kHangMs));
    return cut;
}

// A window of the program kept always on top covers the screen (a progress window, the
// magnifier, a window with Keep On Top): a box opened by any window of the program, or by
// none, opens above it. Its OK button is what the display shows at the button's centre.
TEST_F(BoxesTest, ABoxOpensAboveEveryWindowOfItsProgram)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget topmost(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    topmost.setGeometry(screen);
    QWidget plain;
    plain.setGeometry(screen.adjusted(100, 100, -100, -100));
    plain.show();
    topmost.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&topmost) && TestX::viewable(&plain); }, kHangMs));
    ASSERT_TRUE(TestX::onTopAtItsCentre(&topmost));

    const struct { const char* name; QWidget* owner; } cases[] = {
        {"owned by a plain window", &plain},
        {"owned by the topmost window", &topmost},
        {"owned by no window", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool onTop = false;
        const QStringList titles = TestX::boxesOf(
            [&] { MsgBox(QStringLiteral("File open error"), Mb::OKOnly, QStringLiteral("Error 232"), c.owner); },
            [&](ExtendedMessageBox* box) {
                // The window manager may raise a box a moment after it maps it: wait for the
                // stacking, with a bound that only a box left under the window reaches.
                onTop = QTest::qWaitFor([box] { return TestX::onTopAtItsCentre(box->buttonFor(Mb::OK)); }, kHangMs);
            });
        ASSERT_EQ(titles, QStringList{"Error 232"});
        EXPECT_TRUE(onTop);
    }
}

// The input box and the open-with chooser open above a window of the program kept on top too:
// their text box and their list of programs are what the display shows there.
TEST_F(BoxesTest, TheInputBoxAndTheChooserOpenAboveAWindowKeptOnTop)
{
    QWidget topmost(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    topmost.setGeometry(QGuiApplication::primaryScreen()->geometry());
    topmost.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&topmost); }, kHangMs));

    bool onTop = false;
    EXPECT_EQ(TestX::dialogsOf<QInputDialog>(
                  [] { InputBox(QStringLiteral("Name:"), QStringLiteral("Favorite Category Name")); },
                  [&](QInputDialog* d) {
                      onTop = QTest::qWaitFor([d] { return TestX::onTopAtItsCentre(d->findChild<QLineEdit*>()); }, kHangMs);
                  }),
              QStringList{"Favorite Category Name"});
    EXPECT_TRUE(onTop) << "the input box";

    const QString file = TestEnv::makeDir(QStringLiteral("chooser")) + QStringLiteral("/picture.jpg");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    onTop = false;
    clsOpenWith::Outcome outcome;
    EXPECT_EQ(TestX::dialogsOf<OpenWithDialog>([&] { outcome = clsOpenWith().OpenDialog(file); },
                                               [&](OpenWithDialog* d) {
                                                   onTop = QTest::qWaitFor(
                                                       [d] { return TestX::onTopAtItsCentre(d->lstPrograms->viewport()); },
                                                       kHangMs);
                                               }),
              QStringList{"Open With"});
    EXPECT_TRUE(outcome.shown) << outcome.reason.toStdString();
    EXPECT_TRUE(onTop) << "the chooser";
}

// The login box: the user name as typed, the password never shown as typed; OK gives both,
// Cancel nothing.
TEST_F(BoxesTest, TheLoginBoxHidesThePasswordAndGivesWhatWasTyped)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::optional<Login> got;
        QString passwordShown;
        EXPECT_EQ(TestX::dialogsOf<QDialog>(
                      [&] {
                          got = Dialogs::instance().login(QStringLiteral("The web page http://a.test/ needs a login."),
                                                          QStringLiteral("Web Page Login"), nullptr);
                      },
                      [&](QDialog* d) {
                          auto* user = d->findChild<QLineEdit*>(QStringLiteral("user"));
                          auto* password = d->findChild<QLineEdit*>(QStringLiteral("password"));
                          ASSERT_TRUE(user && password);
                          QTest::keyClicks(user, QStringLiteral("DOMAIN\\bob"));
                          QTest::keyClicks(password, QStringLiteral("s3cret:@/"));
                          passwordShown = password->displayText();
                          ok ? d->accept() : d->reject();
                      }),
                  QStringList{"Web Page Login"});
        EXPECT_FALSE(passwordShown.contains(QLatin1String("s3cret"))) << passwordShown.toStdString();
        EXPECT_EQ(passwordShown.size(), 9);
        if (ok) {
            EXPECT_EQ(got, (Login{QStringLiteral("DOMAIN\\bob"), QStringLiteral("s3cret:@/")}));
        } else {
            EXPECT_EQ(got, std::nullopt);
        }
    }
}

// The login box ends under its buttons by the margin it keeps above its prompt: no strip below
// them, with a prompt of one line or one that wraps a long address.
TEST_F(BoxesTest, TheLoginBoxEndsAtItsButtons)
{
    for (const char* address : {"http://a.test/", "http://gallery.example.test:8080/members/2024/summer/holiday/index.html"}) {
        SCOPED_TRACE(address);
        int above = -1;
        int below = -1;
        EXPECT_EQ(TestX::dialogsOf<QDialog>(
                      [&] {
                          Dialogs::instance().login(QStringLiteral("The web page %1 needs a user name and password.")
                                                        .arg(QString::fromLatin1(address)),
                                                    QStringLiteral("Web Page Login"), nullptr);
                      },
                      [&](QDialog* d) {
                          auto* prompt = d->findChild<QLabel*>(QStringLiteral("prompt"));
                          auto* buttons = d->findChild<QDialogButtonBox*>();
                          ASSERT_TRUE(prompt && buttons);
                          above = prompt->mapTo(d, QPoint(0, 0)).y();
                          below = d->height() - buttons->mapTo(d, QPoint(0, buttons->height())).y();
                          d->reject();
                      }),
                  QStringList{"Web Page Login"});
        EXPECT_GT(above, 0);
        EXPECT_EQ(below, above);
    }
}

// The window manager shows a dialog's title in its frame, in its own font and beside its own
// buttons: each box and dialog is wide enough that the frame shows the title whole, as the
// same title shows in a window far wider.
TEST_F(BoxesTest, EveryDialogShowsItsWholeTitle)
{
    const QString messageTitles[] = {
        QStringLiteral("File could not be verified"),
        QStringLiteral("Error 232"),
        QStringLiteral("Slide Show Error! (More than 1 image needed)"),
        QStringLiteral("Information About Files Not Found"),
        QStringLiteral("Web Site Security Features Might Be ON"),
    };
    for (const QString& title : messageTitles) {
        SCOPED_TRACE(title.toStdString());
        const QImage whole = wholeTitle(title);
        ASSERT_FALSE(whole.isNull());
        QString cut = QStringLiteral("not looked at");
        ASSERT_EQ(TestX::boxesOf([&] { MsgBox(QStringLiteral("File open error"), Mb::OKOnly, title); },
                                 [&](ExtendedMessageBox* box) { cut = titleShownWhole(box, whole); }),
                  QStringList{title});
        EXPECT_EQ(cut, QString());
    }

    const QString inputTitle = QStringLiteral("Web Site Security Features Might Be ON");
    const QImage wholeInput = wholeTitle(inputTitle);
    QString cut = QStringLiteral("not looked at");
    EXPECT_EQ(TestX::dialogsOf<QInputDialog>([&] { InputBox(QStringLiteral("Name:"), inputTitle); },
                                             [&](QInputDialog* d) { cut = titleShownWhole(d, wholeInput); }),
              QStringList{inputTitle});
    EXPECT_EQ(cut, QString()) << "the input box";

    const QString file = TestEnv::makeDir(QStringLiteral("titled")) + QStringLiteral("/picture.jpg");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QImage wholeChooser = wholeTitle(QStringLiteral("Open With"));
    cut = QStringLiteral("not looked at");
    EXPECT_EQ(TestX::dialogsOf<OpenWithDialog>([&] { clsOpenWith().OpenDialog(file); },
                                               [&](OpenWithDialog* d) { cut = titleShownWhole(d, wholeChooser); }),
              QStringList{"Open With"});
    EXPECT_EQ(cut, QString()) << "the chooser";
}

// A box sizes itself to its text in the program's font, whatever the text: an address that breaks
// nowhere (a numeric host) or anywhere, with the captions fitted as every program fits them.
TEST_F(BoxesTest, ABoxDrawsEveryTextInTheSameFontAndWhole)
{
    static const bool fitted = [] {
        CaptionFit::installOnPaint(qApp);
        return true;
    }();
    static_cast<void>(fitted);
    const auto textFont = [](ExtendedMessageBox* box) {
        (void)box->grab(); // painted, and so fitted
        const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        return text ? text->font().toString() : QStringLiteral("no text");
    };
    QString design;
    ASSERT_EQ(TestX::boxesOf([] { AddressDisplay::tellNotValid(QStringLiteral("http://x"), nullptr); },
                             [&](ExtendedMessageBox* box) { design = textFont(box); }),
              QStringList{"Web Address Error"});
    int row = 0;
    for (const TypedHost& h : kTypedHosts) {
        const QString address = QStringLiteral("http://%1:41234/row%2.html").arg(typedHost(h)).arg(++row);
        SCOPED_TRACE(address.toStdString());
        QString font;
        QStringList cut{QStringLiteral("not looked at")};
        ASSERT_EQ(TestX::boxesOf([&] { AddressDisplay::tellNotValid(address, nullptr); },
                                 [&](ExtendedMessageBox* box) {
                                     font = textFont(box);
                                     cut.clear();
                                     for (const CaptionFit::Overflow& o : CaptionFit::overflows(box))
                                         cut << CaptionFit::describe(o);
                                 }),
                  QStringList{"Web Address Error"});
        EXPECT_EQ(font, design);
        EXPECT_EQ(cut, QStringList());
    }
}

// Where a dialog the program waits for is up beside the box `box`, the rule such a box keeps, which
// a fault at it breaks: it is that dialog's, which would otherwise block it and stand over it.
QString ruleOfTheDialogUp(const QWidget* box)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const auto modal = std::find_if(tops.begin(), tops.end(), [box](const QWidget* w) {
        return w != box && w->isVisible() && w->windowModality() != Qt::NonModal;
    });
    if (modal == tops.end())
        return {};
    return QStringLiteral(" (a box up while a dialog its program waits for is up belongs to that dialog: it takes its "
                          "answer at once and stays above it; here \"%1\")")
        .arg((*modal)->windowTitle());
}

// Runs `look` on the box titled `title`, opened or opening, once the display shows it, also inside
// the loop of a box the program waits for, until `closed` says the box has closed. A user clicks
// the box's OK button where `look` saw all well; else the box is closed. What `look` saw (empty
// when all was well), or why the box never showed, took no click or never closed.
QString answerBox(const QString& title, const bool& closed, const std::function<QString(ExtendedMessageBox*)>& look)
{
    QString seen = QStringLiteral("the box never showed");
    QTimer shown;
    shown.setInterval(20);
    QObject::connect(&shown, &QTimer::timeout, [&] {
        QPointer<ExtendedMessageBox> box;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<ExtendedMessageBox*>(w); m && m->windowTitle() == title && TestX::viewable(m))
                box = m;
        if (!box)
            return;
        shown.stop();
        QPushButton* ok = box->buttonFor(Mb::OK);
        seen = look(box);
        if (!seen.isEmpty()) {
            ok->click();
        } else if (const QString why = TestX::clickTakenAtOnce(ok, [&] { return closed || !box || !box->isVisible(); });
                   !why.isEmpty()) {
            seen = QStringLiteral("the box's OK took no click: ") + why + ruleOfTheDialogUp(box);
            if (box)
                ok->click();
        }
    });
    shown.start();
    if (!QTest::qWaitFor([&] { return closed; }, kHangMs) && seen.isEmpty())
        seen = QStringLiteral("the box did not close");
    return seen;
}

// Opens a box titled `title` with `open`, which sets its flag once the box has closed (a box the
// program waits for holds `open` till then), and answers it as answerBox does.
QString whileBoxIsUp(const QString& title, const std::function<void(bool&)>& open,
                     const std::function<QString(ExtendedMessageBox*)>& look)
{
    bool closed = false;
    QTimer::singleShot(0, [&] { open(closed); });
    return answerBox(title, closed, look);
}

// A page's script error is told in a box that nothing waits for. A download then starts: the
// main window hides and the download window opens where the box is; later the main window
// comes back, and another download opens with Keep On Top. The box stays in front of whichever
// window of the program is in use, also after a click into that window, which the window
// manager answers by raising the window clicked without a change of focus.
TEST_F(BoxesTest, ABoxThatWaitsForNothingStaysAboveTheWindowInUse)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));

    bool closed = false;
    const QPointer<ExtendedMessageBox> box = scriptErrorBox(nullptr, closed, true);
    ASSERT_TRUE(box);

    QWidget download;
    download.setWindowTitle(QStringLiteral("Downloading"));
    download.setGeometry(screen.adjusted(50, 50, -50, -50));
    const struct { const char* step; QWidget* hidden; QWidget* shown; bool keptOnTop; } steps[] = {
        {"the download window opens", &main, &download, false},
        {"the main window comes back", &download, &main, false},
        {"the download window opens kept on top", &main, &download, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.hidden->hide();
        Window::setTopMost(s.shown, s.keptOnTop);
        s.shown->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return isActive(s.shown); }, kHangMs));
        const auto boxInFront = [&] {
            return TestX::onTopAtItsCentre(box->buttonFor(Mb::OK)) && TestX::stackedAbove(box, s.shown);
        };
        EXPECT_TRUE(QTest::qWaitFor(boxInFront, kHangMs));
        // The window manager raises a window as it passes a click on to it.
        ASSERT_TRUE(TestX::clickAt(TestX::onRoot(s.shown, QPoint(10, 10))));
        EXPECT_TRUE(QTest::qWaitFor(boxInFront, kHangMs)) << "after a click into the window";
    }

    box->buttonFor(Mb::OK)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, kHangMs));
}

// A tool window of the program kept on top (the web page locator, shown with F10) opens over a box
// that the program's window in use owns, after the box or before it: the box stands above it, as
// the window manager stacks them. The user then clicks into the program's window where nothing
// covers it and into the tool window, in turn, many times: the box stays above both at every
// moment, as the window manager stacks them, also where the program's window is kept on top itself
// (Keep On Top), and its OK button takes a click. Whether the program waits for the box or not.
TEST_F(BoxesTest, ABoxStaysAboveAToolWindowKeptOnTopOpenedBeforeOrAfterIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));
    const QString prompt = QStringLiteral("Cannot open the folder.");
    const auto noWait = [&](bool& closed) {
        MsgBoxNoWait(prompt, Mb::OKOnly | Mb::Critical, QStringLiteral("Error Opening Target Folder"),
                     [&closed] { closed = true; }, &main);
    };
    const auto waited = [&](bool& closed) {
        MsgBox(prompt, Mb::OKOnly, QStringLiteral("Error 232"), &main);
        closed = true;
    };
    const struct {
        const char* name;
        QString title;
        std::function<void(bool&)> open;
        bool toolFirst;
        bool mainKeptOnTop;
    } boxes[] = {
        {"a box nothing waits for, the tool window after it", QStringLiteral("Error Opening Target Folder"), noWait, false, false},
        {"a box the program waits for, the tool window after it", QStringLiteral("Error 232"), waited, false, false},
        {"a box nothing waits for, the tool window before it", QStringLiteral("Error Opening Target Folder"), noWait, true, false},
        {"a box the program waits for, the tool window before it", QStringLiteral("Error 232"), waited, true, false},
        {"a box nothing waits for, the program's window kept on top", QStringLiteral("Error Opening Target Folder"), noWait, false, true},
        {"a box the program waits for, the program's window kept on top", QStringLiteral("Error 232"), waited, false, true},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        Window::setTopMost(&main, b.mainKeptOnTop);
        // Over the middle of the program's window, where its boxes open, and not over its corner.
        QWidget locator(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        locator.setWindowTitle(QStringLiteral("Web Page Locator"));
        locator.setGeometry(QRect(QPoint(0, 0), screen.size() / 2).translated(screen.center() - QPoint(screen.width() / 4, screen.height() / 4)));
        if (b.toolFirst) {
            locator.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&locator); }, kHangMs));
        }
        const QString seen = whileBoxIsUp(b.title, b.open, [&](ExtendedMessageBox* box) {
            locator.show();
            QPushButton* ok = box->buttonFor(Mb::OK);
            // The window manager may restack a moment after it maps a window or takes a click:
            // only a box left under the tool window waits to the bound.
            const auto above = [&] {
                return TestX::viewable(&locator) && TestX::stackedAbove(box, &locator) && TestX::onTopAtItsCentre(ok);
            };
            // The window manager raises a window as it passes a click on to it, and makes it the
            // active one unless a box the program waits for keeps that: the program has taken the
            // click in once its own active window is the manager's.
            const auto clickedInto = [](QWidget* w) {
                return TestX::clickAt(TestX::onRoot(w, QPoint(10, 10))) && QTest::qWaitFor([] {
                    const QWindow* active = QGuiApplication::focusWindow();
                    return active && active->winId() == TestX::activeWindow();
                }, kHangMs);
            };
            // The box joins the always-on-top band of the tool window as the program hears that
            // it opened; a window manager that kept it there only through its group would take
            // it out at the next click into the program's window.
            if (!QTest::qWaitFor([&] { return above() && TestX::hasState(TestX::xid(box), "_NET_WM_STATE_ABOVE"); }, kHangMs))
                return QStringLiteral("the box is not kept above the tool window after it opened");
            // From then on neither window stands above the box at any moment: the user clicks
            // into each in turn, again and again, as a window over the box for a moment showed at
            // most clicks.
            TestX::StackingWatch watch(TestX::xid(box), {{TestX::xid(&main), QStringLiteral("the program's window")},
                                                  {TestX::xid(&locator), QStringLiteral("the tool window")}});
            const struct { const char* step; QWidget* into; } clicks[] = {
                {"a click into the program's window", &main},
                {"a click into the tool window", &locator},
            };
            constexpr int kRounds = 8;
            for (int round = 0; round < kRounds; ++round) {
                for (const auto& c : clicks) {
                    if (!clickedInto(c.into))
                        return QStringLiteral("the program did not take in ") + QLatin1String(c.step);
                    if (!QTest::qWaitFor([&] { return above() && TestX::stackedAbove(box, &main); }, kHangMs))
                        return QStringLiteral("the box is not above both windows after ") + QLatin1String(c.step);
                }
            }
            if (watch.ordersRead() < 2)
                return QStringLiteral("the window manager told no change of its stacking order");
            if (const QString wrong = watch.firstWrongOrder(); !wrong.isEmpty())
                return QStringLiteral("for a moment the window manager stacked, bottom to top: ") + wrong;
            return QString();
        });
        EXPECT_EQ(seen, QString());
    }
    Window::setTopMost(&main, false);
}

// A dialog of the program (the open-with chooser, the input box) opens a box of its own, as the
// chooser tells that a program could not be started, once it is up or as it opens. The user
// clicks into the dialog again and again: the box stays above it at every moment, whether the
// program waits for the box or not.
TEST_F(BoxesTest, ABoxOfADialogStaysAboveThatDialog)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));

    const QString prompt = QStringLiteral("The program could not be started.");
    const QString title = QStringLiteral("Open With");
    const auto noWait = [&](QWidget* owner, bool& closed) {
        MsgBoxNoWait(prompt, Mb::OKOnly | Mb::Exclamation, title, [&closed] { closed = true; }, owner);
    };
    const auto waited = [&](QWidget* owner, bool& closed) {
        MsgBox(prompt, Mb::OKOnly | Mb::Exclamation, title, owner);
        closed = true;
    };
    const struct {
        const char* name;
        std::function<void(QWidget*, bool&)> open;
        bool asTheDialogOpens;
    } boxes[] = {
        {"a box nothing waits for", noWait, false},
        {"a box the program waits for", waited, false},
        {"a box nothing waits for, opened as the dialog opens", noWait, true},
        {"a box the program waits for, opened as the dialog opens", waited, true},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        QDialog chooser(&main);
        chooser.setWindowTitle(QStringLiteral("Open With Chooser"));
        chooser.setGeometry(screen.adjusted(100, 100, -100, -100));
        Window::stackAboveProgram(&chooser);
        if (!b.asTheDialogOpens) {
            chooser.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return isActive(&chooser); }, kHangMs));
        }
        const QString seen = whileBoxIsUp(title, [&](bool& closed) {
            if (b.asTheDialogOpens)
                chooser.show(); // the box opens before the dialog has painted
            b.open(&chooser, closed);
        }, [&](ExtendedMessageBox* box) {
            // The window manager may restack a moment after it maps a window or takes a click.
            const auto above = [&] {
                return TestX::viewable(&chooser) && TestX::stackedAbove(box, &chooser) && TestX::onTopAtItsCentre(box->buttonFor(Mb::OK));
            };
            if (!QTest::qWaitFor(above, kHangMs))
                return QStringLiteral("the box did not open above the dialog");
            TestX::StackingWatch watch(TestX::xid(box), {{TestX::xid(&chooser), QStringLiteral("the dialog")},
                                                  {TestX::xid(&main), QStringLiteral("the program's window")}});
            constexpr int kClicks = 6;
            for (int i = 0; i < kClicks; ++i) {
                // The window manager raises a window as it passes a click on to it.
                if (!TestX::clickAt(TestX::onRoot(&chooser, QPoint(10, 10))))
                    return QStringLiteral("no click");
                if (!QTest::qWaitFor(above, kHangMs))
                    return QStringLiteral("the box is not above the dialog after a click into it (the display shows %1 at its OK)")
                        .arg(TestX::shownAt(TestX::centreOnRoot(box->buttonFor(Mb::OK))));
            }
            if (watch.ordersRead() < 2)
                return QStringLiteral("the window manager told no change of its stacking order");
            if (const QString wrong = watch.firstWrongOrder(); !wrong.isEmpty())
                return QStringLiteral("for a moment the window manager stacked, bottom to top: ") + wrong;
            return QString();
        });
        EXPECT_EQ(seen, QString());
    }
}

// A folder the user asked to open cannot be opened, told a while later (the desktop's opener
// failed), while the folder picker that the program waits for is up: the box opens over the
// picker, also at the moment the picker opens, before the display shows it, or it was up before
// the picker opened. The user clicks into the picker and into the program's window beside it, in
// turn, again and again, and the box stays above both at every moment and takes a click on its OK
// at once, whether the program waits for the box or not. A box still up when the picker is
// cancelled stays above the program's window from then on.
TEST_F(BoxesTest, ABoxThatOpensOverAModalPickerIsAnsweredAtOnce)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));

    const QString prompt = QStringLiteral("Cannot open the folder.\n\nxdg-open ended with status 4.");
    const QString title = QStringLiteral("Error Opening Target Folder");
    const auto noWait = [&](bool& closed) {
        MsgBoxNoWait(prompt, Mb::OKOnly | Mb::Critical, title, [&closed] { closed = true; }, &main);
    };
    const auto waited = [&](bool& closed) {
        MsgBox(prompt, Mb::OKOnly | Mb::Critical, title, &main);
        closed = true;
    };
    enum Opens { OverThePicker, AsThePickerOpens, BeforeThePicker };
    const struct {
        const char* name;
        std::function<void(bool&)> open;
        Opens opens;
        bool pickerCancelled; // before the box is answered
    } boxes[] = {
        {"a box nothing waits for", noWait, OverThePicker, false},
        {"a box the program waits for", waited, OverThePicker, false},
        {"a box nothing waits for, the picker cancelled", noWait, OverThePicker, true},
        {"a box nothing waits for, opened as the picker opens", noWait, AsThePickerOpens, false},
        {"a box nothing waits for, up before the picker opens", noWait, BeforeThePicker, false},
    };
    const QString pickerTitle = QStringLiteral("Select Save To Folder Location");
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        bool closed = false;
        if (b.opens == BeforeThePicker) {
            b.open(closed);
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const QWidgetList tops = QApplication::topLevelWidgets();
                return std::any_of(tops.begin(), tops.end(),
                                   [&](const QWidget* w) { return w->windowTitle() == title && TestX::viewable(w); });
            }, kHangMs));
        }
        QString seen = QStringLiteral("the picker never showed");
        bool pickerUpAfterAnswer = false;
        QPointer<ExtendedMessageBox> early; // a box up as the look for the picker began
        const QStringList pickers = TestX::dialogsOf<QFileDialog>(
            [&] {
                if (b.opens == AsThePickerOpens)
                    QTimer::singleShot(0, [&] { b.open(closed); });
                Dialogs::instance().pickFolder(pickerTitle, QDir::homePath(), &main);
            },
            [&](QFileDialog* picker) {
                const auto check = [&](ExtendedMessageBox* box) {
                    if (b.opens != OverThePicker) {
                        // That look goes on through the windows up as it began: the box, answered,
                        // goes once it is over.
                        early = box;
                        box->setAttribute(Qt::WA_DeleteOnClose, false);
                        QObject::connect(box, &QDialog::finished, [&closed] { closed = true; });
                    }
                    QPushButton* ok = box->buttonFor(Mb::OK);
                    // Once the window manager has had what the program told it of both, its own
                    // rules stack the box above the picker.
                    if (!TestX::settledWithWindowManager(box) || !TestX::stackedAbove(box, picker) || !TestX::onTopAtItsCentre(ok))
                        return QStringLiteral("the box did not open above the picker") + ruleOfTheDialogUp(box);
                    TestX::StackingWatch::Named under{{TestX::xid(picker), QStringLiteral("the picker")},
                                               {TestX::xid(&main), QStringLiteral("the program's window")}};
                    if (b.pickerCancelled) {
                        picker->reject();
                        if (!QTest::qWaitFor([&] { return !TestX::viewable(picker); }, kHangMs))
                            return QStringLiteral("the picker did not close");
                        under.erase(under.begin());
                        // Modal to the picker while it was up, the box is modal no more: a window
                        // manager would keep it above the program's windows as a dialog they wait for.
                        if (!TestX::syncWithWindowManager())
                            return QStringLiteral("the window manager did not answer");
                        if (TestX::hasState(TestX::xid(box), "_NET_WM_STATE_MODAL"))
                            return QStringLiteral("the box stayed modal once the picker was cancelled");
                    }
                    TestX::StackingWatch watch(TestX::xid(box), under);
                    const auto aboveAll = [&] {
                        return TestX::onTopAtItsCentre(ok) && std::all_of(under.begin(), under.end(), [&](const auto& w) {
                                   return TestX::stackedAbove(box, w.first == TestX::xid(&main) ? &main : picker);
                               });
                    };
                    // Into the picker and into the program's window beside it, in turn; into the
                    // program's window alone once the picker is gone.
                    struct Click {
                        QString into;
                        QWidget* window;
                        QStringList labels;
                    };
                    std::vector<Click> clicks{{QStringLiteral("the program's window"), &main, {}}};
                    if (!b.pickerCancelled)
                        clicks.insert(clicks.begin(), {QStringLiteral("the picker"), picker, TestX::kPickerLabels});
                    constexpr int kClicks = 6;
                    for (int i = 0; i < kClicks; ++i) {
                        const Click& c = clicks[std::size_t(i) % clicks.size()];
                        const std::optional<QPoint> at = TestX::shownPointOf(c.window, c.labels);
                        if (!at || !TestX::clickAt(*at))
                            return QStringLiteral("no click into ") + c.into;
                        // The window manager raises a window as it passes a click on to it, and may
                        // restack a moment after; a window over the box for a moment is told at once.
                        static_cast<void>(QTest::qWaitFor([&] { return aboveAll() || !watch.firstWrongOrder().isEmpty(); }, kHangMs));
                        if (const QString wrong = watch.firstWrongOrder(); !wrong.isEmpty())
                            return QStringLiteral("after a click into %1 the window manager stacked, bottom to top: %2%3")
                                .arg(c.into, wrong, ruleOfTheDialogUp(box));
                        if (!aboveAll())
                            return QStringLiteral("the box is not above after a click into ") + c.into + ruleOfTheDialogUp(box);
                    }
                    if (watch.ordersRead() < 2)
                        return QStringLiteral("the window manager told no change of its stacking order");
                    return QString();
                };
                seen = b.opens == OverThePicker ? whileBoxIsUp(title, b.open, check) : answerBox(title, closed, check);
                pickerUpAfterAnswer = TestX::viewable(picker);
            });
        delete early;
        EXPECT_EQ(pickers, QStringList{pickerTitle});
        EXPECT_EQ(seen, QString());
        EXPECT_EQ(pickerUpAfterAnswer, !b.pickerCancelled) << "the box was answered while the picker was up";
    }
}

// Another program of the suite keeps its window on top over the middle of the screen: the player,
// which does so from its first start. It opens after a box of the program or before it, and the
// user clicks into it: the box stands above it, its OK button what the display shows there,
// whether the program waits for the box or not.
TEST_F(BoxesTest, ABoxStaysAboveAWindowAnotherProgramOfTheSuiteKeepsOnTop)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));
    const TestEnv::FreshUser user = TestEnv::FreshUser::named(QStringLiteral("player-on-top"));
    const QString prompt = QStringLiteral("There was only 1 picture in the folder so it will open as normal.");
    const QString title = QStringLiteral("Slide Show Error! (More than 1 image needed)");
    const auto noWait = [&](bool& closed) { MsgBoxNoWait(prompt, Mb::OKOnly, title, [&closed] { closed = true; }, &main); };
    const auto waited = [&](bool& closed) {
        MsgBox(prompt, Mb::OKOnly, title, &main);
        closed = true;
    };
    const struct { const char* name; std::function<void(bool&)> open; bool playerFirst; } boxes[] = {
        {"a box the program waits for, the player after it", waited, false},
        {"a box nothing waits for, the player after it", noWait, false},
        {"a box the program waits for, the player before it", waited, true},
        {"a box nothing waits for, the player before it", noWait, true},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<KeptOnTopPlayer> player;
        if (b.playerFirst) {
            player = std::make_unique<KeptOnTopPlayer>(user);
            ASSERT_EQ(player->shown(), QString());
        }
        EXPECT_EQ(whileBoxIsUp(title, b.open, [&](ExtendedMessageBox* box) {
            QPushButton* ok = box->buttonFor(Mb::OK);
            if (!player)
                player = std::make_unique<KeptOnTopPlayer>(user);
            if (const QString why = player->shown(); !why.isEmpty())
                return why;
            if (!TestX::frameRect(player->window()).contains(TestX::centreOnRoot(ok)))
                return QStringLiteral("the player's window does not reach over the box's OK button");
            // The window manager may restack a moment after it maps a window or takes a click:
            // only a box left under the player's window waits to the bound.
            const auto above = [ok] { return TestX::onTopAtItsCentre(ok); };
            if (!QTest::qWaitFor(above, kHangMs))
                return QStringLiteral("the box is not above the player's window");
            // The window manager raises a window as it passes a click on to it.
            if (!TestX::clickAt(TestX::rectOnRoot(player->window()).topLeft() + QPoint(10, 10)) || !QTest::qWaitFor(above, kHangMs))
                return QStringLiteral("the box is not above the player's window after a click into it");
            return QString();
        }), QString());
    }
}

// A window that another program of the suite keeps on top stands over a box, and the user clicks
// into it again and again while the window manager is kept from its turn a moment each time, as a
// busy machine keeps it: the box has asked to come over the window when the next click comes, and
// the manager raises the window clicked over the box again after the box's raise. However often
// that happens, the box comes back over the window: the raises it asked were no raises the window
// manager declined, which it would stop asking for.
TEST_F(BoxesTest, ABoxComesBackOverAWindowClickedWhileItsRaiseWaitedForTheWindowManager)
{
    const pid_t wm = TestX::windowManagerProcess();
    ASSERT_NE(wm, 0);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));
    bool closed = false;
    const QPointer<ExtendedMessageBox> box = scriptErrorBox(&main, closed, true);
    ASSERT_TRUE(box);
    QPushButton* ok = box->buttonFor(Mb::OK);
    // From over the box's OK out past the box, where the user clicks into it.
    const KeptOnTopByAnotherProgram other(QRect(TestX::centreOnRoot(ok) - QPoint(40, 30), QSize(400, 300)));
    // Shown by the window manager where it was asked for, over the box's OK.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return TestX::frameOf(other.id()) != other.id() && TestX::frameRect(other.id()).contains(TestX::centreOnRoot(ok));
    }, kHangMs)) << "the window does not reach over the box's OK";
    // The box comes over the window as it opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::onTopAtItsCentre(ok); }, kHangMs));
    // Where the display shows the window, past the box, once the window manager has shown it.
    const QPoint into = TestX::rectOnRoot(other.id()).bottomRight() - QPoint(10, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::frameOf(TestX::windowAt(into)) == TestX::frameOf(other.id()); }, kHangMs))
        << "the display shows " << TestX::shownAt(into).toStdString() << " where the user clicks into the window";
    const QStringList click{QStringLiteral("mousemove"), QString::number(into.x()), QString::number(into.y()),
                            QStringLiteral("click"), QStringLiteral("1")};
    StackingChangesHeard heard;
    // The first click, handled by the window manager before the program hears of it.
    ASSERT_TRUE(TestX::xdotool(click) && TestX::syncWithWindowManager() && heard.answered());
    constexpr int kClicks = 5; // more than the raises in a row a box asks over a window that stays over it
    for (int i = 0; i < kClicks; ++i) {
        SCOPED_TRACE(i);
        {
            const TestX::StoppedWindowManager held(wm);
            // The box looks at what it heard, that the window stands over it, and asks to come over it.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            xcb_flush(applicationXConnection());
            // The next click comes before the window manager has had its turn.
            ASSERT_TRUE(TestX::xdotool(click));
        }
        // The manager handles the box's raise, then the click, before the program looks again: it
        // hears of both together.
        ASSERT_TRUE(TestX::syncWithWindowManager() && heard.answered());
    }
    // The box comes over the window once more. A box that took its raises for declined ones asks
    // nothing more: the window manager then changes nothing of its stacking order.
    QString seen;
    for (int before = heard.count(), round = 0;; before = heard.count(), ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(heard.answered());
        if (TestX::onTopAtItsCentre(ok))
            break;
        if (heard.count() == before) {
            seen = QStringLiteral("the box stays under the window clicked and asks nothing more: the display shows %1 at its OK")
                       .arg(TestX::shownAt(TestX::centreOnRoot(ok)));
            break;
        }
        if (round == 50) {
            seen = QStringLiteral("the window manager restacks on and on, the box under the window clicked");
            break;
        }
    }
    EXPECT_EQ(seen, QString());
    if (box)
        ok->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, kHangMs));
}

// A window of the program kept on top may be a tool window (one without a place in the task bar),
// which the window manager stacks among the program's boxes rather than under them. A box opened
// by no window stays above it: also when the window manager does not focus the box as it shows it
// (as managers do for a window that opens while the user works in another), and after a click
// into the tool window, which raises that window.
TEST_F(BoxesTest, ABoxOfNoWindowStaysAboveAToolWindowKeptOnTop)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget topmost(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    topmost.setGeometry(screen);
    topmost.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::viewable(&topmost); }, kHangMs));

    const QString prompt = QStringLiteral("File open error");
    const struct { const char* name; QString title; std::function<void()> open; } boxes[] = {
        {"a box the program waits for", QStringLiteral("Error 232"),
         [&] { MsgBox(prompt, Mb::OKOnly, QStringLiteral("Error 232")); }},
        {"a box nothing waits for", QStringLiteral("Script Error"),
         [&] { MsgBoxNoWait(prompt, Mb::OKOnly | Mb::Exclamation, QStringLiteral("Script Error")); }},
        {"a box the window manager does not focus", TestX::kNotFocusedTitle,
         [&] { MsgBoxNoWait(prompt, Mb::OKOnly | Mb::Exclamation, TestX::kNotFocusedTitle); }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        bool shownOnTop = false;
        bool clicked = false;
        bool onTopAfterClick = false;
        const QStringList titles = TestX::boxesOf(b.open, [&](ExtendedMessageBox* box) {
            QPushButton* ok = box->buttonFor(Mb::OK);
            // A window manager may raise a box a moment after it maps it: only a box left under
            // the tool window waits to the bound.
            shownOnTop = QTest::qWaitFor([ok] { return TestX::onTopAtItsCentre(ok); }, kHangMs);
            clicked = TestX::clickAt(screen.topLeft() + QPoint(5, 5));
            // The window manager raises the tool window as it takes the click, and the box comes
            // back over it: only a box left under it waits to the bound.
            onTopAfterClick = QTest::qWaitFor([ok] { return TestX::onTopAtItsCentre(ok); }, kHangMs);
        });
        ASSERT_EQ(titles, QStringList{b.title});
        EXPECT_TRUE(shownOnTop);
        ASSERT_TRUE(clicked);
        EXPECT_TRUE(onTopAfterClick) << "after a click into the tool window";
    }
}

// A box nothing waits for opens while the user works in another program's window, which covers
// the program's windows: the desktop's opener failed to show the help a while after the program
// started it, or a page reported a script error. The window manager does not focus a box whose
// own window is not in use, and stacks it just above that window, under the one in use; the box
// still shows in front.
TEST_F(BoxesTest, ABoxThatOpensWhileAnotherProgramIsInUseShowsInFront)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));
    const OtherProgramWindow other(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.shown(); }, kHangMs));

    const struct { const char* name; QString title; std::function<void()> open; } boxes[] = {
        {"the opener's failure, told in a box of the program's window", QStringLiteral("File Read Error 2"),
         [&] {
             DesktopOpener::tell({QStringLiteral("The help file is corrupt or not in the correct location!"),
                                  QStringLiteral("File Read Error 2"), Mb::OKOnly | Mb::Critical, &main},
                                 QStringLiteral("no program is set to open this kind of file"));
         }},
        {"a script error, told in a box of no window", QStringLiteral("Script Error"),
         [] {
             MsgBoxNoWait(QStringLiteral("A script on this page reported an error."), Mb::OKOnly | Mb::Exclamation,
                          QStringLiteral("Script Error"));
         }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        // The user clicks into the other program's window, which comes to the top, once the
        // window manager shows it there.
        const QPoint into = screen.topLeft() + QPoint(20, 20);
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::frameOf(TestX::windowAt(into)) == TestX::frameOf(other.id()); },
                                    kHangMs));
        ASSERT_TRUE(TestX::clickAt(into));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TestX::activeWindow() == other.id(); }, kHangMs));
        bool inFront = false;
        const QStringList titles = TestX::boxesOf(b.open, [&](ExtendedMessageBox* box) {
            // A window manager may raise a box a moment after it maps it: only a box left under
            // the other program's window waits to the bound.
            inFront = QTest::qWaitFor([box] { return TestX::onTopAtItsCentre(box->buttonFor(Mb::OK)); }, kHangMs);
        });
        ASSERT_EQ(titles, QStringList{b.title});
        EXPECT_TRUE(inFront);
    }
}

} // namespace

// Another program of the suite shows its window kept on top full-screen and in use while a box is
// up: the window manager keeps that window above the box, whatever the box asks. The box asks to
// come over it a few times and then leaves it there, rather than asking again and again for as
// long as both are up.
TEST_F(BoxesTest, ABoxGivesUpRaisingItselfOverAWindowTheWindowManagerKeepsAboveIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    ASSERT_TRUE(showInUse(main, screen));
    bool closed = false;
    const QPointer<ExtendedMessageBox> box = scriptErrorBox(&main, closed, false);
    ASSERT_TRUE(box);
    KeptOnTopByAnotherProgram other;
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.inUse(); }, kHangMs));
    // A box that never gave up would restack for as long as it is up, each of its asks a change
    // of the stacking order: far more than these in a few seconds. One that gives up makes a few.
    constexpr int kEndless = 200;
    int changes = 0;
    static_cast<void>(QTest::qWaitFor([&] {
        changes += other.stackingChanges();
        return changes >= kEndless;
    }, 10000));
    EXPECT_LT(changes, kEndless) << "the box kept asking to come over the window";
    if (box)
        box->buttonFor(Mb::OK)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, kHangMs));
}
