#pragma once
#include <QWidget>

class FormTimer;
class QPushButton;

// The web page locator window: loaded hidden below the main window; switched on and off
// by the main window and its menus. Reading the outside browsers' windows comes with the
// locator's own work; this holds its on/off state and captions.
class frmIEspy : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmIEspy)
public:
    static frmIEspy& instance();
    static bool exists();
    static void release();

    void Form_Load();
    void cmdTimer_Click();
    // One pass of the locator; at its end it stops itself when disabled or its light is off.
    void subTimer1_Timer();

    bool indTimer1 = false;
    int varSites = 0;
    QPushButton* cmdTimer = nullptr;   // "Turn On"
    QPushButton* cmdTimer2 = nullptr;  // "Turn Off", hidden at design
    FormTimer* Timer1 = nullptr;       // the 2000 ms poll

    static QString captionOff() { return QStringLiteral("IE Web Page Locator Processor (Turned Off)"); }
    static QString captionOn()
    {
        return QStringLiteral("IE Web Page Locator Processor (Transfers The URL's That Internet "
                              "Explorer Has Visited To The Tarvek Program)");
    }
    static QString captionDisabled() { return QStringLiteral("IE Web Page Locator Processor (Disabled!)"); }

private:
    frmIEspy();
    ~frmIEspy() override;
};
