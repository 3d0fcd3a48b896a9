#pragma once
#include "main/downloadstep/KeptFile.h"

#include <QString>
#include <cstdint>

class frmDownload;

// One download step: saves one file of a run. It renames the file with the run number,
// lists it, fetches it, counts it, shows the saved picture or hands a saved movie to the
// player, and deals with a failure through the thumbnail fall-back or a question. It keeps
// no state of its own between calls: everything lives on the download window and the main
// window. After every wait it tests the cancel flags and whether its window is still there;
// a step that closed its window ends at once and touches nothing more.
class clsDownload {
public:
    explicit clsDownload(frmDownload& window) : w(window) {}

    // True when the step ran to the end of its course.
    bool Get_FileB(QString sURLFileName, QString sSaveFileName);
    // Looks the address in txtFrom up in the link file (the thumbnail fall-back).
    void Get_File();

private:
    struct End { bool result; };        // the course ends here with this result
    // A failing operation: the failure handling decides. A local one (the save folder cannot
    // be written) carries the system's error and the file.
    struct Failure {
        QString what;
        int localError = 0;
        QString file{};
    };

    enum class HandOff { A, B, C };

    void course(const QString& url, QString& save);
    void courseA(const QString& url, const QString& save, bool movie);
    void courseB(const QString& url, const QString& save, bool movie);
    void courseDisplay(bool movie);
    void cancelTest();
    void rename(QString& save);
    void transfer(const QString& url, const QString& save);
    void savedPictureLoad();
    void movieHandOff(HandOff point);
    void finishBlock();
    // Web-show delay; returns whether it ran out (false: cancelled or Web Show switched off).
    bool delayWait(bool webShowWait);
    void showStepWait();
    void pauseTest();
    void countUp(const QString& key);
    bool webShowOn() const;
    // One more error of the run, counted for the current file and shown.
    void countError();
    bool handleFailure(const Failure& f);
    bool question(bool afterDisplay, const Failure& f);
    // The save folder refused the file: one box with the system's reason, and the run stops.
    bool saveFolderStop(const Failure& f);
    void stopRun(bool afterDisplay);
    // The new file passed the step's check: the user's file it replaced is let go.
    void checked() { m_kept.drop(); }
    void setCaption(const QString& tail);

    frmDownload& w;
    int16_t m_transfer = 0;
    int16_t m_display = 0;
    KeptFile m_kept; // overwrite mode: the file the transfer replaced, until the check passes
};
