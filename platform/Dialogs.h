#pragma once
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <vector>
#include <optional>
#include <functional>

class QFileDialog;
class QObject;
class QWidget;

// Codes of the system's message box.
namespace Mb {
enum : int {
    OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512, DefaultButton4 = 768,
    SystemModal = 4096,
};
enum Result : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline int buttons(int style) { return style & 0x0F; }
inline int icon(int style) { return style & 0xF0; }
inline int defaultButton(int style) { return (style & 0xF00) >> 8; } // 0-based
// The answers of the style's buttons, in the order the box shows them.
QVector<int> buttonResults(int style);
// The answer of the style's default button (the first when it names no existing button).
int defaultResult(int style);
}

// One message box, with the extras of the extended box.
struct MessageRequest {
    QString text;
    QString title;
    int style = 0;                  // buttons | icon | default button
    int timeoutMs = 0;              // > 0: the default button is pressed then
    int timeoutMode = 0;            // what happens when the check box holds the focus
    QPoint position{-1, -1};        // pixels; both set: place there, topmost
    QStringList oldCaptions;        // renamed buttons: oldCaptions[i] -> newCaptions[i]
    QStringList newCaptions;
    QString checkCaption;           // non-empty: an extra check box
    bool checkState = false;        // its initial state
    QPixmap icon;                   // replaces the standard icon
    QString cursorFile;             // animated cursor shown over the box
    QString soundFile;              // played when the box appears
    QWidget* parent = nullptr;
};

// A user name and password typed into the login box.
struct Login {
    QString user;
    QString password;
    bool operator==(const Login&) const = default;
};

struct MessageAnswer {
    int result = 0;                 // 1..7, 0 when no box could be shown
    bool checked = false;           // state of the extra check box
};

// Message boxes, input boxes, the folder picker and the beep.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer message(const MessageRequest& r) = 0;
    // A box that nobody waits for: it stays open while the program goes on (no handler is held,
    // other windows still take input) and is answered only by closing it; `closed` runs then.
    virtual void notify(const MessageRequest& r, std::function<void()> closed) = 0;
    // nullopt on Cancel.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& def, QWidget* parent) = 0;
    // A user name and a password (not shown as typed) for `prompt`; nullopt on Cancel. With a
    // `closer`, the box closes as a Cancel once `closer` is destroyed (whoever asked no longer waits).
    virtual std::optional<Login> login(const QString& prompt, const QString& title, QWidget* parent,
                                       QObject* closer = nullptr) = 0;
    // The chosen folder as the dialog gives it; "" on cancel.
    virtual QString pickFolder(const QString& title, const QString& start, QWidget* parent) = 0;
    // An existing file; "" on cancel. With `anyName` any name typed is taken as the file (a
    // missing one, a dangling link, a special file): the caller's own checks answer for it;
    // only a folder is entered.
    virtual QString pickFile(const QString& title, const QString& start, const QString& filter,
                             QWidget* parent, bool anyName = false) = 0;
    virtual void beep() = 0;

    static Dialogs& instance();
    static void setInstance(Dialogs* d); // not owned; nullptr restores the real one
};

// The real dialogs (modal Qt boxes).
class QtDialogs : public Dialogs {
public:
    MessageAnswer message(const MessageRequest& r) override;
    void notify(const MessageRequest& r, std::function<void()> closed) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& def,
                                 QWidget* parent) override;
    std::optional<Login> login(const QString& prompt, const QString& title, QWidget* parent,
                               QObject* closer = nullptr) override;
    QString pickFolder(const QString& title, const QString& start, QWidget* parent) override;
    QString pickFile(const QString& title, const QString& start, const QString& filter,
                     QWidget* parent, bool anyName = false) override;
    void beep() override;
    // The file picker as pickFile shows it. When every filter entry carries its visible text
    // with patterns of its own ("All Images (*.bmp;*.jpg)") followed by the patterns Qt reads
    // ("(*.bmp *.jpg)"), the dialog shows the visible text alone.
    static void configureFilePicker(QFileDialog& dialog, const QString& filter);
};

// Test double: records every call and answers from queues. Without a queued answer a
// message box answers its default button, an input box and a login box cancel, a picker cancels; a
// login box whose closer goes while onCall runs cancels too. A box that
// nobody waits for is recorded as a message and stays open until closeNotices().
class ScriptedDialogs : public Dialogs {
public:
    struct Call {
        enum Kind { Message, Input, Folder, File, Beep, LoginBox } kind;
        MessageRequest request;     // Message; title/text also for the others
        bool waited = true;         // Message: false for a box shown by notify()
    };
    ScriptedDialogs() { Dialogs::setInstance(this); }
    ~ScriptedDialogs() override
    {
        Dialogs::setInstance(nullptr);
        closeNotices();
    }

    MessageAnswer message(const MessageRequest& r) override;
    void notify(const MessageRequest& r, std::function<void()> closed) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& def,
                                 QWidget* parent) override;
    std::optional<Login> login(const QString& prompt, const QString& title, QWidget* parent,
                               QObject* closer = nullptr) override;
    QString pickFolder(const QString& title, const QString& start, QWidget* parent) override;
    QString pickFile(const QString& title, const QString& start, const QString& filter,
                     QWidget* parent, bool anyName = false) override;
    void beep() override;

    // Boxes shown by notify() and not closed yet; closeNotices() closes them as OK would.
    int openNotices() const { return static_cast<int>(notices.size()); }
    void closeNotices();

    void queueAnswer(int result, bool checked = false) { answers.push_back({result, checked}); }
    void queueInput(std::optional<QString> s) { inputs.push_back(std::move(s)); }
    void queueLogin(std::optional<Login> l) { logins.push_back(std::move(l)); }
    void queueFolder(const QString& s) { folders.push_back(s); }
    void queueFile(const QString& s) { files.push_back(s); }

    // Messages only.
    QVector<MessageRequest> messages() const;
    QStringList messageTitles() const;
    QStringList messageTexts() const;
    // The prompts of the login boxes shown.
    QStringList loginPrompts() const;
    // The titles of the folder pickers shown.
    QStringList folderTitles() const;
    int beeps() const;
    void clear() { calls.clear(); }

    QVector<Call> calls;
    std::deque<MessageAnswer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<Login>> logins;
    std::deque<QString> folders;
    std::deque<QString> files;
    std::vector<std::function<void()>> notices;   // the `closed` of each open notify() box
    // Called after each recorded call (a test can act while the "box" is open).
    std::function<void(const Call&)> onCall;
};

// The system's calls, over Dialogs::instance().
int MsgBox(const QString& prompt, int style = Mb::OKOnly, const QString& title = QString(),
           QWidget* parent = nullptr);
// The same box, not waited for (Dialogs::notify).
void MsgBoxNoWait(const QString& prompt, int style, const QString& title, std::function<void()> closed = {},
                  QWidget* parent = nullptr);
// Text typed, or "" when cancelled (as the system's input box).
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& def = QString(), QWidget* parent = nullptr);
void Beep();

// Title of a box that names none: the program's name.
QString programTitle();
