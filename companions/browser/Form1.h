#pragma once
#include "platform/LoadEnd.h"

#include <QWidget>

class BrowserEngine;
class ImageButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;

// The small browser's window: the page under a tool bar of four picture buttons, the address
// box with its progress bar, and the status bar.
class Form1 : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)
public:
    // The window takes the browser control `engine` (owned from now on).
    explicit Form1(BrowserEngine* engine, QWidget* parent = nullptr);
    ~Form1() override;

    // Design inner size in twips.
    static constexpr int DesignWidth = 9555;
    static constexpr int DesignHeight = 9045;
    static constexpr int StatusHeight = 240;

    // Caption prefix of the page texts.
    static QString prefix() { return QStringLiteral("Web Tarvek Browser - "); }

    ImageButton* imgbackpicture = nullptr;
    ImageButton* imgPrev = nullptr;
    ImageButton* Image10 = nullptr;
    ImageButton* Image23 = nullptr;
    ImageButton* imgNext = nullptr;
    ImageButton* Image20 = nullptr;
    ImageButton* Image2 = nullptr;
    ImageButton* imgRef = nullptr;
    ImageButton* Image21 = nullptr;
    ImageButton* Image3 = nullptr;
    ImageButton* imgStop = nullptr;
    ImageButton* Image17 = nullptr;
    QLabel* lblAddy = nullptr;
    QLabel* lblAddress = nullptr;
    QLineEdit* url = nullptr;
    QProgressBar* bar = nullptr;
    ImageButton* imgGo = nullptr;
    ImageButton* imgGO_pressed = nullptr;
    QWidget* browse = nullptr;           // the engine's page view
    QStatusBar* statusbar = nullptr;
    QLabel* statusPanel = nullptr;       // panel 1 of the status bar

    BrowserEngine& engine() const { return *m_engine; }

    void Form_Load();
    void Form_Resize();
    void url_KeyDown(int key);
    void imgPrev_Click();
    void imgNext_Click();
    void imgRef_Click();
    void imgStop_Click();
    void bar_MouseMove();
    void browse_BeforeNavigate2();
    void browse_NavigateComplete2();
    void browse_ProgressChange();
    void browse_TitleChange();
    void browse_NavigateError(const QString& url, LoadEnd end, int code);

    // Opens an address as typed or handed over; addresses other than http, https and local
    // files are refused (false).
    bool navigateTo(const QString& address);
    QString statusText() const;

    // The address handed over in prefs.txt: its last line ("" when none).
    static QString readHandOver();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setStatus(const QString& s);
    void setCaption(const QString& s);
    void setBar(int v);
    int ready() const;
    QString locationUrl() const;
    QString locationName() const;
    // The page's address and title as the window shows them: without the address's user part.
    QString shownUrl() const;
    QString shownName() const;

    BrowserEngine* m_engine;
};
