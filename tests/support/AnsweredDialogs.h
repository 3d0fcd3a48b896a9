#pragma once
// The dialogs a step of the program under test opens, each answered as a user answers it once the
// test's display shows it.
#include "platform/ExtendedMessageBox.h"
#include "tests/support/XWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace TestX {

// Runs `start` and answers every dialog of the kind `Dialog` it shows (a message box with its
// first button, any other dialog as its close button would) once the display shows it; `look`
// sees each first. Returns the dialogs' titles. Waits for them with a hang guard of a minute,
// never a time limit: a dialog the display has not shown a minute after it was opened is
// answered unseen (it would hold `start` for good), and its title says so.
template <class Dialog>
QStringList dialogsOf(const std::function<void()>& start, const std::function<void(Dialog*)>& look)
{
    constexpr qint64 kHangMs = 60000;
    QStringList titles;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(w);
            if (!dialog || !dialog->isVisible() || dialog->property("seen").toBool())
                continue;
            if (!dialog->property("opened").isValid())
                dialog->setProperty("opened", clock.elapsed());
            const bool shown = viewable(dialog);
            if (!shown && clock.elapsed() - dialog->property("opened").toLongLong() < kHangMs)
                continue;
            dialog->setProperty("seen", true);
            if (shown) {
                titles << dialog->windowTitle();
                look(dialog);
            } else {
                titles << dialog->windowTitle() + QStringLiteral(" [not shown by the display within a minute]");
            }
            QAbstractButton* answer = nullptr;
            if constexpr (std::is_base_of_v<QMessageBox, Dialog>)
                answer = dialog->buttons().value(0);
            if (answer)
                answer->click();
            else
                dialog->close();
        }
    });
    poll.start();
    QTimer::singleShot(0, [&] {
        start();
        done = true;
    });
    // Past the bounds the caller's checks of the titles tell what was missing.
    static_cast<void>(QTest::qWaitFor([&] { return done; }, kHangMs));
    // A dialog that opens after `start` has returned.
    static_cast<void>(QTest::qWaitFor([&] { return !titles.isEmpty() && !QApplication::activeModalWidget(); }, kHangMs));
    return titles;
}

inline QStringList boxesOf(const std::function<void()>& start, const std::function<void(ExtendedMessageBox*)>& look)
{
    return dialogsOf<ExtendedMessageBox>(start, look);
}

} // namespace TestX
