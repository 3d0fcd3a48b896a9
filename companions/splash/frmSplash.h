#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class FormTimer;
class KelmCommand;
class KelmProgressBar;
class QPushButton;
class QSvgWidget;
class ShadowLabel;

namespace brevant {

// The splash window: edge bars fill, the logo button and pictures show, the product name is
// typed out, the logo bar fills, the labels show, and about 8.5 s after the start the window
// hides and the program ends. Its controls are built from their stored properties.
class frmSplash : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSplash)
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    // The typed name.
    static QString productName();
    // Texts of the credit, web-address and copyright labels.
    static QString creditText();
    static QString webAddressText();
    static QString copyrightText();

    std::array<KelmProgressBar*, 4> bar{};
    KelmProgressBar* barlogo = nullptr;
    KelmProgressBar* inv = nullptr;
    KelmCommand* KelmCommand1 = nullptr;
    QSvgWidget* Image1 = nullptr;
    QSvgWidget* Image2 = nullptr;
    QSvgWidget* imgLogo = nullptr;
    QWidget* Line1 = nullptr;
    ShadowLabel* lblLicenseTo = nullptr;
    ShadowLabel* ShadowLabel3 = nullptr;
    ShadowLabel* ShadowLabel2 = nullptr;
    ShadowLabel* ShadowLabel1 = nullptr;
    ShadowLabel* lblCopyright = nullptr;
    ShadowLabel* lblProductName = nullptr;
    QPushButton* cmdClose = nullptr;

    FormTimer* Timer1 = nullptr;
    FormTimer* Timer3 = nullptr;
    FormTimer* Timer2 = nullptr;
    FormTimer* Timer22 = nullptr;
    FormTimer* Timer4 = nullptr;
    FormTimer* AlphaTrans = nullptr;

    // How many letters of the product name the name label shows.
    int16_t indLetters = 0;

    void Form_Load();
    void AlphaTrans_Timer();
    void Timer1_Timer();
    void Timer3_Timer();
    void Timer2_Timer();
    void Timer22_Timer();
    void Timer4_Timer();
    void KelmCommand1_Click() {}
    // Ends the program at once: every timer stops and the application exits.
    void cmdClose_Click();

    bool ended() const { return m_ended; }

signals:
    void programEnded();

private:
    bool m_ended = false;
};

}
