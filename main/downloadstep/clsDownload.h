#pragma once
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
    struct Failure { QString what; };   // a failing operation: the failure handling decides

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
    bool handleFailure(const Failure& f);
    bool question(bool afterDisplay);
    void setCaption(const QString& tail);

    frmDownload& w;
    int16_t m_transfer = 0;
    int16_t m_display = 0;
};
