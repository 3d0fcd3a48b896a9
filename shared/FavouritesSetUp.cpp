#include "shared/FavouritesSetUp.h"

#include "platform/Dialogs.h"
#include "platform/InputGate.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/TimerHold.h"
#include "shared/BrowseForFolder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace FavouritesSetUp {

const QString kSetUpTitle = QStringLiteral("Set Up Favorites Folder");
const QString kSelectTitle = QStringLiteral("Select Favorites Folder Location");
const QString kSlotSetUpText = QStringLiteral(
    "Please select a folder to save your sorted favorite pictures. After setup is complete simply click on a "
    "number 1 thru 10 to add a picture to your sorted favorites folder. TIP: Use the numbers to rank or "
    "catagorize your sorted favorite pictures. Click OK then browse for a folder to save your favorites.");
const QString kGeneralSetUpText = QStringLiteral(
    "Please select a folder to save your favorite pictures. After setup is complete simply click the Add To "
    "Favorites button to save the picture to your favorites folder. Click OK then browse for a folder to save "
    "your favorites.");
const QString kSortedNotFound = QStringLiteral(
    "No sorted favorites have been saved yet! Click on a number 1 thru 10 to add a picture to your sorted "
    "favorites folder.");
const QString kNoSortedSaved = QStringLiteral(
    "No sorted favorite pictures have been saved yet. Click on a number 1 thru 10 to add a picture to your "
    "sorted favorites folder. TIP: Use the numbers to rank or catagorize your sorted favorite pictures.");

FavouritesStore currentStore(const QString& root)
{
    QStringList values;
    for (int n = 1; n <= FavouritesStore::kCategories; ++n)
        values << Settings::get(FavouritesStore::categoryKey(n), FavouritesStore::defaultCaption(n));
    return FavouritesStore(root, values);
}

QString storedRoot() { return FavouritesStore::usableRoot(Settings::get(FavouritesStore::rootKey())); }

void setUpDefaultRoot()
{
    if (!storedRoot().isEmpty())
        return;
    const QString root = Paths::defaultFavoritesRoot();
    if (!FavouritesStore::setUp(root))
        qWarning("favourites: cannot make the folders of %s", qPrintable(root));
    Settings::set(FavouritesStore::rootKey(), root);
}

namespace {
// A name is one line: a line break or tab (a tab would start a menu item's shortcut text)
// shows as a blank.
QString oneLine(QString name)
{
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return name;
}
} // namespace

QString menuCaption(const QString& name)
{
    // A lone "&" in a menu text would become a shortcut mark.
    return QStringLiteral("View ") + oneLine(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString slotTip(const FavouritesStore& store, int n, const QString& prefix)
{
    const QString tip = store.isNamed(n) ? prefix + oneLine(store.slot(n).caption)
                                         : prefix + QStringLiteral("Sorted Favorites #%1").arg(n);
    // A tip that looks like markup would be shown formatted: give it as escaped text instead.
    return Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap) : tip;
}

namespace {
// A copy first runs this long while the window waits without serving events: a small copy ends
// within it, and within one frame the window needs no repaint.
constexpr std::chrono::milliseconds kInlineWait{15};
} // namespace

FileResult fileIntoShowing(const FavouritesStore& store, int n, const QString& file, NameClash clash,
                           const std::function<void(const QString&)>& status)
{
    if (!QCoreApplication::instance())
        return store.fileInto(n, file, clash);
    const std::optional<qint64> size = FavouritesStore::regularFileSize(file);
    const bool large = size && *size > FavouritesStore::kLargeCopyBytes;
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{size.value_or(0)};
    const auto show = [&] {
        if (status)
            status(QStringLiteral("Copying %1%").arg(total > 0 ? done * 100 / total : 0));
    };
    // No form timer's handler may run inside the copy: the window stays where its handler is.
    std::optional<TimerHold> hold;
    if (large) {
        hold.emplace();
        show();
    }
    // Any copy may last, a small one too (its folder's lock held by another program): it runs
    // off the window's thread, and the window paints while it waits.
    QEventLoop loop;
    FileResult result;
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        FileResult r = store.fileInto(n, file, clash, [&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !stop.load();
        });
        {
            const std::lock_guard<std::mutex> guard(lock);
            result = std::move(r);
            finished = true;
        }
        ended.notify_all();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    bool endedInline = false;
    if (!large) {
        std::unique_lock<std::mutex> guard(lock);
        endedInline = ended.wait_for(guard, kInlineWait, [&] { return finished; });
    }
    if (!endedInline) {
        if (!hold)
            hold.emplace();
        QTimer ticker;
        if (large) {
            ticker.setInterval(100);
            QObject::connect(&ticker, &QTimer::timeout, &loop, show);
            ticker.start();
        }
        {
            // Input given meanwhile is held and handed on after the copy, also after a box that
            // the caller opens then: left queued in the window system, it would reach that box's
            // loop, which drops a click on the window behind it.
            const InputGate gate;
            loop.exec();
        }
        // A wait that ended before the copy did was ended by the program's quit (a quit signal
        // included), which leaves every event loop: the copy stops after its current piece or
        // gives up its wait for the folder's lock, and leaves nothing behind.
        const std::lock_guard<std::mutex> guard(lock);
        if (!finished)
            stop.store(true);
    }
    worker.join();
    return result;
}

Choice SetUpFavoritesFolder(QWidget* owner, const QString& currentRoot, const std::function<bool()>& stillThere)
{
    QPointer<QWidget> guard(owner);
    const auto there = [&] { return stillThere ? stillThere() : (!owner || guard); };
    if (currentRoot.isEmpty())
        MsgBox(QStringLiteral("Please select a folder to save your favorite pictures. While using the download "
                              "interface simply click on a number 1 thru 10 to add a picture to your favorites "
                              "folder. TIP: Use the numbers to rank or catagorize your sorted favorite pictures. "
                              "Click OK to browse for a folder to save your favorites."),
               Mb::Information, kSetUpTitle, owner);
    else
        MsgBox(QStringLiteral("A favorite pictures folder has been set before. The folder could have been renamed "
                              "or deleted. If pictures have been saved to the favorites folder remember the old "
                              "folder name and/or copy your current favorite pictures to the new folder. You will "
                              "have an opportunity to cancel during the next step."),
               Mb::Exclamation, QStringLiteral("Change Favorites Folder"), owner);
    if (!there())
        return {};
    const QString chosen = BrowseForFolder(owner, kSelectTitle);
    if (chosen.isEmpty() || !there())
        return {};
    const auto change = FavouritesStore::setUp(chosen);
    if (!change) {
        qWarning("favourites: cannot make the folders of %s", qPrintable(chosen));
        return {chosen, false};
    }
    Settings::set(change->key, change->value);
    return {chosen, true};
}

} // namespace FavouritesSetUp
