// The main window itself: menus, tool bar, load and unload, size limits, the Window menu and
// the Keep On Top and Randomize Show options.
#include "viewer/mainwindow/frm_main.h"
#include "viewer/startup/WindowPlacement.h"

#include "platform/Controls.h"
#include "platform/Geometry.h"
#include "platform/ProgramEnd.h"
#include "shared/OnTop.h"
#include "shared/mdXpThemeSupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace {
// The one main window: instance() makes it and release() deletes it. Null means that none is
// loaded, which is what exists() reports.
frm_main* g_main = nullptr;

// Bits for MenuItem::flags. buildMenus tests Submenu first and Separator next, so Check has an
// effect only on a plain item.
enum Flag : unsigned { Separator = 1, Submenu = 2, Check = 4 };

struct MenuItem {
    const char* menu;      // the menu it stands in; "" for the menu bar
    const char* name;
    const char* caption;
    const char* shortcut;
    unsigned flags;
};

// The order of the rows matters. buildMenus goes through them once, so a submenu must stand before
// the rows that name it as their menu, as mnuGeneralFavorites does before mnuViewFavorites. A
// plain item or separator placed too early would be added through a null pointer.
const MenuItem kMenu[] = {
    {"", "men_file", "&File", "", Submenu},
    {"men_file", "men_file_open", "View Image", "Ctrl+I", 0},
    {"men_file", "men_file_slideshow", "View Slideshow", "Ctrl+S", 0},
    {"men_file", "men_file_thumbs", "View Thumbnails", "Ctrl+T", 0},
    {"men_file", "mnuD3", "-", "", Separator},
    {"men_file", "mnuDownloaded", "View Save To Folder Show", "Ctrl+D", 0},
    {"men_file", "mnuOpenDownloaded", "Open Save To Folder", "Ctrl+O", 0},
    {"men_file", "mnuD8", "-", "", Separator},
    {"men_file", "mnuWebTarvek", "Open Web Tarvek Revize", "Ctrl+W", 0},
    {"men_file", "mnuLupeon", "Open Lupeon", "Ctrl+M", 0},
    {"men_file", "men_file_sep2", "-", "", Separator},
    {"men_file", "men_file_exit", "Exit", "Ctrl+E", 0},
    {"", "mnuFavorites", "F&avorites", "", Submenu},
    {"mnuFavorites", "mnuOpenFavorites", "Open Favorite Folder", "", 0},
    {"mnuFavorites", "mnuSetSortedFolder", "Set Favorite Folder", "", 0},
    {"mnuFavorites", "mnuD5", "-", "", Separator},
    {"mnuFavorites", "mnuGeneralFavorites", "General Favorites", "", Submenu},
    {"mnuGeneralFavorites", "mnuViewFavorites", "View General Favorite Pictures Show", "", 0},
    {"mnuFavorites", "mnuSortedFavoritePictures", "Sorted Favorites", "", Submenu},
    {"mnuSortedFavoritePictures", "mnuSortedFavorites", "View Sorted Favorite Pictures Show", "", Submenu},
    // mnuViewSorted1 .. 10 are added to mnuSortedFavorites in a loop.
    {"", "mnuOptions", "&Options", "", Submenu},
    {"mnuOptions", "mnuKeepOnTop", "Keep On Top", "", Check},
    {"mnuOptions", "mnuSlideshow", "Slideshow", "", Submenu},
    {"mnuSlideshow", "mnuRandom", "Randomize Show", "", Check},
    {"", "men_win", "&Windows", "", Submenu},
    {"men_win", "men_win_cascade", "Cascade", "Ctrl+C", 0},
    {"men_win", "men_win_tileh", "Tile Horizontally", "Ctrl+H", 0},
    {"men_win", "men_win_tilev", "Tile Vertically", "Ctrl+V", 0},
    {"", "men_help", "&Help", "", Submenu},
    {"men_help", "mnuNewUser", "New User Assistant", "", 0},
    {"men_help", "mnuD34", "-", "", Separator},
    {"men_help", "men_help_about", "About Tarvek Viewer", "", 0},
    {"men_help", "mnuHelp", "Program Help File", "", 0},
};

struct Button {
    // Also the icon's file name and the word that tlb_toolbar_ButtonClick compares: "open" takes
    // its picture from :/viewer/open.svg. Change it in all three places together.
    const char* key;
    const char* caption;
    const char* tip;
};

const Button kButtons[] = {
    {"open", "View Image", "Open Single Picture"},
    {"slideshow", "View Show  ", "Start Slide Show Presentation"},
    {"thumbnails", "View Thumbs", "Show Thumbnails For A Folder"},
    {"exit", "Exit Program", "Exit Web Tarvek Viewer"},
};
}

frm_main* frm_main::instance()
{
    if (!g_main) {
        // g_main is set before MDIForm_Load runs, so a call to instance() during the load gets
        // this window instead of making a second one.
        g_main = new frm_main;
        g_main->MDIForm_Load();
    }
    return g_main;
}

bool frm_main::exists() { return g_main != nullptr; }

// With no window loaded this does nothing, as deleting null is allowed. Clearing the pointer lets
// a later instance() load a new window.
void frm_main::release()
{
    delete g_main;
    g_main = nullptr;
}

frm_main::frm_main()
{
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("Web Tarvek Viewer"));
    setWindowIcon(QIcon(QStringLiteral(":/viewer/app.svg")));
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(palette().color(QPalette::Dark));
    // A child window reaching past the area (one larger than it, or tiled at its smallest size)
    // is scrolled to, not cut off.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    buildMenus();
    buildToolbar();
    // The heights of both bars are added so that they do not take their room from the child area.
    // The bars must therefore be built before this line.
    resize(tw(6465), tw(6195) + menuBar()->sizeHint().height() + tlb_toolbar->sizeHint().height());
}

void frm_main::buildMenus()
{
    QHash<QString, QMenu*> menus;
    // Gives null for a name not yet inserted. The name "" is not inserted by any row, so rows with
    // it fall through to the menu bar.
    auto menuOf = [&](const char* name) { return menus.value(QString::fromLatin1(name)); };
    for (const MenuItem& m : kMenu) {
        const QString name = QString::fromLatin1(m.name);
        const QString caption = QString::fromLatin1(m.caption);
        QMenu* parent = menuOf(m.menu);
        QAction* a = nullptr;
        if (m.flags & Submenu) {
            QMenu* sub = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            sub->setObjectName(name);
            menus.insert(name, sub);
            // A submenu is recorded by the action that opens it, so item() finds it by name just
            // as it finds a plain item.
            a = sub->menuAction();
        } else if (m.flags & Separator) {
            a = parent->addSeparator();
        } else {
            a = parent->addAction(caption);
            if (*m.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(m.shortcut)));
            a->setCheckable(m.flags & Check);
        }
        a->setObjectName(name);
        m_items.insert(name, a);
    }
    QMenu* sorted = menus.value(QStringLiteral("mnuSortedFavorites"));
    // These names are the ones subUpdateMenu looks up to change the captions, so both loops must
    // cover the same numbers. Each lambda holds its own copy of n.
    for (int n = 1; n <= 10; ++n) {
        QAction* a = sorted->addAction(QStringLiteral("View Sorted Favorites #%1").arg(n));
        a->setObjectName(QStringLiteral("mnuViewSorted%1").arg(n));
        m_items.insert(a->objectName(), a);
        Controls::onClick(a, this, [this, n] { mnuViewSorted_Click(n); });
    }
    men_win = menus.value(QStringLiteral("men_win"));
    // The window entries are made afresh whenever the menu is about to open, so titles and the
    // mark of the active window are current at that moment.
    connect(men_win, &QMenu::aboutToShow, this, &frm_main::rebuildWindowList);

    // Each name here must also be a row of kMenu, because the loop below uses the action it looks
    // up without a null test. The hash's order does not matter, as every entry is connected on its
    // own.
    const QHash<QString, void (frm_main::*)()> commands = {
        {"men_file_open", &frm_main::men_file_open_Click},
        {"men_file_slideshow", &frm_main::men_file_slideshow_Click},
        {"men_file_thumbs", &frm_main::men_file_thumbs_Click},
        {"mnuDownloaded", &frm_main::mnuDownloaded_Click},
        {"mnuOpenDownloaded", &frm_main::mnuOpenDownloaded_Click},
        {"mnuWebTarvek", &frm_main::mnuWebTarvek_Click},
        {"mnuLupeon", &frm_main::mnuLupeon_Click},
        {"men_file_exit", &frm_main::men_file_exit_Click},
        {"mnuOpenFavorites", &frm_main::mnuOpenFavorites_Click},
        {"mnuSetSortedFolder", &frm_main::mnuSetSortedFolder_Click},
        {"mnuViewFavorites", &frm_main::mnuViewFavorites_Click},
        {"mnuKeepOnTop", &frm_main::mnuKeepOnTop_Click},
        {"mnuRandom", &frm_main::mnuRandom_Click},
        {"men_win_cascade", &frm_main::men_win_cascade_Click},
        {"men_win_tileh", &frm_main::men_win_tileh_Click},
        {"men_win_tilev", &frm_main::men_win_tilev_Click},
        {"mnuNewUser", &frm_main::mnuNewUser_Click},
        {"men_help_about", &frm_main::men_help_about_Click},
        {"mnuHelp", &frm_main::mnuHelp_Click},
    };
    for (auto it = commands.begin(); it != commands.end(); ++it) {
        auto fn = it.value();
        // A check item's mark is the handler's to turn over: undo the toolkit's own turn.
        if (QAction* a = m_items.value(it.key()); a->isCheckable()) {
            // For an unmarked item, a click makes the toolkit mark it, this line unmarks it, and
            // the handler marks it again and acts on that. Without the undo the two turns would
            // cancel out. setChecked does not emit triggered, so the handler is not entered twice.
            connect(a, &QAction::triggered, this, [this, a, fn] {
                a->setChecked(!a->isChecked());
                (this->*fn)();
            });
        } else {
            Controls::onClick(a, this, [this, fn] { (this->*fn)(); });
        }
    }
}

void frm_main::buildToolbar()
{
    tlb_toolbar = addToolBar(QStringLiteral("tlb_toolbar"));
    tlb_toolbar->setObjectName(QStringLiteral("tlb_toolbar"));
    tlb_toolbar->setMovable(false);
    tlb_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlb_toolbar->setIconSize(QSize(16, 16));
    for (const Button& b : kButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* a = tlb_toolbar->addAction(QIcon(QStringLiteral(":/viewer/%1.svg").arg(key)),
                                            QString::fromLatin1(b.caption));
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setData(key);
        m_buttons.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { tlb_toolbar_ButtonClick(key); });
    }
}

void frm_main::MDIForm_Load()
{
    FixThemeSupport(this);
    subUpdateMenu();
    // The size at load is the smallest the user can drag to; the screen the largest.
    setMinimumSize(size());
    if (QScreen* s = QGuiApplication::primaryScreen()) setMaximumSize(s->size());
    // Comes after the minimum is taken from the constructor's size; the other way round, a larger
    // restored size would become the smallest one allowed.
    WindowPlacement::RestoreWindowPlacement(this, objectName());
}

// Reached both from closeEvent and from the quit handler set in main(). The flag lets only the
// first call through, so closing the children or ending the program cannot start the unload again.
void frm_main::MDIForm_Unload()
{
    if (m_unloading) return;
    m_unloading = true;
    // Saved first, while the window still stands as the user left it.
    WindowPlacement::SaveWindowPlacement(this, objectName());
    m_mdi->closeAllSubWindows();
    ProgramEnd::endProgram();
}

void frm_main::closeEvent(QCloseEvent* e)
{
    // The program ends whether or not every child agreed to close: the unload does not check, and
    // the event is accepted afterwards.
    MDIForm_Unload();
    e->accept();
}

void frm_main::tlb_toolbar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("open")) men_file_open_Click();
    else if (key == QLatin1String("slideshow")) men_file_slideshow_Click();
    else if (key == QLatin1String("thumbnails")) men_file_thumbs_Click();
    else if (key == QLatin1String("exit")) men_file_exit_Click();
}

// Goes through closeEvent, so the menu item, the tool bar's exit button and the window's own close
// button all end the program by the same path.
void frm_main::men_file_exit_Click() { close(); }

void frm_main::men_win_cascade_Click() { m_mdi->cascadeSubWindows(); }

void frm_main::men_win_tileh_Click() { tile(true); }

void frm_main::men_win_tilev_Click() { tile(false); }

// Works in two passes: the first adds up the length the windows need, to learn whether a scroll
// bar will show, and the second places them. Hidden and minimised windows are left as they are.
void frm_main::tile(bool horizontally)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        if (!w->isHidden() && !w->isMinimized()) windows << w;
    if (windows.isEmpty()) return;
    // Maximised windows go back to normal first, so that the geometry set below applies to their
    // normal state.
    for (QMdiSubWindow* w : windows)
        if (w->isMaximized()) w->showNormal();
    // Horizontally: one above the other, each the full width; vertically: side by side. A
    // window keeps its smallest size and moves the next one on: the area scrolls to them, and
    // the windows leave room for the scroll bar that then shows across their row.
    QRect area(QPoint(0, 0), m_mdi->maximumViewportSize());
    const int n = int(windows.size());
    // The larger value in each direction: a set minimum of 200 x 100 with a hint of 150 x 120
    // gives 200 x 120.
    const auto least = [](const QMdiSubWindow* w) { return w->minimumSize().expandedTo(w->minimumSizeHint()); };
    // The difference of two rounded-down positions, so the shares add up to exactly the full
    // length. A length of 100 among 3 windows gives 33, 33 and 34, where plain division would lose
    // a pixel.
    const auto share = [n](int length, int i) { return length * (i + 1) / n - length * i / n; };
    // The total length along the row. Three windows at least 120 high in an area 300 high have
    // shares of 100 but need 360.
    int needed = 0;
    for (int i = 0; i < n; ++i)
        needed += horizontally ? qMax(share(area.height(), i), least(windows.at(i)).height())
                               : qMax(share(area.width(), i), least(windows.at(i)).width());
    const int bar = m_mdi->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_mdi);
    // The area was measured as if no scroll bar were showing, so the bar's thickness comes off
    // only when the row overflows. In the example 360 is more than 300, so each window becomes
    // narrower by the upright bar.
    if (horizontally && needed > area.height()) area.setWidth(area.width() - bar);
    if (!horizontally && needed > area.width()) area.setHeight(area.height() - bar);
    int along = 0;
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows.at(i);
        QRect r = horizontally ? QRect(0, along, area.width(), share(area.height(), i))
                               : QRect(along, 0, share(area.width(), i), area.height());
        r.setSize(r.size().expandedTo(least(w)));
        w->setGeometry(r);
        // Moves on by the size really used, not by the share: the three windows of the example
        // start at 0, 120 and 240.
        along += horizontally ? r.height() : r.width();
    }
}

void frm_main::rebuildWindowList()
{
    // m_windowEntries holds only what the last opening added, so the fixed Cascade and Tile items
    // stay. removeAction takes an action out of the menu without deleting it, hence the
    // deleteLater.
    for (QAction* a : m_windowEntries) {
        men_win->removeAction(a);
        a->deleteLater();
    }
    m_windowEntries.clear();
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    // The old entries are already gone here, so with no windows the menu ends without a separator
    // that has nothing under it.
    if (windows.isEmpty()) return;
    m_windowEntries << men_win->addSeparator();
    int number = 1;
    for (QMdiSubWindow* w : windows) {
        QAction* a = men_win->addAction(QStringLiteral("&%1 %2").arg(number++).arg(w->windowTitle()));
        a->setCheckable(true);
        // Marks the active window. A click also turns this mark over, which does no lasting harm,
        // since the entries are rebuilt at the next opening.
        a->setChecked(w == m_mdi->activeSubWindow());
        // Becomes null if the window is destroyed before its entry is chosen; the choice then does
        // nothing.
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) m_mdi->setActiveSubWindow(target);
        });
        m_windowEntries << a;
    }
}

void frm_main::mnuKeepOnTop_Click()
{
    QAction* a = item(QStringLiteral("mnuKeepOnTop"));
    // The handler turns the mark itself, so it works the same when called directly, without a
    // click on the menu item.
    a->setChecked(!a->isChecked());
    if (a->isChecked()) MakeTopMost(this);
    else MakeNotTopMost(this);
}

void frm_main::mnuRandom_Click()
{
    QAction* a = item(QStringLiteral("mnuRandom"));
    a->setChecked(!a->isChecked());
    // Keeps the public flag in step with the mark, so other code can read the choice without
    // looking up the menu item.
    indRandom = a->isChecked();
}
