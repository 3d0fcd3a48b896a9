#include "player/mci/DeviceMci.h"
#include "player/mci/VideoWindow.h"
#include "platform/DirectRendering.h"
#include "engines/media/MediaDevice.h"
#include "platform/Dialogs.h"
#include "platform/InputGate.h"
#include "platform/Launcher.h"
#include "platform/ProgramEnd.h"
#include "platform/TimerHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <future>
#include <optional>
#include <thread>
#include <utility>

bool DeviceMci::s_playersLeft = false;

namespace {
MciService* g_instance = nullptr;

DeviceMci::Reply fail(const QString& why, const QString& file = QString()) { return {false, QString(), why, file}; }
DeviceMci::Reply done(const QString& text = QString()) { return {true, text, QString(), QString()}; }
DeviceMci::Reply busy() { return fail(QStringLiteral("The movie is still being opened or closed.")); }
DeviceMci::Reply endedWhileOpening(const QString& file)
{
    return fail(QStringLiteral("The program ended while the movie was being opened."), file);
}

// Wakes the application's thread where it sleeps for events (awaitPlayer); from any thread.
void wakeEventLoop()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
}

QString modeName(MediaStatus::Mode m)
{
    switch (m) {
    case MediaStatus::Mode::Playing: return QStringLiteral("playing");
    case MediaStatus::Mode::Paused: return QStringLiteral("paused");
    case MediaStatus::Mode::Stopped: return QStringLiteral("stopped");
    case MediaStatus::Mode::NotReady: break;
    }
    return QStringLiteral("not ready");
}

bool isNumber(const QString& s)
{
    bool ok = false;
    s.toLongLong(&ok);
    return ok;
}

// What a failed command tells the user.
QString outcomeText(MediaOutcome o)
{
    switch (o) {
    case MediaOutcome::NotOpen: return QStringLiteral("No movie is open.");
    case MediaOutcome::Refused: return QStringLiteral("The file does not exist or is not a file the player can be given.");
    case MediaOutcome::Failed: return QStringLiteral("The player could not do this with the movie.");
    case MediaOutcome::Done: break;
    }
    return QString();
}

QString openFailureText(MediaOutcome o)
{
    if (o == MediaOutcome::Failed)
        return QStringLiteral("The file could not be opened: it holds no movie or sound that this player can play.");
    return outcomeText(o);
}

// The file a command whose quoting is broken meant: the text between its first and last quote.
QString brokenQuotedName(const QString& command)
{
    const QChar quote(34);
    const int first = command.indexOf(quote);
    const int last = command.lastIndexOf(quote);
    return first >= 0 && last > first ? command.mid(first + 1, last - first - 1) : QString();
}

bool isVideoWindow(const QWidget* w) { return qobject_cast<const VideoWindow*>(w) != nullptr; }

// A window the user sees for a box to sit on: the one asked for, else the active one, else
// any shown window of the program; never a movie's own window, which closes with its medium.
QWidget* visibleOwner(QWidget* wanted)
{
    if (wanted && wanted->isVisible() && !isVideoWindow(wanted))
        return wanted->window();
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !isVideoWindow(active))
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !isVideoWindow(w) && !w->inherits("QMenu") && !w->inherits("QDialog"))
            return w;
    return nullptr;
}
} // namespace

MciService& MciService::instance()
{
    // The program's devices end with its event loop, while their windows can still go.
    static DeviceMci* real = [] {
        auto* d = new DeviceMci(DeviceMci::mpvFactory());
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [d] { d->shutdown(); });
        return d;
    }();
    return g_instance ? *g_instance : *real;
}

void MciService::setInstance(MciService* s) { g_instance = s; }

struct DeviceMci::Alias {
    std::unique_ptr<MediaDevice> device;
    // A device being made and opened on another thread (prepareOpen), and the file it opens.
    struct Prepared {
        std::unique_ptr<MediaDevice> device;
        MediaOutcome outcome = MediaOutcome::Failed;
    };
    std::future<Prepared> prepared;
    QString preparedFile;
    QPointer<VideoWindow> video;
    QPointer<QWidget> parent;   // the window the open named; boxes about this device sit on it
    QString file;               // what is open
    long handle = 0;
    bool open = false;
    bool disc = false;
    bool repeat = false;        // the last play asked for the device's repeat
    bool hidePending = false;   // closed while its window showed; nothing has played in it since
    bool closedByUser = false;  // the user closed its window and has not asked for a medium since
    bool shownAhead = false;    // its window showed before the open command took its medium (showAhead)
    bool busy = false;          // a command waits for the player on another thread (awaitPlayer)
    bool hideAfterWait = false; // the look whether to hide the window came during that wait
    bool abandoned = false;     // the program ended during that wait: the device is the command's
    QString drive;
};

DeviceMci::DeviceMci(Factory factory, bool videoWindows)
    : m_factory(factory ? std::move(factory) : mpvFactory()), m_videoWindows(videoWindows)
{
}

DeviceMci::~DeviceMci() { shutdown(); }

void DeviceMci::shutdown()
{
    const bool processEnds = ProgramEnd::ending();
    for (auto& a : m_aliases) {
        // A device whose command the program no longer waits for is that command's; one being
        // opened ahead is left to it as well once the program ends without waiting. Both end
        // with the process, and so does the window they draw in.
        if (a->abandoned)
            continue;
        if (a->prepared.valid() && processEnds
            && a->prepared.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            new std::shared_ptr<Alias>(a);   // never ended: its open is not waited for
            s_playersLeft = true;
            continue;
        }
        if (a->prepared.valid())
            a->prepared.get();
        a->device.reset();
        delete a->video.data();
    }
    m_aliases.clear();
    // Outside the program's end (a test's own), the commands given up are waited for, and their
    // devices end then.
    for (std::thread& t : m_leftRunning)
        processEnds ? t.detach() : t.join();
    m_leftRunning.clear();
    if (!processEnds)
        for (const std::shared_ptr<Alias>& a : std::as_const(m_abandoned)) {
            a->device.reset();
            delete a->video.data();
        }
    m_abandoned.clear();
}

MediaOutputs DeviceMci::mpvOutputs(quintptr window, bool gpu)
{
    MediaOutputs out;
    // Outputs that can draw into our window: the GPU one where the display lets it draw on
    // the hardware, else plain X11. Without that the GPU output would draw in software
    // too, slower, and with a GL driver of tens of MB loaded for it.
    out.video = qEnvironmentVariable("TARVEK_VIDEO_OUTPUT", !window ? QStringLiteral("null")
                                                            : gpu ? QStringLiteral("gpu,x11") : QStringLiteral("x11"));
    out.audio = qEnvironmentVariable("TARVEK_AUDIO_OUTPUT");
    out.window = out.video == QLatin1String("null") ? 0 : window;
    // Only a player that never answers may reach the waits' bounds: a busy machine holds the
    // first open up for many seconds (12 s at a load of 50 here), and a good file must never be
    // told it cannot play. Meanwhile the window stays alive, and a quit is taken at once.
    out.openTimeoutMs = out.answerTimeoutMs = kPlayerHangMs;
    return out;
}

DeviceMci::Factory DeviceMci::mpvFactory()
{
    return [gpu = displayHasDirectRendering()](quintptr window) { return makeMpvDevice(mpvOutputs(window, gpu)); };
}

QStringList splitCommand(const QString& command, int* quotedAt)
{
    *quotedAt = -1;
    QStringList words;
    const QChar quote(34);
    int i = 0;
    const int n = command.size();
    while (i < n) {
        while (i < n && command[i].isSpace())
            ++i;
        if (i >= n)
            break;
        if (command[i] == quote) {
            const int end = command.indexOf(quote, i + 1);
            if (end < 0 || *quotedAt >= 0 || (end + 1 < n && !command[end + 1].isSpace()))
                return {};
            *quotedAt = int(words.size());
            words << command.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        int end = i;
        while (end < n && !command[end].isSpace()) {
            if (command[end] == quote)
                return {};
            ++end;
        }
        words << command.mid(i, end - i);
        i = end;
    }
    return words;
}

DeviceMci::Alias* DeviceMci::find(const QString& alias)
{
    auto it = m_aliases.find(alias.toLower());
    return it == m_aliases.end() ? nullptr : it->get();
}

QString DeviceMci::send(const QString& command, int bufLen)
{
    const Reply r = run(command);
    if (!r.ok || bufLen <= 0)
        return QString();
    return r.text.left(bufLen - 1);
}

void DeviceMci::execute(const QString& command)
{
    const Reply r = run(command);
    if (r.ok || m_ending)   // nobody reads a box once the program ends
        return;
    QString text = r.error;
    if (!r.file.isEmpty())
        text += QStringLiteral("\n\n") + r.file;
    // The box waits for the user on a window the user sees; meanwhile no form timer ticks,
    // so nothing loads or plays behind it.
    QWidget* owner = nullptr;
    int quotedAt = -1;
    const QStringList words = splitCommand(command, &quotedAt);
    if (words.size() >= 2)
        if (Alias* a = find(words[0].toLower() == QLatin1String("open") ? openAlias(words) : words[1]))
            owner = a->parent;
    const TimerHold hold;
    MsgBox(text, Mb::OKOnly | Mb::Critical, QStringLiteral("Media Device Error"), visibleOwner(owner));
}

QString DeviceMci::openAlias(const QStringList& words)
{
    for (int i = 2; i + 1 < words.size(); ++i)
        if (words[i].toLower() == QLatin1String("alias"))
            return words[i + 1];
    return QString();
}

QWidget* DeviceMci::window(long handle)
{
    if (handle == 0)
        return nullptr;
    for (auto& a : m_aliases)
        if (a->handle == handle && a->open)
            return a->video.data();
    return nullptr;
}

DeviceMci::Reply DeviceMci::openCommand(const QStringList& words, int quotedAt)
{
    if (words.size() < 2)
        return fail(QStringLiteral("Nothing to open."));
    const QString target = words[1];
    QString alias;
    QString type;
    QString parent;
    for (int i = 2; i < words.size(); ++i) {
        const QString k = words[i].toLower();
        if (i == quotedAt)
            return fail(QStringLiteral("The open command is not understood."), target);
        if ((k == QLatin1String("alias") || k == QLatin1String("type") || k == QLatin1String("parent"))
            && i + 1 < words.size() && i + 1 != quotedAt) {
            if (k == QLatin1String("alias")) alias = words[i + 1];
            if (k == QLatin1String("type")) type = words[i + 1].toLower();
            if (k == QLatin1String("parent")) parent = words[i + 1];
            ++i;
        } else {
            return fail(QStringLiteral("The open command is not understood."), target);
        }
    }
    if (alias.isEmpty())
        return fail(QStringLiteral("The open command names no device alias."), target);
    std::shared_ptr<Alias>& slot = m_aliases[alias.toLower()];
    if (!slot)
        slot = std::make_shared<Alias>();
    const std::shared_ptr<Alias> held = slot;   // the table may change while the open waits
    Alias& a = *held;
    if (a.busy)
        return busy();
    if (bool ok = false; !parent.isEmpty()) {
        const qulonglong id = parent.toULongLong(&ok);
        if (ok && id != 0)
            a.parent = QWidget::find(WId(id));
    }
    if (a.open)
        return fail(QStringLiteral("Another movie is still open under the same name."), target);
    if (type == QLatin1String("sequencer"))
        return fail(QStringLiteral("MIDI files cannot be played here."), target);
    const bool disc = type == QLatin1String("cdaudio");
    if (!type.isEmpty() && !disc && type != QLatin1String("mpegvideo") && type != QLatin1String("avivideo"))
        return fail(QStringLiteral("The player does not know this kind of device."), target);
    std::optional<MediaOutcome> early;
    if (a.prepared.valid()) {
        const auto p = std::make_shared<Alias::Prepared>();
        awaitPlayer(held, [held, p] {
            *p = held->prepared.get();
            return p->outcome;
        });
        if (a.abandoned)
            return endedWhileOpening(target);
        a.device = std::move(p->device);
        if (!disc && target == a.preparedFile)
            early = p->outcome;
        a.preparedFile.clear();
    }
    if (!a.device)
        a.device = m_factory(videoWindow(held, disc));
    MediaDevice* device = a.device.get();
    const MediaOutcome o = early ? *early : awaitPlayer(held, [held, device, disc, target] {
        return disc ? device->openDisc(target) : device->open(target);
    });
    if (a.abandoned)
        return endedWhileOpening(target);
    if (std::exchange(a.shownAhead, false) && o != MediaOutcome::Done)
        hideVideo(a);
    if (o != MediaOutcome::Done)
        return fail(openFailureText(o), target);
    a.open = true;
    a.file = target;
    a.repeat = false;
    a.disc = disc;
    a.drive = disc ? target : QString();
    a.handle = 0;
    if (a.video && a.device->status().hasVideo)
        a.handle = m_nextHandle++;
    else
        hideVideo(a);   // a sound plays in no window
    return done();
}

void DeviceMci::hideVideo(Alias& a)
{
    a.hidePending = false;
    if (a.video)
        a.video->hide();
}

// The window of a closed device goes once the handler that closed it is done, unless that
// handler played a medium with a picture in it again: across a change of movie the window
// stays shown, and shows its own black until the new movie's first picture.
void DeviceMci::hideUnlessPlayedAgain(const std::shared_ptr<Alias>& a)
{
    if (!a || !a->video || a->video->isHidden())
        return;
    a->hidePending = true;
    checkHideSoon(a);
}

// The handler runs on through its waits for the player (the open of the next movie), so a look
// that comes during one is taken again after it.
void DeviceMci::checkHideSoon(const std::shared_ptr<Alias>& a)
{
    if (!a->video)
        return;
    QTimer::singleShot(0, a->video.data(), [weak = std::weak_ptr<Alias>(a)] {
        const std::shared_ptr<Alias> alias = weak.lock();
        if (!alias || !alias->hidePending)
            return;
        if (alias->busy)
            alias->hideAfterWait = true;
        else
            hideVideo(*alias);
    });
}

// The device's command runs on a thread of its own while this thread takes its events, bar the
// input held and the form timers' ticks. The player is never left to a thread that is not waited
// for, but at the program's end (setEnding): the wait gives up then, and the device stays
// the command's (`call` holds what it uses, the alias included), in use until the process ends.
MediaOutcome DeviceMci::awaitPlayer(const std::shared_ptr<Alias>& a, const std::function<MediaOutcome()>& call)
{
    if (!QCoreApplication::instance())
        return call();
    a->busy = true;
    struct Wait {
        std::function<MediaOutcome()> call;
        MediaOutcome outcome = MediaOutcome::Failed;
        std::atomic<bool> finished{false};
    };
    const auto wait = std::make_shared<Wait>();
    wait->call = call;
    bool givenUp = false;
    {
        QList<QWidget*> through;
        for (const QPointer<QWidget>& w : std::as_const(m_inputWhileWaiting))
            if (w)
                through << w.data();
        const TimerHold hold;
        const InputGate gate(through);
        // The media library reads numbers the C way; set here, before its thread starts.
        std::setlocale(LC_NUMERIC, "C");
        std::thread worker([wait] {
            wait->outcome = wait->call();
            wait->finished.store(true);
            wakeEventLoop();   // the wait below
        });
        // Not a loop of its own: a program's quit ends every loop, and this wait still lasts.
        while (!wait->finished.load() && !m_ending)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        givenUp = !wait->finished.load();
        if (givenUp) {
            m_leftRunning.push_back(std::move(worker));
            s_playersLeft = true;
        } else {
            worker.join();
        }
    }
    if (givenUp) {
        a->abandoned = true;   // busy for good
        m_abandoned.push_back(a);
        return MediaOutcome::Failed;
    }
    a->busy = false;
    if (std::exchange(a->hideAfterWait, false))
        checkHideSoon(a);
    return wait->outcome;
}

void DeviceMci::setEnding(bool ending)
{
    m_ending = ending;
    wakeEventLoop();
}

bool DeviceMci::playersLeftRunning() { return s_playersLeft; }

void DeviceMci::setInputWhileWaiting(const QList<QWidget*>& through)
{
    m_inputWhileWaiting.clear();
    for (QWidget* w : through)
        m_inputWhileWaiting << QPointer<QWidget>(w);
}

// A medium with a picture plays in a window of its own, made on the window thread.
quintptr DeviceMci::videoWindow(const std::shared_ptr<Alias>& a, bool disc)
{
    if (!m_videoWindows || disc)
        return 0;
    a->video = new VideoWindow;
    QObject::connect(a->video.data(), &VideoWindow::closedByUser, a->video.data(),
                     [weak = std::weak_ptr<Alias>(a)] {
                         if (const std::shared_ptr<Alias> alias = weak.lock())
                             videoClosed(alias);
                     });
    return a->video->surface();
}

// Its movie stops where it stands; one being opened or closed meanwhile stands once it is
// there, and the plays that follow leave it so until the user asks for a medium again.
void DeviceMci::videoClosed(const std::shared_ptr<Alias>& a)
{
    a->hidePending = false;
    a->closedByUser = true;
    if (a->open && !a->busy && a->device && a->device->stop() != MediaOutcome::Done)
        qWarning() << "the movie whose window was closed did not stop:" << a->file;
}

void DeviceMci::userAsks(const QString& alias)
{
    if (const std::shared_ptr<Alias> a = m_aliases.value(alias.toLower()))
        a->closedByUser = false;
}

// Before a play or a resume of a medium with a picture: its window shows. A window shown anew,
// or uncovered, has lost the picture the player drew in it meanwhile: the medium stands on it
// until the player has drawn it there again.
void DeviceMci::showVideo(const std::shared_ptr<Alias>& a)
{
    if (!a->handle || !a->video)
        return;
    if (a->video->isHidden() || a->video->covered()) {
        a->device->holdPicture(true);
        // A close or an open under way lets the hold go itself.
        a->video->showBlack([weak = std::weak_ptr<Alias>(a)] {
            if (const std::shared_ptr<Alias> alias = weak.lock(); alias && alias->device && !alias->busy)
                alias->device->holdPicture(false);
        });
    } else {
        a->video->showBlack();
    }
    a->hidePending = false;
}

void DeviceMci::prepareOpen(const QString& alias, const QString& path, std::function<void(QWidget*)> place)
{
    std::shared_ptr<Alias>& slot = m_aliases[alias.toLower()];
    if (!slot)
        slot = std::make_shared<Alias>();
    Alias& a = *slot;
    if (a.device || a.prepared.valid() || path.isEmpty())
        return;
    const quintptr wid = videoWindow(slot, false);
    // The media library reads numbers the C way; set here, before its thread starts.
    std::setlocale(LC_NUMERIC, "C");
    a.preparedFile = path;
    std::function<void()> ready;
    if (place && wid)
        ready = [weak = std::weak_ptr<Alias>(slot), place = std::move(place)] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [weak, place] { showAhead(weak, place); }, Qt::QueuedConnection);
        };
    a.prepared = std::async(std::launch::async, [factory = m_factory, wid, path, ready = std::move(ready)] {
        Alias::Prepared p;
        p.device = factory(wid);
        if (ready)
            p.device->whenPictureReady(ready);
        p.outcome = p.device->open(path);
        return p;
    });
}

// The window of a medium opened ahead, as soon as its picture is set up: shown black where
// `place` puts it, it shows the first picture as the player draws it. Not for a window shown or
// closed meanwhile, nor once the program ends.
void DeviceMci::showAhead(const std::weak_ptr<Alias>& weak, const std::function<void(QWidget*)>& place)
{
    const std::shared_ptr<Alias> a = weak.lock();
    if (!a || !a->video || !a->video->isHidden() || a->closedByUser || a->abandoned || ProgramEnd::ending())
        return;
    place(a->video);
    a->video->showBlack();
    a->shownAhead = true;
}

DeviceMci::Reply DeviceMci::status(Alias& a, const QStringList& words)
{
    const QString item = words.mid(2).join(QLatin1Char(' ')).toLower();
    const MediaStatus s = a.device->status();
    auto ms = [](int64_t v) { return done(QString::number(v)); };
    if (item == QLatin1String("mode")) return done(modeName(s.mode));
    if (item == QLatin1String("media present")) return done(QStringLiteral("true"));
    if (item == QLatin1String("speed")) return done(QString::number(s.speed));
    if (item == QLatin1String("position")) return ms(s.positionMs);
    if (item == QLatin1String("length")) return ms(s.lengthMs);
    if (item == QLatin1String("start position")) return ms(0);
    if (item == QLatin1String("window handle"))
        return a.handle ? done(QString::number(a.handle)) : fail(QStringLiteral("The medium has no picture."));
    if (item == QLatin1String("number of tracks")) return done(QString::number(a.disc ? a.device->trackCount() : 1));
    if (item == QLatin1String("current track")) return done(QString::number(a.disc ? a.device->currentTrack() : 1));
    if (item.startsWith(QLatin1String("position track ")) && words.size() == 5 && isNumber(words[4])) {
        const int64_t start = a.disc ? a.device->trackStartMs(words[4].toInt()) : (words[4] == QLatin1String("1") ? 0 : -1);
        return start < 0 ? fail(QStringLiteral("No such track.")) : ms(start);
    }
    return fail(QStringLiteral("Unknown status item."));
}

DeviceMci::Reply DeviceMci::run(const QString& command)
{
    int quotedAt = -1;
    const QStringList words = splitCommand(command, &quotedAt);
    if (words.isEmpty()) {
        const QString name = brokenQuotedName(command);
        if (!name.isEmpty())
            return fail(QStringLiteral("The file name holds a double quote, which the player cannot be given."), name);
        return fail(QStringLiteral("The command is not understood."));
    }
    const QString verb = words[0].toLower();
    if (verb == QLatin1String("open"))
        return openCommand(words, quotedAt);
    if (quotedAt >= 0 || words.size() < 2)
        return fail(QStringLiteral("The command is not understood."));
    const std::shared_ptr<Alias> held = m_aliases.value(words[1].toLower());
    Alias* a = held.get();
    if (a && a->busy)
        return busy();
    if (!a || !a->open)
        return fail(QStringLiteral("No movie is open."));
    MediaDevice& d = *a->device;
    const QStringList rest = words.mid(2);
    auto lower = [&](int i) { return i < rest.size() ? rest[i].toLower() : QString(); };
    auto outcome = [a](MediaOutcome o) { return o == MediaOutcome::Done ? done() : fail(outcomeText(o), a->file); };

    if (verb == QLatin1String("status"))
        return status(*a, words);
    if (verb == QLatin1String("close")) {
        a->open = false;
        a->handle = 0;
        // The last frame goes from the window at once; the device lets the medium go so that
        // its player never draws a frame of it again. The window stays covered until a medium
        // plays in it: the first picture of one opened meanwhile and closed again unplayed (a
        // movie skipped by quick clicks of Next) is never seen.
        if (a->video)
            a->video->setCovered(true);
        const Reply r = outcome(awaitPlayer(held, [held, device = &d] { return device->close(); }));
        hideUnlessPlayedAgain(held);
        return r;
    }
    if (verb == QLatin1String("play")) {
        if (lower(0) == QLatin1String("from") && rest.size() == 2 && isNumber(rest[1])) {
            const MediaOutcome o = d.seek(rest[1].toLongLong());
            if (o != MediaOutcome::Done) return outcome(o);
        } else if (!(rest.isEmpty() || (rest.size() == 1 && lower(0) == QLatin1String("repeat")))) {
            return fail(QStringLiteral("The command is not understood."));
        }
        // "play from" moves a play on, as it was started; a plain play starts one anew.
        if (lower(0) != QLatin1String("from"))
            a->repeat = lower(0) == QLatin1String("repeat");
        if (a->closedByUser)
            return done();   // it stands, its window closed
        showVideo(held);
        return outcome(d.play(a->repeat));
    }
    if (verb == QLatin1String("pause") && rest.isEmpty()) return outcome(d.pause());
    // Resume carries on the play as it was started, the device's repeat included.
    if (verb == QLatin1String("resume") && rest.isEmpty()) {
        if (a->closedByUser)
            return done();
        showVideo(held);
        return outcome(d.play(a->repeat));
    }
    if (verb == QLatin1String("stop") && rest.isEmpty()) return outcome(d.stop());
    if (verb == QLatin1String("seek") && rest.size() == 2 && lower(0) == QLatin1String("to") && isNumber(rest[1]))
        return outcome(d.seek(rest[1].toLongLong()));
    if (verb == QLatin1String("set")) {
        const QString what = rest.join(QLatin1Char(' ')).toLower();
        if (what == QLatin1String("time format milliseconds")) return done();
        if (lower(0) == QLatin1String("speed") && rest.size() == 2 && isNumber(rest[1]))
            return outcome(d.setSpeed(rest[1].toInt()));
        if (a->disc && (what == QLatin1String("door open") || what == QLatin1String("door closed"))) {
            QStringList args;
            if (what == QLatin1String("door closed")) args << QStringLiteral("-t");
            args << a->drive;
            return Launcher::instance().startExternal(QStringLiteral("eject"), args)
                       ? done() : fail(QStringLiteral("The drive door cannot be moved."));
        }
    }
    if (verb == QLatin1String("setaudio") && rest.size() == 3 && lower(0) == QLatin1String("volume")
        && lower(1) == QLatin1String("to") && isNumber(rest[2]))
        return outcome(d.setVolume(rest[2].toInt() / 10));
    if (verb == QLatin1String("info") && lower(0) == QLatin1String("identity") && a->disc) {
        // The disc's identity: a checksum over its track starts.
        quint32 h = 2166136261u;
        for (int t = 1; t <= d.trackCount(); ++t) {
            const qint64 v = d.trackStartMs(t);
            for (int b = 0; b < 8; ++b) h = (h ^ quint8(v >> (8 * b))) * 16777619u;
        }
        return done(QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper());
    }
    return fail(QStringLiteral("The command is not understood."));
}
