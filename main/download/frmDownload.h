#pragma once
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The download window as the main window meets it: its load takes the found files, its
// close hands the options back and grows the main window in again. The download run, the
// shows and the window's own layout come with the download window's own work.
class frmDownload : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDownload)
public:
    static frmDownload& instance();
    static bool exists();
    static void release();

    void Form_Load();
    void Form_Unload();
    // Closing the window runs the unload.
    void unload();

    int16_t indCancel = 0;
    int16_t indOS = 0;
    int varTotal = 0;     // files of this run
    QListWidget* lstFoundFiles = nullptr;
    QLineEdit* txtDuration = nullptr;   // delay between pictures
    QCheckBox* chkErrors = nullptr;     // "Ignore Errors"
    QLabel* lblInfo = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmDownload();
    ~frmDownload() override;
};
