#pragma once
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;

// Hidden version form: the system's name and the embedded browser engine's version.
// Loading it tells the download window which picture loader to use (indOS).
class frmOS : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmOS)
public:
    explicit frmOS(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lblCaptionLBL0;
    QLabel* lblOSVer;
    QLabel* lblCaptionLBL1;
    QLabel* lblIEVer;

    QString GetOSVer();
    QString GetIeVer();
    void Form_Load();

    // Where GetOSVer puts indOS (the download window binds its member here).
    static std::function<void(int16_t)>& indOSTarget();

    // Load and unload at once, as the download window's load does.
    static void loadAndUnload();
};
