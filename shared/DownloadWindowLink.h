#pragma once
#include <QString>
#include <functional>

// The members of the download window that the shared modules read and write
// (frmDownload.indCancel, lblInfo; indOS goes through frmOS::indOSTarget). The download
// window binds these hooks when it is created; until then the modules see a window that is
// not open: no cancel request and a status label that goes nowhere.
class DownloadWindowLink {
public:
    static DownloadWindowLink& instance();

    // frmDownload.indCancel (1 = the run is to stop).
    std::function<int()> readCancel;
    // frmDownload.lblInfo: its caption and its visibility.
    std::function<void(const QString&)> setInfoCaption;
    std::function<void(bool)> setInfoVisible;

    int indCancel() const { return readCancel ? readCancel() : 0; }
    void showInfo(const QString& caption) const
    {
        if (setInfoCaption) setInfoCaption(caption);
        if (setInfoVisible) setInfoVisible(true);
    }
    void hideInfo() const { if (setInfoVisible) setInfoVisible(false); }

    // Drops every binding (the download window is released).
    void unbind() { *this = DownloadWindowLink(); }
};
