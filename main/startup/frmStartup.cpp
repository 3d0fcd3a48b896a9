/*
 * Runs the program's start and its end. Main takes the single-instance lock and loads the hidden
 * form, which launches the splash program and starts a timer; its tick loads the main window or
 * ends the program, then disposes of the form. From then on quit goes by the main window's state.
 */
#include "main/startup/frmStartup.h"
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"
#include "platform/ProgramEnd.h"

#include "platform/FormTimer.h"
#include "platform/Launcher.h"
#include "platform/SingleInstance.h"

namespace {
frmStartup* g_instance = nullptr;
}

frmStartup& frmStartup::instance()
{
    if (!g_instance)
        g_instance = new frmStartup();
    return *g_instance;
}

bool frmStartup::exists() { return g_instance != nullptr; }

void frmStartup::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frmStartup::frmStartup() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("frmStartup"));
    setAttribute(Qt::WA_QuitOnClose, false);
    Timer3 = new FormTimer(this, 10000, false);
    connect(Timer3, &FormTimer::timeout, this, [this] { Timer3_Timer(); });
}

// After the tick g_instance is already null and may point to a newer form by the time the delayed
// deletion runs, so only its own entry is cleared.
frmStartup::~frmStartup()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void frmStartup::Form_Load()
{
    FixThemeSupport(this);
    ContinueStartup();
}

void frmStartup::ContinueStartup()
{
    hide();
    // A missing splash program is no reason to stop: the wait goes on.
    Launcher::instance().start(QStringLiteral("brevant"), {}, Launcher::Show::Minimized);
    Timer3->setEnabled(true);
}

void frmStartup::Timer3_Timer()
{
    Timer3->setEnabled(false);
    // Starts at 0, so a stored value that does not convert still loads the main window.
    int16_t skins = 0;
    KeyTable::loadInt(skins, QStringLiteral("Skins"));
    if (skins == 0) {
        try {
            frmSkin2::instance().Form_Load();
        } catch (...) {
        }
    }
    // The start-up form goes; its tick is still on the stack, so it is deleted later.
    g_instance = nullptr;
    deleteLater();
    if (skins != 0)
        ProgramEnd::endProgram(); // no form left
}

namespace Startup {

bool Main(SingleInstance& instance)
{
    // Comes first, so a second instance neither creates the form nor launches the splash program.
    if (!instance.acquire())
        return false;
    frmStartup::instance().Form_Load();
    InitThemeSupport();
    return true;
}

void quit()
{
    if (frmSkin2::exists() && frmSkin2::instance().loaded())
        frmSkin2::instance().Form_Unload();
    else
        ProgramEnd::endProgram();
}

} // namespace Startup
