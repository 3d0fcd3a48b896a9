#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

// An application's desktop entry, as far as opening a file with it goes.
struct DesktopEntry {
    QString id;             // file name relative to its applications folder, "/" -> "-"
    QString path;           // the entry file
    QString type;
    QString name;           // localised where the entry has it
    QString icon;
    QString exec;           // the Exec value, string escapes resolved
    QString tryExec;
    QStringList mimeTypes;
    bool noDisplay = false;
    bool hidden = false;
    bool terminal = false;
};

namespace DesktopEntries {
// The [Desktop Entry] group of an entry's text; nullopt when it has none.
std::optional<DesktopEntry> parseText(const QString& text, const QString& id = QString(),
                                      const QString& path = QString());
std::optional<DesktopEntry> parseFile(const QString& path, const QString& id);

// The Exec value split into arguments by its quoting rules. Each argument keeps which of
// its characters were quoted (field codes expand only outside quotes). nullopt: malformed.
struct ExecArg { QString text; QVector<bool> quoted; };
std::optional<QVector<ExecArg>> splitExec(const QString& exec);

// The argument vector that opens `file` with the entry: %f %F %u %U become the file as one
// argument (a file URL for %u %U), %i the icon, %c the name, %k the entry file, %% a
// percent sign; deprecated codes vanish. Without a file code the file is appended as the
// last argument. A terminal application runs in x-terminal-emulator. nullopt: no program.
std::optional<QStringList> commandFor(const DesktopEntry& e, const QString& file);

// applications/ folders in XDG order: XDG_DATA_HOME first, then XDG_DATA_DIRS.
QStringList applicationDirs();
// Visible applications whose entries handle `mimeType` or one of its parent types; an
// entry id found first (user folder before system folders) hides later ones. Exact matches
// first, each group sorted by name.
QVector<DesktopEntry> forMimeType(const QString& mimeType, const QStringList& dirs);
}

// Our open-with chooser: the applications that handle the file's type, and "another
// program" picked from the file system. Not modal; closes itself after starting a program.
// Programs start with an argument list, never through a shell.
class OpenWithDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenWithDialog)
public:
    explicit OpenWithDialog(const QString& file, QWidget* parent = nullptr,
                            const QStringList& dirs = DesktopEntries::applicationDirs());

    QString file() const { return m_file; }
    QString mimeType() const { return m_mime; }
    const QVector<DesktopEntry>& entries() const { return m_entries; }

    // Starts the entry of a row with the file; false (and a box) when it could not start.
    bool openWithRow(int row);
    // Starts any program with the file as its one argument.
    bool openWithProgram(const QString& program);

    void cmdOpen_Click();
    void cmdOther_Click();

    QLabel* lblPrompt = nullptr;
    QLabel* lblFile = nullptr;
    QListWidget* lstPrograms = nullptr;
    QPushButton* cmdOther = nullptr;
    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    bool start(const QStringList& argv);
    QString m_file;
    QString m_mime;
    QVector<DesktopEntry> m_entries;
};
