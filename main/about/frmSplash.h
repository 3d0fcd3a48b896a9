#pragma once
#include <QWidget>
#include <cstdint>

class ClickLabel;
class QFrame;
class QPlainTextEdit;
class QPushButton;

// The main program's About box: a borderless panel centred on the screen and kept above
// other windows while it is open. The main window stays disabled until it closes. Its links
// open the product's page (the suite's help page) or start a mail to the makers.
class frmSplash : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSplash)
public:
    static frmSplash& instance();
    static bool exists();
    static void release();

    // Runs the load unless the box is already loaded.
    void load();
    bool loaded() const { return m_loaded; }

    void Form_Load();
    void Form_Unload();
    // Enables the main window, starts the splash program and unloads the box; a splash
    // program that cannot start is noted and the box still closes.
    void cmdOk_Click();
    void cmdTarvek_Click();
    void cmdWeb_Click();
    void Label7_Click();
    void lblPlatform_Click();
    void Command2_Click();
    void Label6_Click();

    // The value of the setting About as the load read it (1: the About face).
    int16_t indAbout = 0;

    QFrame* fraMainFrame = nullptr;
    QWidget* picLogo = nullptr;
    ClickLabel* lblCompanyProduct = nullptr;
    ClickLabel* lblPresents = nullptr;
    ClickLabel* lblProductName = nullptr;
    ClickLabel* lblPlatform2 = nullptr;
    ClickLabel* lblVersion = nullptr;
    ClickLabel* Label7 = nullptr;
    ClickLabel* lblRights = nullptr;
    QFrame* Line1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    ClickLabel* lblPlatform = nullptr;
    ClickLabel* Label6 = nullptr;
    ClickLabel* Label1 = nullptr;
    QFrame* Frame2 = nullptr;
    ClickLabel* lblProgramming = nullptr;
    ClickLabel* lblGraphics = nullptr;
    ClickLabel* lblTesting = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdTarvek = nullptr;
    QPushButton* cmdWeb = nullptr;
    QPushButton* Command2 = nullptr;

    // Outer size in twips.
    static constexpr int kWidth = 7380;
    static constexpr int kHeight = 4470;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    frmSplash();
    ~frmSplash() override;
    void openProductLink(int errorNumber);
    void startMail();
    bool m_loaded = false;
};
