#pragma once
// A box that comes while a picker its program waits for is up, as the desktop's opener fails a
// while after the program started it, and a user's clicks around the two on a display with a
// window manager: into the program's window beside the picker, into the picker, and on the box's
// OK.
#include "platform/Dialogs.h"
#include "platform/ExtendedMessageBox.h"
#include "tests/support/StackingWatch.h"
#include "tests/support/StandInOpener.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserInput.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XWindows.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace TestX {

// The desktop's opener, first on PATH while this lives: it starts, waits until fail() is called,
// and then fails as xdg-open does where it finds no handler for a folder.
class HeldFailingOpener {
public:
    HeldFailingOpener()
        : m_go(TestEnv::makeDir(QStringLiteral("held-opener")) + QStringLiteral("/go")),
          m_opener("while [ ! -e '" + QFile::encodeName(m_go) +
                   "' ]; do sleep 0.05; done\necho 'xdg-open: no method available for opening' >&2\nexit 3")
    {
    }
    ~HeldFailingOpener() { fail(); }
    HeldFailingOpener(const HeldFailingOpener&) = delete;
    HeldFailingOpener& operator=(const HeldFailingOpener&) = delete;
    void fail() const { QFile(m_go).open(QIODevice::WriteOnly); }

private:
    QString m_go;
    StandInOpener m_opener;
};

// A root position where the display shows the top-level window `w` itself, none covering it:
// over the label of `w` named first in `labels` that shows (where `w` has any), else a point of
// its inside. None where nothing of it shows.
inline std::optional<QPoint> shownPointOf(const QWidget* w, const QStringList& labels = {})
{
    for (const QString& name : labels)
        if (const auto* label = w->findChild<QLabel*>(name); label && label->isVisible() && onTopAtItsCentre(label))
            return centreOnRoot(label);
    const QRect inside = rectOnRoot(w);
    constexpr int kStep = 16;
    for (int y = inside.top() + kStep / 2; y < inside.bottom(); y += kStep)
        for (int x = inside.left() + kStep / 2; x < inside.right(); x += kStep)
            if (frameOf(windowAt({x, y})) == frameOf(w))
                return QPoint(x, y);
    return std::nullopt;
}

// The picker's labels, where a click changes nothing.
inline const QStringList kPickerLabels{QStringLiteral("lookInLabel"), QStringLiteral("fileNameLabel"),
                                       QStringLiteral("fileTypeLabel")};

// Moves the frame of `picker` off `main` as a user does, by its title bar, to the side of the
// screen away from `main`.
inline bool movePickerAside(const QWidget* picker, const QWidget* main)
{
    const QRect screen = workArea();
    const QRect frame = frameRect(xid(picker));
    const QRect under = frameRect(xid(main));
    const int x = under.center().x() < screen.center().x() ? screen.right() - frame.width() : screen.left();
    const int y = under.center().y() < screen.center().y() ? screen.bottom() - frame.height() : screen.top();
    const QPoint by = QPoint(x, y) - frame.topLeft();
    return dragTitleBar(frame, by) &&
           QTest::qWaitFor([&] { return frameRect(xid(picker)).topLeft() != frame.topLeft(); }, 60000);
}

// The box `shown` over `picker`: it opens above the picker, and stays above the picker and `main`
// at every moment while the user clicks into `main` beside the picker and into the picker, in
// turn; then one click on its OK answers it. Empty when all was so; else what was not.
inline QString clickAroundTheBox(QWidget* main, QFileDialog* picker, ExtendedMessageBox* shown)
{
    constexpr int kHangMs = 60000;
    const QPointer<ExtendedMessageBox> box(shown);
    QPushButton* ok = box->buttonFor(Mb::OK);
    const auto above = [&] {
        return stackedAbove(box, picker) && stackedAbove(box, main) && onTopAtItsCentre(ok);
    };
    // Once the window manager has had what the program told it of the box, its own rules stack the
    // box above the picker.
    if (!settledWithWindowManager(box) || !above())
        return QStringLiteral("the box did not open above the picker");
    StackingWatch watch(xid(box), {{xid(picker), QStringLiteral("the picker")},
                                   {xid(main), QStringLiteral("the program's window")}});
    const struct { const char* step; QWidget* into; QStringList labels; } clicks[] = {
        {"a click into the program's window beside the picker", main, {}},
        {"a click into the picker", picker, kPickerLabels},
    };
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& c : clicks) {
            const std::optional<QPoint> at = shownPointOf(c.into, c.labels);
            if (!at)
                return QStringLiteral("nothing shows to give ") + QLatin1String(c.step);
            if (!clickAt(*at))
                return QStringLiteral("no ") + QLatin1String(c.step);
            // The window manager may restack a moment after it takes a click; a window over the box
            // for a moment is told at once.
            static_cast<void>(QTest::qWaitFor([&] { return above() || !watch.firstWrongOrder().isEmpty(); }, kHangMs));
            if (const QString wrong = watch.firstWrongOrder(); !wrong.isEmpty())
                return QStringLiteral("after %1 the window manager stacked, bottom to top: %2").arg(QLatin1String(c.step), wrong);
            if (!above())
                return QStringLiteral("the box is not above the picker after ") + QLatin1String(c.step);
        }
    }
    if (const QString why = clickTakenAtOnce(ok, [&] { return !box || !box->isVisible(); }); !why.isEmpty())
        return QStringLiteral("a click on the box's OK did not answer it: ") + why;
    return {};
}

// Starts the opening that `open` asks for with `opener`, then opens the picker with `pick` (which
// returns once the picker closes). Once the display shows the picker (moved aside by the user where
// it leaves nothing of `main` to click), the opener fails: its box, titled `title`, opens over the
// picker, and the user clicks around both as clickAroundTheBox says; then the picker is cancelled.
// Empty when all went as a user expects; else what did not.
inline QString boxOverPickerAfterClicks(QWidget* main, const HeldFailingOpener& opener, const std::function<void()>& open,
                                        const std::function<void()>& pick, const QString& title)
{
    constexpr int kHangMs = 60000;
    QString seen = QStringLiteral("the picker never showed");
    bool failed = false;
    bool picked = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!picker || !viewable(picker))
            return;
        if (!failed) {
            // As a user would, the picker is moved aside first where it leaves nothing of the
            // program's window to click.
            look.stop();
            failed = true;
            if (!shownPointOf(main) && !movePickerAside(picker, main)) {
                seen = QStringLiteral("the picker could not be moved aside");
                picker->reject();
                return;
            }
            seen = QStringLiteral("the box never showed");
            opener.fail();
            look.start();
            return;
        }
        ExtendedMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<ExtendedMessageBox*>(w); m && m->windowTitle() == title && viewable(m))
                box = m;
        if (!box)
            return;
        look.stop();
        const QPointer<ExtendedMessageBox> guarded(box);
        seen = clickAroundTheBox(main, picker, box);
        if (guarded && guarded->isVisible())
            guarded->buttonFor(Mb::OK)->click();
        picker->reject();
    });
    open();
    look.start();
    QTimer::singleShot(0, [&] {
        pick();
        picked = true;
    });
    if (!QTest::qWaitFor([&] { return picked; }, kHangMs) && seen.isEmpty())
        seen = QStringLiteral("the picker did not close");
    return seen;
}

} // namespace TestX
