#pragma once
#include <QObject>
#include <QString>

// Holder of the settings loader and saver of the main window ("Save Settings"); it has no
// controls and is never shown.
class frmGetSettings : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmGetSettings)
public:
    static frmGetSettings& instance();
    static void release();

    // Runs the loader (once per run, from the main window's load).
    void Form_Load();
    // The saver: the options go back to the store at the close.
    void subSaveSettings2();
    void subSaveSettings() { subSaveSettings2(); }

    QString caption() const { return QStringLiteral("Save Settings"); }
    QString varDuration;

private:
    frmGetSettings() = default;
    void LoadSettings();
};
