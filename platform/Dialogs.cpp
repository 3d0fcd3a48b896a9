/*
 * Routes message boxes, input boxes, pickers and beeps through one replaceable object. The free
 * functions at the end fill in a title and call Dialogs::instance(), which gives the installed
 * object or else the real Qt one. QtDialogs builds the boxes and, except for notify(), waits in a
 * nested event loop until they close. ScriptedDialogs shows nothing: it records the call, takes
 * the next queued answer, runs onCall and then returns that answer.
 */
#include "platform/Dialogs.h"
#include "platform/BoxStacking.h"
#include "platform/ExtendedMessageBox.h"
#include "platform/Window.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QInputDialog>
#include <QVBoxLayout>

namespace {
QtDialogs g_real;
// Null selects g_real. The pointer is not owned, so whoever installs an object must reset it
// before the object dies.
Dialogs* g_dialogs = nullptr;

} // namespace

// The order matters, as defaultResult() uses the default button's number as an index into this
// list.
QVector<int> Mb::buttonResults(int style)
{
    switch (buttons(style)) {
    case OKCancel: return {OK, Cancel};
    case AbortRetryIgnore: return {Abort, Retry, Ignore};
    case YesNoCancel: return {Yes, No, Cancel};
    case YesNo: return {Yes, No};
    case RetryCancel: return {Retry, Cancel};
    // OKOnly and unknown button codes both give a single OK, so the list is never empty.
    default: return {OK};
    }
}

int Mb::defaultResult(int style)
{
    const QVector<int> set = buttonResults(style);
    const int i = defaultButton(style);
    // Style 260 is YesNo (4) plus DefaultButton2 (256): the index is 1 and the answer No. With 512
    // instead of 256 the index 2 lies past the two buttons, so the first one, Yes, is taken.
    return set[i < set.size() ? i : 0];
}

Dialogs& Dialogs::instance() { return g_dialogs ? *g_dialogs : g_real; }

void Dialogs::setInstance(Dialogs* d) { g_dialogs = d; }

QString programTitle()
{
    const QString name = QApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Tarvek") : name;
}

// --- real dialogs -----------------------------------------------------------------------

MessageAnswer QtDialogs::message(const MessageRequest& r) { return showExtendedMessage(r); }

void QtDialogs::notify(const MessageRequest& r, std::function<void()> closed)
{
    // Without a QApplication no widget can be made. `closed` runs at once, so a caller that goes
    // on from there is not left hanging.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (closed) closed();
        return;
    }
    auto* box = new ExtendedMessageBox(r, r.parent);
    // Nobody keeps a pointer to the box, so it must delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Hooked to the destruction rather than to a button, so `closed` runs however the box goes. By
    // then the widget part is gone, so the handler gets no box to look at.
    QObject::connect(box, &QObject::destroyed, [closed = std::move(closed)] {
        if (closed) closed();
    });
    box->show();
}

std::optional<QString> QtDialogs::input(const QString& prompt, const QString& title, const QString& def,
                                        QWidget* parent)
{
    QInputDialog d(parent);
    d.setWindowTitle(title.isEmpty() ? programTitle() : title);
    d.setLabelText(prompt);
    d.setTextValue(def);
    Window::fitTitle(&d);
    Window::stackAboveProgram(&d);
    // Cancel gives nullopt, while OK on an empty field gives an empty string; InputBox() merges
    // the two.
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.textValue();
}

std::optional<Login> QtDialogs::login(const QString& prompt, const QString& title, QWidget* parent,
                                     QObject* closer)
{
    QDialog d(parent);
    // The closer can only go while exec() runs its event loop; the reject then ends that loop and
    // the login returns nullopt. The dialog is the receiver, so the connection ends with it.
    if (closer)
        QObject::connect(closer, &QObject::destroyed, &d, &QDialog::reject);
    d.setWindowTitle(title.isEmpty() ? programTitle() : title);
    // The buttons go under the form, not in a row of it: a row added later (the title's least
    // width) would bring the form's row spacing under them.
    auto* box = new QVBoxLayout(&d);
    auto* form = new QFormLayout;
    box->addLayout(form);
    auto* text = new QLabel(prompt, &d);
    // The object names let code find the label and the fields with findChild().
    text->setObjectName(QStringLiteral("prompt"));
    text->setWordWrap(true);
    form->addRow(text);
    auto* user = new QLineEdit(&d);
    user->setObjectName(QStringLiteral("user"));
    auto* password = new QLineEdit(&d);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User name:"), user);
    form->addRow(QStringLiteral("Password:"), password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    box->addWidget(buttons);
    Window::fitTitle(&d);
    Window::stackAboveProgram(&d);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return Login{user->text(), password->text()};
}

QString QtDialogs::pickFolder(const QString& title, const QString& start, QWidget* parent)
{
    QFileDialog d(parent, title, start);
    d.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::Directory);
    Window::stackAboveProgram(&d);
    if (d.exec() != QDialog::Accepted) return QString();
    // value(0) gives an empty string when the list is empty, the same as a cancel.
    return d.selectedFiles().value(0);
}

namespace {
// Takes whatever name is typed as the file; only a folder is entered, as the picker enters one.
class AnyNamePicker final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // Stays empty unless accept() took the name itself; pickFile() then falls back to the dialog's
    // own selection.
    QString chosen;

    void accept() override
    {
        const QString name = selectedFiles().value(0);
        // Existing-file mode, an empty name and a folder keep Qt's behaviour; for a folder in
        // any-name mode that means entering it and leaving the dialog open.
        if (fileMode() != QFileDialog::AnyFile || name.isEmpty() || QFileInfo(name).isDir()) {
            QFileDialog::accept();
            return;
        }
        chosen = name;
        // Calls QDialog directly to pass over QFileDialog's own checks, which could refuse the
        // name and keep the dialog open.
        QDialog::accept();
    }
};
} // namespace

QString QtDialogs::pickFile(const QString& title, const QString& start, const QString& filter, QWidget* parent,
                            bool anyName)
{
    AnyNamePicker d(parent, title, start);
    configureFilePicker(d, filter);
    // Must follow configureFilePicker(), which sets the mode to ExistingFile.
    if (anyName) d.setFileMode(QFileDialog::AnyFile);
    Window::stackAboveProgram(&d);
    if (d.exec() != QDialog::Accepted) return QString();
    return anyName && !d.chosen.isEmpty() ? d.chosen : d.selectedFiles().value(0);
}

void QtDialogs::configureFilePicker(QFileDialog& d, const QString& filter)
{
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    const QStringList entries = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Matches an entry that ends in two bracketed groups: "Text (*.txt) (*.txt)" does, "Text
    // (*.txt)" does not.
    static const QRegularExpression twoGroups(QStringLiteral("\\([^()]*\\)\\s*\\([^()]*\\)\\s*$"));
    // all_of is true for an empty list, hence the first test. A single entry with just one group
    // keeps the patterns visible for the whole list, since the option applies to the dialog and
    // hiding them would strip that entry's only group.
    const bool ownText = !entries.isEmpty() &&
                         std::all_of(entries.begin(), entries.end(), [](const QString& e) { return twoGroups.match(e).hasMatch(); });
    d.setOption(QFileDialog::HideNameFilterDetails, ownText);
    d.setNameFilters(entries);
}

void QtDialogs::beep() { QApplication::beep(); }

// --- scripted double --------------------------------------------------------------------

MessageAnswer ScriptedDialogs::message(const MessageRequest& r)
{
    calls.push_back({Call::Message, r});
    MessageAnswer a;
    // The answer is taken before onCall runs, so an answer queued inside onCall serves the next
    // box, not this one.
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    } else {
        // With nothing queued the box acts as if the user pressed the default button and left the
        // check box alone.
        a.result = Mb::defaultResult(r.style);
        a.checked = r.checkState;
    }
    if (onCall)
        onCall(calls.back());
    return a;
}

void ScriptedDialogs::notify(const MessageRequest& r, std::function<void()> closed)
{
    calls.push_back({Call::Message, r, false});
    // An empty handler is stored as a function that does nothing, so the box still counts as open
    // and closeNotices() can call each entry without a test.
    notices.push_back(closed ? std::move(closed) : [] {});
    if (onCall)
        onCall(calls.back());
}

void ScriptedDialogs::closeNotices()
{
    std::vector<std::function<void()>> open;
    // Emptied before the handlers run: one that opens a new notice adds it to the fresh list,
    // where it stays open, and the loop's own list does not change under it.
    open.swap(notices);
    for (const auto& closed : open)
        closed();
}

std::optional<QString> ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& def,
                                              QWidget*)
{
    MessageRequest r;
    r.text = prompt;
    r.title = title;
    r.checkCaption = def; // the default text, for assertions
    calls.push_back({Call::Input, r});
    // Stays nullopt, a Cancel, when nothing is queued; a queued nullopt does the same.
    std::optional<QString> s;
    if (!inputs.empty()) {
        s = inputs.front();
        inputs.pop_front();
    }
    if (onCall)
        onCall(calls.back());
    return s;
}

std::optional<Login> ScriptedDialogs::login(const QString& prompt, const QString& title, QWidget*,
                                           QObject* closer)
{
    // Taken before onCall, which may destroy the closer; the QPointer then turns null while the
    // raw pointer does not.
    const QPointer<QObject> asker(closer);
    MessageRequest r;
    r.text = prompt;
    r.title = title;
    calls.push_back({Call::LoginBox, r});
    std::optional<Login> l;
    if (!logins.empty()) {
        l = logins.front();
        logins.pop_front();
    }
    if (onCall)
        onCall(calls.back());
    // Tells a closer that has gone from one never given. The raw pointer is just compared with
    // null here, never followed. The queued login is used up either way.
    if (closer && !asker)
        return std::nullopt;
    return l;
}

QStringList ScriptedDialogs::loginPrompts() const
{
    QStringList prompts;
    for (const Call& c : calls)
        if (c.kind == Call::LoginBox)
            prompts << c.request.text;
    return prompts;
}

// Records a picker call and answers from its queue ("" when none is queued).
static QString pick(ScriptedDialogs& d, ScriptedDialogs::Call::Kind kind, std::deque<QString>& queue,
                    const QString& title, const QString& start)
{
    MessageRequest r;
    r.title = title;
    r.text = start;
    // The start folder travels in the request's text field, where a test can read it.
    d.calls.push_back({kind, r});
    QString s;
    if (!queue.empty()) {
        s = queue.front();
        queue.pop_front();
    }
    if (d.onCall)
        d.onCall(d.calls.back());
    return s;
}

QString ScriptedDialogs::pickFolder(const QString& title, const QString& start, QWidget*)
{
    return pick(*this, Call::Folder, folders, title, start);
}

QString ScriptedDialogs::pickFile(const QString& title, const QString& start, const QString&, QWidget*, bool)
{
    // The filter and anyName are not recorded, and the queued name is returned without a look at
    // the disk.
    return pick(*this, Call::File, files, title, start);
}

void ScriptedDialogs::beep()
{
    calls.push_back({Call::Beep, {}});
    if (onCall)
        onCall(calls.back());
}

QVector<MessageRequest> ScriptedDialogs::messages() const
{
    QVector<MessageRequest> out;
    for (const Call& c : calls)
        if (c.kind == Call::Message)
            out.push_back(c.request);
    return out;
}

QStringList ScriptedDialogs::messageTitles() const
{
    QStringList out;
    for (const MessageRequest& m : messages())
        out << m.title;
    return out;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const MessageRequest& m : messages())
        out << m.text;
    return out;
}

QStringList ScriptedDialogs::folderTitles() const
{
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == Call::Folder)
            out << c.request.title;
    return out;
}

int ScriptedDialogs::beeps() const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.kind == Call::Beep; }));
}

// --- the system's calls -----------------------------------------------------------------

static MessageRequest plainBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    // The extras keep their defaults, so a plain box has no timeout, no check box and no renamed
    // buttons.
    MessageRequest r;
    r.text = prompt;
    r.style = style;
    r.title = title.isEmpty() ? programTitle() : title;
    r.parent = parent;
    return r;
}

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    // The result is 0 when no box could be shown, so a caller should not take "not No" for a Yes.
    return Dialogs::instance().message(plainBox(prompt, style, title, parent)).result;
}

void MsgBoxNoWait(const QString& prompt, int style, const QString& title, std::function<void()> closed,
                  QWidget* parent)
{
    Dialogs::instance().notify(plainBox(prompt, style, title, parent), std::move(closed));
}

QString InputBox(const QString& prompt, const QString& title, const QString& def, QWidget* parent)
{
    // The title is filled in before the call, so the scripted dialogs also record the program's
    // title for a box that names none.
    return Dialogs::instance().input(prompt, title.isEmpty() ? programTitle() : title, def, parent).value_or(QString());
}

void Beep() { Dialogs::instance().beep(); }
