#pragma once
// Clicks into a window's slots while a copy waits for a category folder's lock another program
// holds, on a real X display, as a user gives them.
#include "engines/files/PartFile.h"
#include "platform/ExtendedMessageBox.h"
#include "platform/Settings.h"
#include "shared/favorites/FavouritesStore.h"
#include "tests/support/AnsweredDialogs.h"
#include "tests/support/FolderLockHolder.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/HangGuard.h"
#include "tests/support/UserInput.h"
#include "tests/support/XWindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

// The favourites on a memory card (exFAT through FUSE: no rename flag, no links, so a copy is put
// under its folder's lock), set as the favourites folder, while another program keeps the folder
// of category `locked` locked.
class LockedCard {
public:
    LockedCard(const QString& base, int locked)
        : m_card(FuseFolder::Kind::ExFat, base), m_root(m_card.path() + QStringLiteral("/fav")), m_locked(locked)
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
    int locked() const { return m_locked; }
    // Everything in category n's folder, hidden files included.
    QStringList entries(int n) const
    {
        return QDir(category(n)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    }

private:
    FuseFolder m_card;
    QString m_root;
    int m_locked;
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
    // its window for a repaint and clicks `second`. Answers every box that follows.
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

// A click on `lockedSlot`, whose category folder `card` keeps locked, then one on `otherSlot`
// (category `other`) while its copy waits, as a user gives them; checks what the user must meet:
// after the lock's bound "Error Copying Favorite" says the folder is in use, the window painting
// meanwhile and the second click filing nothing during the wait; nothing is left in the locked
// folder; and once the box is answered the second click is carried out, filing `name`. Both
// slots must come to be shown where the pointer reaches them.
inline void expectTheClickDuringALockWaitCarriedOutAfterItsBox(const LockedCard& card, QWidget* lockedSlot,
                                                               QWidget* otherSlot, int other, const QString& name)
{
    for (const QWidget* slot : {lockedSlot, otherSlot})
        ASSERT_TRUE(QTest::qWaitFor([slot] { return TestX::onTopAtItsCentre(slot); }, 60000))
            << slot->objectName().toStdString() << " is not shown where the pointer reaches it";
    const QString locked = card.category(card.locked());
    const LockWaitClicks clicks = LockWaitClicks::run(lockedSlot, otherSlot, card.category(other));
    EXPECT_EQ(clicks.titles, QStringList{"Error Copying Favorite"});
    EXPECT_EQ(clicks.said, QStringLiteral("The file could not be copied to the favorites folder: ") + locked
                               + QLatin1Char('/') + name + QStringLiteral(" cannot be made: the folder ") + locked
                               + QStringLiteral(" is in use by another program"));
    EXPECT_GE(clicks.tookMs, PartFile::kLockWaitMs) << "told before the bound";
    EXPECT_TRUE(clicks.secondClicked) << "no timer ran while the copy waited for the folder's lock";
    EXPECT_TRUE(clicks.painted) << "the window did not paint while the copy waited";
    EXPECT_EQ(clicks.filedMeanwhile, QStringList()) << "a click was taken in the middle of the copy";
    EXPECT_EQ(card.entries(card.locked()), QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.entries(other) == QStringList{name}; }, 60000))
        << "the click made during the wait was lost; category " << other
        << " holds: " << card.entries(other).join(QLatin1Char(' ')).toStdString();
}
