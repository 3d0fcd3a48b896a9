#pragma once
#include <QMainWindow>

class QMenu;

// A program's main window. The toolkit's own menu of a main window's tool bars and docks, which
// it would open at a right press on the menu bar, a tool bar or a dock (and at a right press
// inside the window that nothing under the pointer takes), names them by their internal names
// and hides them: it is never offered. The menus a window defines open as it says.
class MainWindow : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    using QMainWindow::QMainWindow;
    QMenu* createPopupMenu() override { return nullptr; }
};
