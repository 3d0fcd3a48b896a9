/*
 * Polls the open browser windows and passes the web addresses in them to the main window. Each
 * tick of subTimer1 lists the windows in sorted order and gives their boxes one by one to
 * m_core.examine, which writes back through SpySink to the located lists and address boxes of both
 * windows. indTimer1 is the run flag shared with the main window: clearing it leaves the timer
 * going until a tick calls showStopped, which brings buttons, menu and caption into line. KeyLatch
 * merely notes F9 and F10, and the poll acts on them, so they have no effect while the locator is
 * off.
 */
#include "main/browser/frmIEspy.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/BrowserWindowSource.h"
#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Window.h"
#include "shared/OnTop.h"
#include "shared/mdXpThemeSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtDebug>
#include <algorithm>

namespace {

frmIEspy* g_instance = nullptr;

// A list entry of a window or box: its number, " - " and its text.
QString entry(qint64 id, const QString& text) { return QString::number(id) + QStringLiteral(" - ") + text; }

// An entry of the boxes' list as it shows: its text is one address.
QString shownBoxEntry(const QString& e)
{
    const qsizetype dash = e.indexOf(QStringLiteral(" - "));
    return dash < 0 ? AddressPrivacy::inText(e) : e.left(dash + 3) + AddressDisplay::shown(e.mid(dash + 3));
}

// What the locator's writes do to the two windows.
class SpySink : public LocatorCore::Sink {
public:
    explicit SpySink(frmIEspy& spy) : m_spy(spy) {}
    bool running() const override { return m_spy.indTimer1; }
    void addLocated(const QString& address) override
    {
        frmSkin2& main = frmSkin2::instance();
        m_spy.lstWindows3->addItem(address);
        main.lstWindows3->addItem(address);
        // One count serves both lists and the main window's label, so each addition must raise it
        // exactly once.
        ++m_spy.varSites;
        main.lblSites2->setText(QStringLiteral("Total Sites: ") + QString::number(m_spy.varSites));
    }
    void handOver(const QString& address) override
    {
        // The box keeps its own tip, which names what it shows.
        const QString tip = m_spy.txtWebLink->toolTip();
        AddressDisplay::setAddress(m_spy.txtWebLink, address);
        m_spy.txtWebLink->setToolTip(tip);
        // The address box's change handler runs at once, as for any code write.
        AddressDisplay::setAddress(frmSkin2::instance().txtUrl, address);
    }
private:
    frmIEspy& m_spy;
};

// Notes F9 and F10 pressed in any window of the program; the key goes on as usual.
class KeyLatch final : public QObject {
public:
    KeyLatch(QObject* owner, bool& f9, bool& f10) : QObject(owner), m_f9(f9), m_f10(f10)
    {
        // The filter sits on the application object, so it sees key presses bound for other
        // windows too. Its parent is the locator window that holds the two flags, so it is deleted
        // along with them.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_F9)
                m_f9 = true;
            else if (key == Qt::Key_F10)
                m_f10 = true;
        }
        return false;
    }

private:
    bool& m_f9;
    bool& m_f10;
};

} // namespace

frmIEspy& frmIEspy::instance()
{
    if (!g_instance)
        g_instance = new frmIEspy();
    return *g_instance;
}

bool frmIEspy::exists() { return g_instance != nullptr; }

void frmIEspy::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frmIEspy::frmIEspy()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmIEspy"));
    // An open locator window does not keep the program running once its last ordinary window has
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(captionOn());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgr(0x00E0E0E0));
    setPalette(pal);
    setFont(Fonts::make(QStringLiteral("Arial"), 8.25));
    // Fixed single border: the client of a 10425 x 7980 twips tool window.
    setFixedSize(tw(10425 - 90), tw(7980 - 30));
    buildControls();

    // turnOn starts this timer and showStopped halts it; indTimer1 by itself does neither.
    subTimer1 = new FormTimer(this, 2000, false);
    subTimer1->setObjectName(QStringLiteral("subTimer1"));
    connect(subTimer1, &FormTimer::timeout, this, [this] { subTimer1_Timer(); });
    connect(cmdTimer, &QPushButton::clicked, this, [this] { cmdTimer_Click(); });
    connect(cmdTimer2, &QPushButton::clicked, this, [this] { cmdTimer2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Label2, &ClickLabel::clicked, this, [this] { Label2_Click(); });

    // F9 and F10 in any window of the program, this one hidden or not; the poll takes each
    // press once.
    new KeyLatch(this, m_f9, m_f10);
}

frmIEspy::~frmIEspy()
{
    // Clears the pointer also when the window is deleted other than through release(), so exists()
    // does not report a dead window.
    if (g_instance == this)
        g_instance = nullptr;
}

void frmIEspy::buildControls()
{
    const QFont frameFont = Fonts::make(QStringLiteral("Tahoma"), 9.75, true);
    const QFont buttonFont = Fonts::make(QStringLiteral("Tahoma"), 8.25);
    auto frame = [&](const char* caption, int l, int t, int w, int h) {
        auto* g = new QGroupBox(QString::fromLatin1(caption), this);
        g->setFont(frameFont);
        QPalette p = g->palette();
        p.setColor(QPalette::WindowText, bgr(0x00C00000));
        g->setPalette(p);
        TwipsGeometry::place(g, l, t, w, h);
        return g;
    };
    // Both roles are set because labels draw their text with WindowText, while line edits and
    // lists use Text.
    auto colour = [](QWidget* w, uint32_t fore) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, bgr(fore));
        p.setColor(QPalette::Text, bgr(fore));
        w->setPalette(p);
        w->setFont(Fonts::make(QStringLiteral("Arial"), 8.25));
    };
    auto button = [&](QWidget* in, const char* caption, const char* tip, int l) {
        auto* b = new QPushButton(QString::fromLatin1(caption), in);
        b->setFont(buttonFont);
        b->setToolTip(QString::fromLatin1(tip));
        TwipsGeometry::place(b, l, 180, 735, 355);
        return b;
    };
    auto list = [&](QWidget* in, const char* name, const char* tip, int h, uint32_t fore,
                    AddressDisplay::EntryText shownAs) {
        auto* l = new QListWidget(in);
        l->setObjectName(QString::fromLatin1(name));
        l->setToolTip(QString::fromLatin1(tip));
        colour(l, fore);
        TwipsGeometry::place(l, 120, 240, 10065, h);
        // The entries keep the addresses (and window texts) as read; they show no user part.
        AddressDisplay::install(l, shownAs);
        return l;
    };

    QGroupBox* link = frame(" Last Decoded Web Address: ", 10, 10, 5295, 600);
    txtWebLink = new QLineEdit(link);
    txtWebLink->setReadOnly(true);
    txtWebLink->setToolTip(QStringLiteral("Last Web Address URL Found"));
    colour(txtWebLink, 0x00FF0000);
    TwipsGeometry::place(txtWebLink, 160, 240, 5055, 285);

    QGroupBox* buttons = frame("", 5280, 10, 1695, 600);
    cmdTimer = button(buttons, "Turn On", "Turn IE Locator Processor ON", 120);
    // It has the same place as cmdTimer and is created later, so it lies on top: showing it covers
    // "Turn On" and hiding it uncovers that button again.
    cmdTimer2 = button(buttons, "Turn Off", "Turn IE Locator Processor OFF", 120);
    cmdTimer2->hide();
    Command1 = button(buttons, "Close", "Close IE Locator Processor", 840);

    QGroupBox* show = frame("", 6960, 10, 1695, 600);
    Label3 = new QLabel(QStringLiteral("Press F10 To Show"), show);
    Label3->setToolTip(QStringLiteral("While Using The Tarvek Program Press F10 To Show The IE Web Page Locator"));
    colour(Label3, 0x00008000);
    TwipsGeometry::place(Label3, 80, 240, 1815, 255);

    QGroupBox* hideFrame = frame("", 8640, 10, 1695, 600);
    Label2 = new ClickLabel(QStringLiteral("Press F9 To Hide"), hideFrame);
    Label2->setToolTip(QStringLiteral("While Using The Tarvek Program Press F9 To Hide The IE Web Page Locator"));
    colour(Label2, 0x000000C0);
    TwipsGeometry::place(Label2, 220, 240, 1455, 255);

    lstWindows3 = list(frame(" Decoded Web Page URL's List: ", 10, 600, 10335, 1935), "lstWindows3",
                       "List Of Found URL's", 1425, 0x00000000, AddressDisplay::shown);
    lstWindows = list(frame(" Running Windows Processes: ", 10, 2640, 10335, 2655), "lstWindows",
                      "List Of Current Processes", 2205, 0x0000C000, nullptr);
    lstWindows2 = list(frame(" Available Process Handles: ", 10, 5280, 10335, 2655), "lstWindows2",
                       "List Of Windows Handles", 2205, 0x000000FF, shownBoxEntry);
}

void frmIEspy::Form_Load()
{
    varSites = 0;
    FixThemeSupport(this);
    PlaceBelowMainWindow();
}

void frmIEspy::PlaceBelowMainWindow()
{
    const frmSkin2& main = frmSkin2::instance();
    // The main window's position is in twips, so the offset of 2155 is added before the conversion
    // to pixels.
    Window::placeFrame(this, QPoint(tw(main.Left()), tw(main.Top() + 2155)));
    MakeTopMost(this);
}

void frmIEspy::cmdTimer_Click()
{
    try {
        const frmSkin2& main = frmSkin2::instance();
        // With indIELP at 1 the caption decides. If it does not yet say disabled, the click only
        // shows that state; the next click finds the disabled caption and turns the locator on.
        // With indIELP at 0 each click swaps between running and stopped by indTimer1.
        if (main.indIELP == 1) {
            if (windowTitle() == captionDisabled())
                turnOn();
            else
                showDisabled();
        } else if (indTimer1) {
            indTimer1 = false;
            showStopped();
        } else {
            turnOn();
        }
    } catch (...) {
        qWarning() << "locator switch failed";
    }
}

void frmIEspy::turnOn()
{
    frmSkin2& main = frmSkin2::instance();
    if (main.indViewLights == 1)
        main.imgGreenOn3->show();
    cmdTimer2->show();
    main.mnuIEProcessor->setChecked(true);
    main.mnuIELPDisable->setChecked(false);
    indTimer1 = true;
    // The stored setting and indIELP change together. If indIELP stayed at 1, the next click would
    // take the disabled branch of cmdTimer_Click instead of turning the locator off.
    KeyTable::write(QStringLiteral("DisableIELP"), QStringLiteral("0"));
    main.indIELP = 0;
    setWindowTitle(captionOn());
    // Keys pressed while the locator was off are not taken.
    m_f9 = m_f10 = false;
    // The window can be released during the pause, so exists() is asked before a member is
    // touched. If indTimer1 is cleared in that time the timer still starts, but its first tick
    // goes straight to showStopped.
    Pause(300);
    if (exists())
        subTimer1->setEnabled(true);
}

void frmIEspy::showDisabled()
{
    frmSkin2& main = frmSkin2::instance();
    main.imgGreenOn3->hide();
    main.mnuIEProcessor->setChecked(false);
    main.mnuIELPDisable->setChecked(true);
    // The timer is left alone here; if it is running, its next tick finds the flag cleared and
    // showStopped halts it.
    indTimer1 = false;
    cmdTimer2->hide();
    cmdTimer->setText(QStringLiteral("Turn On"));
    setWindowTitle(captionDisabled());
}

void frmIEspy::showStopped()
{
    frmSkin2& main = frmSkin2::instance();
    subTimer1->setEnabled(false);
    main.imgGreenOn3->hide();
    main.mnuIEProcessor->setChecked(false);
    cmdTimer2->hide();
    cmdTimer->setText(QStringLiteral("Turn On"));
    // Runs for both ways of stopping, so the caption is chosen from indIELP: disabled at 1,
    // otherwise turned off.
    setWindowTitle(main.indIELP == 1 ? captionDisabled() : captionOff());
    // A hidden locator is stopped without taking the focus.
    if (!isHidden()) {
        cmdTimer->update();
        cmdTimer->setFocus();
    }
}

void frmIEspy::cmdTimer2_Click()
{
    // Uncovers "Turn On" and then uses the same switch, which stops the locator when indTimer1 is
    // set and indIELP is 0.
    cmdTimer2->hide();
    cmdTimer_Click();
}

void frmIEspy::Command1_Click() { hide(); }

void frmIEspy::Label2_Click() { hide(); }

void frmIEspy::subTimer1_Timer()
{
    // Picks up a stop asked for from outside. showStopped disables the timer, so this branch does
    // not repeat every two seconds.
    if (!indTimer1) {
        showStopped();
        return;
    }
    if (m_polling)
        return;
    m_polling = true;
    try {
        // F9 is handled before F10, so when both were pressed since the last poll the window ends
        // up shown. A press can wait up to a full timer interval before it acts.
        if (m_f9)
            hide();
        if (m_f10)
            showNormal();
        m_f9 = m_f10 = false;

        QVector<BrowserWindow> windows = BrowserWindowSource::instance().windows();
        // Examined in the order of the sorted window list.
        std::stable_sort(windows.begin(), windows.end(), [](const BrowserWindow& a, const BrowserWindow& b) {
            // Compares the entries as text, not the ids as numbers: "10 - x" comes before "9 - a",
            // because "1" sorts before "9".
            return entry(a.id, a.title) < entry(b.id, b.title);
        });
        lstWindows->clear();
        for (const BrowserWindow& w : windows)
            lstWindows->addItem(entry(w.id, w.title));

        SpySink sink(*this);
        // Turns false as soon as examine returns false, which ends both loops; the remaining boxes
        // and windows are not examined in this poll.
        bool go = true;
        for (int i = 0; go && i < windows.size(); ++i) {
            const BrowserWindow& w = windows[i];
            lstWindows->setCurrentRow(i);
            // Refilled for each window, so after the poll it holds the boxes of the window
            // examined last.
            lstWindows2->clear();
            // Only web addresses are shown; other texts of a box stay unread on screen.
            for (const AddressBox& b : w.boxes)
                lstWindows2->addItem(entry(b.id, LocatorCore::isWebAddress(b.text) ? b.text : QString()));
            for (int k = 0; go && k < w.boxes.size(); ++k) {
                // A box without a web address still gets an entry, with its number and no text, so
                // row k of the list is box k of the window.
                lstWindows2->setCurrentRow(k);
                go = m_core.examine(w.boxes[k], sink);
            }
        }
        // Read after the boxes, so a locator disabled by the menu finishes its pass before it
        // stops.
        if (frmSkin2::instance().mnuIELPDisable->isChecked())
            indTimer1 = false;
        // The flag may also have been cleared during the pass by a handler that a hand-over set
        // off; stopping here saves waiting for the next tick.
        if (!indTimer1)
            showStopped();
    } catch (...) {
        qWarning() << "locator poll failed";
    }
    // Reached after a caught exception too; left set, the flag would make every later tick return
    // early.
    m_polling = false;
}
