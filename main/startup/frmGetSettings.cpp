/*
 * Moves the options between the settings store and the main window's controls. Form_Load runs the
 * loader, which fills frmSkin2's fields and boxes through KeyTable and repairs an unusable
 * duration on the way; subSaveSettings2 reads the controls back and stores them. Both work on the
 * frmSkin2 instance directly, so its controls must exist first. A failure in either is swallowed,
 * and the steps done before it stand.
 */
#include "main/startup/frmGetSettings.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Controls.h"
#include "platform/Paths.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

namespace {
frmGetSettings* g_instance = nullptr;

// A check box takes 0, 1 or 2 only; any other number leaves it as it is.
void loadCheck(QCheckBox* box, const QString& key)
{
    // Three things must hold: the text converts, and the number lies between 0 and 2. A stored 3
    // or -1 changes nothing.
    const auto v = KeyTable::readInt(key);
    if (v && *v >= 0 && *v <= 2)
        Controls::setValue(box, *v);
}
} // namespace

frmGetSettings& frmGetSettings::instance()
{
    if (!g_instance)
        g_instance = new frmGetSettings();
    return *g_instance;
}

// A reference from instance() is dead after this; the next instance() call makes a new object with
// an empty varDuration.
void frmGetSettings::release()
{
    delete g_instance;
    g_instance = nullptr;
}

void frmGetSettings::Form_Load()
{
    try {
        LoadSettings();
    } catch (...) {
    }
}

void frmGetSettings::LoadSettings()
{
    frmSkin2& f = frmSkin2::instance();

    KeyTable::loadInt(f.indSaveLog, QStringLiteral("SaveLog"));
    f.mnuSaveLog->setChecked(f.indSaveLog == 1);

    KeyTable::write(QStringLiteral("Running"), QStringLiteral("1"));
    KeyTable::loadInt(f.indFirstLoad, QStringLiteral("FirstRun"));

    Controls::setText(f.txtToFolder, KeyTable::readText(QStringLiteral("Destination")));
    // Folders are made only at a first start and only for the default path, so indFirstLoad has to
    // be read before this line. A folder the user chose is not created here.
    if (f.indFirstLoad == 0 && f.txtToFolder->text() == Paths::defaultSaveFolder())
        Paths::makeFolders(Paths::defaultSaveFolder());

    KeyTable::loadInt(f.indTips, QStringLiteral("Tips"));
    KeyTable::loadBool(f.indScript, QStringLiteral("DisableScript"));
    f.mnuScriptErrors->setChecked(f.indScript);

    varDuration = KeyTable::readText(QStringLiteral("Duration"));
    // Only an empty text and exactly "0" are replaced, by 10 and 5, and the repaired value is
    // stored at once. Other text, even "00", is shown as it stands.
    if (varDuration.isEmpty()) {
        varDuration = QStringLiteral("10");
        KeyTable::write(QStringLiteral("Duration"), varDuration);
        Controls::setText(f.txtDuration, varDuration);
    } else if (varDuration == QLatin1String("0")) {
        varDuration = QStringLiteral("5");
        KeyTable::write(QStringLiteral("Duration"), varDuration);
        Controls::setText(f.txtDuration, varDuration);
    } else {
        Controls::setText(f.txtDuration, varDuration);
    }

    loadCheck(f.chkAutoTarvek, QStringLiteral("AutoTarvek"));
    loadCheck(f.chkOverwrite, QStringLiteral("Overwrite"));
    loadCheck(f.chkSlideshow, QStringLiteral("SlideShow"));
    loadCheck(f.chkLoop, QStringLiteral("Loop"));
    // Only the number is loaded here; the saver takes KeepOnTop from chkOnTop instead.
    KeyTable::loadInt(f.indOnTop, QStringLiteral("KeepOnTop"));
}

void frmGetSettings::subSaveSettings2()
{
    try {
        frmSkin2& f = frmSkin2::instance();
        if (f.txtToFolder->text().isEmpty())
            Controls::setText(f.txtToFolder, Paths::defaultSaveFolder());
        KeyTable::write(QStringLiteral("Destination"), f.txtToFolder->text());

        varDuration = f.txtDuration->text();
        // Here both empty and "0" become 10, so a "0" typed by the user is stored as 10 and the
        // loader's own "0" case is not reached by it.
        if (varDuration.isEmpty() || varDuration == QLatin1String("0")) {
            varDuration = QStringLiteral("10");
            KeyTable::write(QStringLiteral("Duration"), varDuration);
            Controls::setText(f.txtDuration, varDuration);
        } else {
            KeyTable::write(QStringLiteral("Duration"), varDuration);
        }

        KeyTable::writeInt(QStringLiteral("AutoTarvek"), Controls::value(f.chkAutoTarvek));
        KeyTable::writeInt(QStringLiteral("Overwrite"), Controls::value(f.chkOverwrite));
        KeyTable::writeInt(QStringLiteral("SlideShow"), Controls::value(f.chkSlideshow));
        KeyTable::writeInt(QStringLiteral("Loop"), Controls::value(f.chkLoop));
        KeyTable::writeInt(QStringLiteral("KeepOnTop"), Controls::value(f.chkOnTop));
        KeyTable::writeInt(QStringLiteral("Top"), f.Top());
        KeyTable::writeInt(QStringLiteral("Left"), f.Left());
    } catch (...) {
    }
}
