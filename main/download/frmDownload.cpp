#include "shared/DownloadWindowLink.h"
#include "shared/frmOS.h"
#include "main/download/frmDownload.h"
#include "platform/Dialogs.h"
#include "platform/ScriptErrorGuard.h"
#include "shared/BrowseForFolder.h"
#include "shared/OnTop.h"
#include "shared/ScriptErrorHook.h"
#include "shared/mdXpThemeSupport.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Geometry.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
frmDownload* g_instance = nullptr;
}

frmDownload& frmDownload::instance()
{
    if (!g_instance)
        g_instance = new frmDownload();
    return *g_instance;
}

bool frmDownload::exists() { return g_instance != nullptr; }

void frmDownload::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frmDownload::frmDownload() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("frmDownload"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Web Tarvek"));
    auto* layout = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lstFoundFiles = new QListWidget(this);
    txtDuration = new QLineEdit(QStringLiteral("5"), this);
    chkErrors = new QCheckBox(QStringLiteral("Ignore Errors"), this);
    layout->addWidget(lblInfo);
    layout->addWidget(lstFoundFiles);
    layout->addWidget(txtDuration);
    layout->addWidget(chkErrors);
    resize(tw(9000), tw(6000));
    // The shared modules reach indCancel, lblInfo and indOS through these bindings.
    DownloadWindowLink& link = DownloadWindowLink::instance();
    link.readCancel = [this] { return int(indCancel); };
    link.setInfoCaption = [this](const QString& s) { lblInfo->setText(s); };
    link.setInfoVisible = [this](bool on) { lblInfo->setVisible(on); };
    frmOS::indOSTarget() = [this](int16_t v) { indOS = v; };
}

frmDownload::~frmDownload()
{
    DownloadWindowLink::instance().unbind();
    frmOS::indOSTarget() = nullptr;
    if (g_instance == this)
        g_instance = nullptr;
}

void frmDownload::Form_Load()
{
    if (!isHidden())
        return;
    frmSkin2& main = frmSkin2::instance();
    if (main.indCancel == 1) {
        unload();
        return;
    }
    indOS = 0;
    frmOS::loadAndUnload(); // may set indOS
    txtDuration->setText(KeyTable::readText(QStringLiteral("Duration"), QStringLiteral("5")));
    Controls::setValue(chkErrors,
                       KeyTable::readBool(QStringLiteral("IgnoreErrors")).value_or(false) ? 1 : 0);
    lstFoundFiles->clear();
    for (int i = 0; i < main.lstFoundFiles->count(); ++i) {
        lstFoundFiles->addItem(main.lstFoundFiles->item(i)->text());
        Pause(0);
    }
    varTotal = main.indQ ? lstFoundFiles->count() - main.varP : main.indFoundFiles;
    show();
}

void frmDownload::unload()
{
    Form_Unload();
    hide();
}

void frmDownload::closeEvent(QCloseEvent* e)
{
    Form_Unload();
    e->accept();
}

void frmDownload::Form_Unload()
{
    frmSkin2& main = frmSkin2::instance();
    main.indCancel = 1;
    main.indLetter.clear();
    main.trv->clear();
    main.lstFoundFiles->clear();

    // Options back to the main window; each change runs the main window's own handler.
    QString delay = txtDuration->text();
    if (delay.isEmpty() || delay == QLatin1String("0")) {
        delay = QStringLiteral("10");
        KeyTable::write(QStringLiteral("Duration"), delay);
    }
    Controls::setText(main.txtDuration, delay);
    auto checkValue = [](const QString& key, int16_t def) {
        int16_t v = def;
        KeyTable::loadInt(v, key, def);
        return (v >= 0 && v <= 2) ? int(v) : 0;
    };
    Controls::setValue(main.chkOnTop, checkValue(QStringLiteral("KeepOnTop"), 0));
    Controls::setValue(main.chkLoop, checkValue(QStringLiteral("Loop"), 0));
    Controls::setValue(main.chkSlideshow, checkValue(QStringLiteral("SlideShow"), 0));
    const bool ignore = Controls::value(chkErrors) == 1;
    main.mnuIgnore->setChecked(ignore);
    main.varKeepProcessing = ignore;
    KeyTable::writeBool(QStringLiteral("IgnoreErrors"), ignore);
    if (main.indScript)
        InstallScriptErrorHook();

    auto closeSites = [&main] {
        main.framelstwindows3->hide();
        main.lblSites2->hide();
        main.imgClear2->hide();
    };
    if (main.indQLoad) {
        main.frameQ->show();
        main.indQLoad = false;
        closeSites();
    } else if (!main.indQ) {
        if (main.lstQ->count() > 0) {
            main.frameQ->show();
        } else {
            main.frameQ->hide();
            main.Frame2->show();
        }
        closeSites();
    }

    main.setWidth(10);
    main.indRD = true;
    KeyTable::loadInt(main.indTips, QStringLiteral("Tips"));
    int16_t top = 0;
    int16_t left = 0;
    KeyTable::loadInt(top, QStringLiteral("Top"));
    KeyTable::loadInt(left, QStringLiteral("Left"));
    main.moveTo(left, top);
    main.timerLF->setEnabled(true);
}
