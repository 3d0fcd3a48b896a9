#pragma once
#include <QObject>

class FormTimer;

// The viewer's start: Main acts on at most one hand-over code; without one, the normal start
// starts the splash program, opens the command-line argument and shows the main window at
// once when that opened something, otherwise 10 seconds later.
class frmStartup final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmStartup)
public:
    // The program's entry: argument is the whole argument text of the process.
    static void Main(const QString& argument);
    static frmStartup* instance();
    static void release();

    void ContinueStartup(const QString& argument);
    void Timer3_Timer();
    // Makes the default favourites root and its ten folders when Favorites is empty.
    static void CreateDefaultFavoritesFolder();

    FormTimer* Timer3;

private:
    frmStartup();
};
