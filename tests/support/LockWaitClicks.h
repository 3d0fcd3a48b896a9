#pragma once
// Clicks into a window's slots while a copy waits for a category folder's lock another program
// holds, on a real X display, as a user gives them.
#include "engines/files/PartFile.h"
#include "platform/ExtendedMessageBox.h"
#include "platform/Settings.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>

// The favourites on a memory card (exFAT through FUSE: no rename flag, no links, so a copy is put
// under its folder's lock), set as the favourites folder, while another program keeps the folder
// of category `locked` locked.
class LockedCard {
public:
    LockedCard(const QString& base, int locked)
        : m_card(FuseFolder::Kind::ExFat, base), m_root(m_card.path() + QStringLiteral("/fav"))
    {
        if (!m_card.mounted())
            return;
        if (!FavouritesStore::setUp(m_root).has_value()) {
            m_why = QStringLiteral("the favourites folder %1 cannot be made").arg(m_root);
            return;
        }
        Settings::set(FavouritesStore::rootKey(), m_root);
        m_holder.emplace(category(locked));
        if (!m_holder->holds())
            m_why = m_holder->whyNot();
    }

    // False where this machine cannot mount the card (the test is skipped; whyNotMounted() says why).
    bool mounted() const { return m_card.mounted(); }
    QString whyNotMounted() const { return m_card.whyNot(); }
    // "" once the folders are made and the other program holds the lock; else what failed.
    QString whyNot() const { return m_why; }
    QString category(int n) const { return m_root + QStringLiteral("/%1").arg(n); }
    // Everything in category n's folder, hidden files included.
    QStringList entries(int n) const
    {
        return QDir(category(n)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    }

private:
    FuseFolder m_card;
    QString m_root;
    std::optional<FolderLockHolder> m_holder;
    QString m_why;
};

// What a click into a locked category's slot, and one into another slot during its wait, gave.
struct LockWaitClicks {
    QStringList titles;          // the boxes shown, each answered with its first button
    QString said;                // the first box's text
    qint64 tookMs = -1;          // from the first click until the first box showed
    bool secondClicked = false;  // the second click was made while the first copy waited
    bool painted = false;        // the window painted while the first copy waited
    QStringList filedMeanwhile;  // the files in `secondFolder` when the first box showed

    // Clicks `first` as a user does (xdotool); once its copy waits for the folder's lock, asks
    // its window for a repaint and clicks `second`. Answers every box that follows. Both slots
    // must be shown where the pointer reaches them.
    static LockWaitClicks run(QWidget* first, QWidget* second, const QString& secondFolder)
    {
        LockWaitClicks r;
        QWidget* window = first->window();
        int paints = 0;
        struct PaintCount final : QObject {
            int* count;
            explicit PaintCount(int* c) : count(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                // Before the box: a box's own opening may repaint the window behind it.
                if (e->type() == QEvent::Paint && !QApplication::activeModalWidget())
                    ++*count;
                return false;
            }
        } paintCount(&paints);
        RefusedFolderLocks::count = 0;
        PartFile::setLockCall(RefusedFolderLocks::flockCounting);
        QTimer whileWaiting;
        whileWaiting.setInterval(20);
        QObject::connect(&whileWaiting, &QTimer::timeout, [&] {
            if (r.secondClicked || RefusedFolderLocks::count.load() == 0 || QApplication::activeModalWidget())
                return;
            window->installEventFilter(&paintCount);
            window->update();
            r.secondClicked = TestX::clickCentre(second);
        });
        whileWaiting.start();
        QElapsedTimer clock;
        // An unbounded wait would hold the click, and the test, for as long as the holder holds.
        std::optional<HangGuard> guard(std::in_place, "a slot's copy waiting for the folder's lock another program holds");
        r.titles = TestX::boxesOf(
            [&] {
                clock.start();
                TestX::clickCentre(first);
            },
            [&](ExtendedMessageBox* box) {
                if (r.tookMs >= 0)
                    return;
                r.tookMs = clock.elapsed();
                r.said = box->text();
                r.painted = paints > 0;
                r.filedMeanwhile = QDir(secondFolder).entryList(QDir::Files);
            });
        guard.reset();
        whileWaiting.stop();
        window->removeEventFilter(&paintCount);
        PartFile::setLockCall(nullptr);
        return r;
    }
};
