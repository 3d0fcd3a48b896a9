#pragma once
#include <QWidget>
#include <functional>
#include <optional>

class FormTimer;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

// The CD audio player: tracks of the disc in a chosen drive, played through the media
// commands under the alias "cdplayer". Nothing in the suite opens it but the drive picker.
class cdplayer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(cdplayer)
public:
    explicit cdplayer(QWidget* parent = nullptr);
    ~cdplayer() override;
    static cdplayer* instance();
    static bool exists();

    void OpenCDrom(const QString& sDriveLetter);
    QString GetCDID();

    void Combo1_Click();
    void Combo2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    static void Form_Initialize();
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    FormTimer* Timer1 = nullptr;
    QScrollBar* VScroll1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
};

// The drive picker: the drives with a disc; OK hands the chosen one to the CD player.
class driveselect final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(driveselect)
public:
    explicit driveselect(QWidget* parent = nullptr);
    static void Form_Initialize();
    // Fills this picker and the CD player's drive list; devDir and probe for tests.
    void GetAllCDROMS(const QString& devDir = QStringLiteral("/dev"),
                      const std::function<std::optional<QString>(const QString&)>& probe = {});
    void Command1_Click();

    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
};

// The about window.
class about final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(about)
public:
    explicit about(QWidget* parent = nullptr);
    void Form_Click() {}
    void Label1_Click() {}
    QLabel* Label1 = nullptr;
};
