#pragma once
#include <QWidget>

class FormTimer;
class SingleInstance;

// The hidden start-up form: starts the splash program and, ten seconds later, loads the
// main window (or lets the program end when another skin is chosen).
class frmStartup : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmStartup)
public:
    static frmStartup& instance();
    static bool exists();
    static void release();

    void Form_Load();
    void ContinueStartup();
    void Timer3_Timer();

    FormTimer* Timer3 = nullptr;

private:
    frmStartup();
    ~frmStartup() override;
};

namespace Startup {
// The program's entry: false when another instance runs (the process then ends at once).
bool Main(SingleInstance& instance);
// The program's quit when the system asks for it (a quit signal): the main window's unload
// when it is loaded (no question about the queue: nobody is there to answer), else the end.
void quit();
}
