#pragma once
#include "platform/MainWindow.h"

#include <QHash>
#include <QPointer>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The viewer's multi-document main window: every picture, slide-show and thumbnail window
// opens inside it; closing it ends the program.
class frm_main final : public MainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frm_main)
public:
    // Loads the window (hidden) on first use.
    static frm_main* instance();
    static bool exists();
    static void release();

    // frm_main_Lifecycle.cpp
    void MDIForm_Load();
    void MDIForm_Unload();
    void tlb_toolbar_ButtonClick(const QString& key);
    void men_file_exit_Click();
    void men_win_cascade_Click();
    void men_win_tileh_Click();
    void men_win_tilev_Click();
    void mnuKeepOnTop_Click();
    void mnuRandom_Click();

    // frm_main_Open.cpp
    void file_open(const QString& lpstrFile);
    // Plays the folder; listMode: only the pictures of the just-downloaded list.
    void start_slideshow(const QString& sPath, bool listMode = false);
    void start_thumbnails(const QString& folder);
    void men_file_open_Click();
    void men_file_slideshow_Click();
    void men_file_thumbs_Click();
    // Puts a new child window into the frame and shows it (and a hidden frame with it).
    QMdiSubWindow* showChild(QWidget* child, bool maximised);

    // frm_main_Commands.cpp
    void subUpdateMenu();
    void mnuViewFavorites_Click();
    void mnuViewSorted_Click(int n);
    void mnuDownloaded_Click();
    void mnuOpenDownloaded_Click();
    void mnuOpenFavorites_Click();
    void mnuSetSortedFolder_Click();
    void mnuWebTarvek_Click();
    void mnuLupeon_Click();
    void mnuNewUser_Click();
    void men_help_about_Click();
    void mnuHelp_Click();

    QAction* item(const QString& name) const { return m_items.value(name); }
    QAction* toolButton(const QString& key) const { return m_buttons.value(key); }
    QMdiArea* mdi() const { return m_mdi; }
    QMenu* men_win = nullptr;
    QToolBar* tlb_toolbar = nullptr;

    QString strFile;
    bool indRandom = false;
    // Shows asked for that opened no window (a folder without pictures); the start counts
    // them to say so.
    int showsOpenedNothing = 0;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frm_main();
    void buildMenus();
    void buildToolbar();
    void rebuildWindowList();
    void tile(bool horizontally);

    QMdiArea* m_mdi;
    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_buttons;
    QList<QAction*> m_windowEntries;
    bool m_unloading = false;
};
