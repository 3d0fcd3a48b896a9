#include "main/browser/frmIEspy.h"
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Clock.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"

#include <QAction>
#include <QPushButton>

namespace {
frmIEspy* g_instance = nullptr;
}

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

frmIEspy::frmIEspy() : QWidget(nullptr, Qt::Tool)
{
    setObjectName(QStringLiteral("frmIEspy"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(captionOff());
    cmdTimer = new QPushButton(QStringLiteral("Turn On"), this);
    cmdTimer2 = new QPushButton(QStringLiteral("Turn Off"), this);
    cmdTimer2->hide();
    Timer1 = new FormTimer(this, 2000, false);
    connect(Timer1, &FormTimer::timeout, this, [this] { subTimer1_Timer(); });
    connect(cmdTimer, &QPushButton::clicked, this, [this] { cmdTimer_Click(); });
}

frmIEspy::~frmIEspy()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void frmIEspy::Form_Load()
{
    varSites = 0;
    FixThemeSupport(this);
    const frmSkin2& main = frmSkin2::instance();
    move(tw(main.Left()), tw(main.Top() + 2155));
    MakeTopMost(this);
}

void frmIEspy::cmdTimer_Click()
{
    try {
        frmSkin2& main = frmSkin2::instance();
        if (main.indIELP == 1) {
            setWindowTitle(captionDisabled());
            return;
        }
        if (indTimer1) {
            main.imgGreenOn3->hide();
            main.mnuIEProcessor->setChecked(false);
            indTimer1 = false;
            cmdTimer2->hide();
            cmdTimer->setText(QStringLiteral("Turn On"));
            setWindowTitle(captionOff());
            Timer1->setEnabled(false);
            return;
        }
        if (main.indViewLights == 1)
            main.imgGreenOn3->show();
        cmdTimer2->show();
        main.mnuIEProcessor->setChecked(true);
        main.mnuIELPDisable->setChecked(false);
        indTimer1 = true;
        KeyTable::write(QStringLiteral("DisableIELP"), QStringLiteral("0"));
        main.indIELP = 0;
        setWindowTitle(captionOn());
        Pause(300);
        Timer1->setEnabled(true);
    } catch (...) {
    }
}

void frmIEspy::subTimer1_Timer()
{
    if (!indTimer1) {
        Timer1->setEnabled(false);
        return;
    }
    frmSkin2& main = frmSkin2::instance();
    if (main.mnuIELPDisable->isChecked() || main.imgGreenOn3->isHidden()) {
        indTimer1 = false;
        main.mnuIEProcessor->setChecked(false);
        Timer1->setEnabled(false);
    }
}
