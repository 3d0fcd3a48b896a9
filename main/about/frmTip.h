#pragma once
#include <QDialog>
#include <array>
#include <cstdint>

class ClickLabel;
class ImageButton;
class QFrame;
class QPushButton;

// The new-user tips: ten tips, one at a time, each a picture and, for the first eight, three
// sentences. Next (or a click on the picture outside the text) shows the following tip,
// wrapping from the last to the first; View Presentation starts the assistant. A small
// modeless window kept above the others; each opening starts at tip 1.
class frmTip : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmTip)
public:
    static frmTip& instance();
    static bool exists();
    static void release();

    // Runs the load unless the window is already loaded (it then stays at its tip).
    void load();
    bool loaded() const { return m_loaded; }

    void Form_Load();
    void Form_Unload();
    void cmdNextTip_Click();
    void Picture1_Click();
    void cmdOk_Click();
    void cmdAssistant_Click();

    // The tip on screen, 1 to TipsCount; 0 before the first.
    int32_t tipNumber() const { return varTipNumber; }
    // The three sentences of tip n (1 to 8), one per line.
    static QString tipText(int n);

    int16_t TipsCount = 10;

    QFrame* Frame1 = nullptr;
    ImageButton* Picture1 = nullptr;
    std::array<ClickLabel*, 8> Label1{};
    QPushButton* cmdAssistant = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdNextTip = nullptr;
    // The picture store: the pictures of tips 1 to 10, and the two that several tips share.
    std::array<QString, 10> Picture2;
    QString picGetStarted;
    QString picTipsTricks;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmTip();
    ~frmTip() override;
    void ShowNextTip();
    int32_t varTipNumber = 0;
    bool m_loaded = false;
};
