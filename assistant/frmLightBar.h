#pragma once
#include "assistant/StepTable.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class FormTimer;
class ImageButton;
class LineItem;
class PictureBox;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// The getting-started assistant's window: lamps and ticker along the top, three stacked
// presentation panels, the player buttons and the lower bar with start-up choice, speed,
// help and exit. The 26 steps run from the data of StepTable.
class frmLightBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLightBar)
public:
    explicit frmLightBar(QWidget* parent = nullptr);
    ~frmLightBar() override;
    static frmLightBar* instance();

    // Start-up after the single-instance test: topmost, ticker, placement, Tips, lamps, show.
    void Form_Load();

    // --- state (public members of the window) ---
    int16_t indStep = 0;
    int16_t indCounter = 0;
    int16_t indChanger = 0;
    int16_t indTimeControl = 0;
    QString strCaption;
    QString strCaption2;
    QString strScroll;
    QString strScroll2;
    int16_t varLength = 0;

    // --- controls ---
    std::array<PictureBox*, 12> imgLightOn{};
    QLabel* Label1 = nullptr;                  // ticker
    PictureBox* imgDecor = nullptr;
    PictureBox* Picture1 = nullptr;               // button bar, Picture1(0)
    ImageButton* btnRR = nullptr;
    ImageButton* btnPlay = nullptr;
    ImageButton* btnPause = nullptr;
    ImageButton* btnFF = nullptr;
    ImageButton* btnRR_pressed = nullptr;
    ImageButton* btnPlay_pressed = nullptr;
    ImageButton* btnPause_pressed = nullptr;
    ImageButton* btnFF_pressed = nullptr;
    std::array<PictureBox*, 3> Picture2{};
    std::array<QLabel*, 23> lblInfo1{};
    std::array<QLabel*, 13> lblButton{};
    std::array<QLabel*, 4> lblSteps{};
    std::array<PictureBox*, 9> imgDot{};
    std::array<PictureBox*, 9> imgExclamation{};
    std::array<PictureBox*, 3> imgform{};
    std::array<PictureBox*, 17> imgButton{};
    std::array<PictureBox*, 7> imgButtonSmall{};
    std::array<LineItem*, 15> lineButton{};
    QPushButton* cmdWebTarvek = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* Frame1 = nullptr;
    QCheckBox* chkNextTime = nullptr;
    QPushButton* cmdSlower = nullptr;
    QPushButton* cmdFaster = nullptr;
    QLabel* Label2 = nullptr;
    ImageButton* cmdHelp = nullptr;
    ImageButton* cmdHelp_pressed = nullptr;
    ImageButton* Image7 = nullptr;
    ImageButton* Image6 = nullptr;

    FormTimer* timerPlay = nullptr;
    FormTimer* timerScroll = nullptr;
    FormTimer* timerCascade = nullptr;
    FormTimer* timerFlash = nullptr;

    // --- handlers ---
    void btnPlay_Click();
    void btnPause_Click();
    void btnFF_Click();
    void btnRR_Click();
    void cmdFaster_Click();
    void cmdSlower_Click();
    void chkNextTime_Click();
    void cmdHelp_Click();
    void cmdWebTarvek_Click();
    void cmdClose_Click();
    void Image7_Click();
    void timerPlay_Timer();
    void timerScroll_Timer();
    void timerCascade_Timer();
    void timerFlash_Timer();

    void ShowStep();
    void StartTicker(const QString& text);

    // A control of the step table by its name ("lblInfo1(3)", "btnPause"); nullptr if unknown.
    QWidget* control(const QString& name) const;
    // Window place in twips as start-up set it.
    int leftTwips() const { return m_leftTw; }
    int topTwips() const { return m_topTw; }
    // Whether a step's show sequence is running (the one guard of the four step runners).
    bool stepRunning() const { return m_stepRunning; }
    bool ending() const { return m_ending; }

    // Ends the program: stops everything at once; the default ends the event loop.
    // Screenshots: plays steps 1..n at once, without waits.
    void presentAt(int step);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildChrome();
    void buildPanels();
    void place();
    void endProgram();
    bool wait(int ms);   // false once the program is ending
    bool beginStepButton(QWidget* pressed, int pressedMs);
    void changeSpeed(QWidget* button, int deltaMs, bool allowed);
    void runArm(StepTable::Runner runner, int k);
    void runGuarded(StepTable::Runner runner);
    void selection(StepTable::Runner runner);
    void startFlash();
    void setStepButtons(bool on);
    QString stepTimeText(int blanks) const;
    QString manualText() const;

    QHash<QString, QWidget*> m_controls;
    int m_leftTw = 0;
    int m_topTw = 0;
    bool m_stepRunning = false;
    bool m_tickPending = false;
    bool m_playPending = false;
    bool m_ending = false;
    bool m_instant = false;
    unsigned m_pauseCount = 0;     // Pause commands so far: a timer restart must not undo one
};
