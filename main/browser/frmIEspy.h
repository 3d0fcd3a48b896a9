#pragma once
#include "main/browser/LocatorCore.h"

#include <QWidget>
#include <cstdint>

class ClickLabel;
class FormTimer;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The web page locator window: a tool window loaded hidden below the main window. While it
// runs, its poll reads the address boxes of the browser windows on the desktop every 2000 ms,
// lists the confirmed addresses and hands each new web address once to the search's address
// box. Other parts stop it by clearing indTimer1 and start it through cmdTimer_Click.
class frmIEspy : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmIEspy)
public:
    static frmIEspy& instance();
    static bool exists();
    static void release();

    void Form_Load();
    void PlaceBelowMainWindow();
    // The switch: turns on, turns off or shows the disabled state (by indIELP, the caption
    // and indTimer1).
    void cmdTimer_Click();
    void cmdTimer2_Click();
    void Command1_Click();
    void Label2_Click();
    // One poll. Runs in one pass; a tick that falls inside a poll (through a handler the poll
    // set off) is skipped.
    void subTimer1_Timer();

    // True while the locator runs; others clear it to stop the locator at its next tick.
    bool indTimer1 = false;
    // Entries added to the located lists since load or the last clearing of the main list.
    int varSites = 0;

    QLineEdit* txtWebLink = nullptr;
    QPushButton* cmdTimer = nullptr;   // "Turn On"
    QPushButton* cmdTimer2 = nullptr;  // "Turn Off", in front of cmdTimer, hidden at design
    QPushButton* Command1 = nullptr;   // "Close"
    QLabel* Label3 = nullptr;          // "Press F10 To Show"
    ClickLabel* Label2 = nullptr;      // "Press F9 To Hide"
    QListWidget* lstWindows3 = nullptr; // the locator's own located list
    QListWidget* lstWindows = nullptr;  // the browser windows of the last poll
    QListWidget* lstWindows2 = nullptr; // the boxes of the window examined last
    FormTimer* subTimer1 = nullptr;     // the 2000 ms poll

    const LocatorCore& core() const { return m_core; }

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
    void buildControls();
    void turnOn();
    void showDisabled();
    // The locator no longer runs: timer off, "Turn On", the caption of its state, the main
    // window's Run mark and light cleared.
    void showStopped();

    LocatorCore m_core;
    bool m_polling = false;
    bool m_f9 = false;   // pressed since the last poll
    bool m_f10 = false;
};
