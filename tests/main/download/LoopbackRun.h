#pragma once
// A download run against a loopback server, with the real transfer and the real clock where a
// test asks for it.
#include "tests/main/MainFixture.h"
#include "tests/support/LoopbackServer.h"

#include "main/download/frmDownload.h"
#include "platform/Controls.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>

// The real clock for one test: waits last as long as they say. `real` is a real clock of the
// test's own (one that also keeps what it was asked), else the program's.
struct RealTime {
    VirtualClock* back;
    explicit RealTime(VirtualClock* c, RealClock* real = nullptr) : back(c) { Clock::setInstance(real); }
    ~RealTime() { Clock::setInstance(back); }
};

class DownloadLoopbackTest : public MainTest {
protected:
    // Hands `paths` of the server to the download window as the main window's download
    // command does, into `folder`; the run happens inside the returned window's Form_Load.
    frmDownload& prepare(const LoopbackServer& server, const QStringList& paths, const QString& folder,
                         bool autoRename, bool ignoreErrors, bool loopShow = false)
    {
        Settings::set(QStringLiteral("Destination"), folder);
        Settings::set(QStringLiteral("FirstSize"), QStringLiteral("2"));
        Settings::set(QStringLiteral("Loop"), loopShow ? QStringLiteral("1") : QStringLiteral("0"));
        Controls::setValue(f().chkOverwrite, autoRename ? 1 : 0);
        f().txtToFolder->setText(folder);
        f().varKeepProcessing = ignoreErrors;
        f().indCancel = 0;
        f().indHighNumFound = f().indFileFound = f().indNF = f().indLettersOK = 0;
        f().indLetter.clear();
        f().timerLF->setEnabled(false);
        f().hide();
        f().lstFoundFiles->clear();
        for (const QString& p : paths)
            f().lstFoundFiles->addItem(server.url(p).toString());
        f().indFoundFiles = int16_t(paths.size());
        dialogs.clear();
        return frmDownload::instance();
    }
    static QString freshFolder(const QString& name)
    {
        const QString folder = TestEnv::makeDir(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }
    static QStringList everything(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
