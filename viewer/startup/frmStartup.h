#pragma once
#include <QObject>
#include <QStringList>

class FormTimer;

// The viewer's start: Main acts on at most one hand-over code; without one, the normal start
// starts the splash program, opens the command-line argument and shows the main window at
// once when that opened something, otherwise 10 seconds later.
class frmStartup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmStartup)
public:
    // The program's entry with the process's arguments, each one path (several pictures open
    // in several windows). A start that shows nothing says why: a missing path gets the
    // picture window's file message, a show with no picture the show's no-pictures message.
    static void Main(const QStringList& arguments);
    static frmStartup* instance();
    static void release();

    void ContinueStartup(const QStringList& arguments);
    void Timer3_Timer();
    // Makes the default favourites root and its ten folders when Favorites is empty.
    static void CreateDefaultFavoritesFolder();

    FormTimer* Timer3;

private:
    frmStartup();
};
