// Input held while a wait runs: who takes it during the wait, and when the rest follows.
#include "platform/InputGate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// While a transfer runs, only the stop buttons take input; a click anywhere else waits, in
// order, until the transfer has returned.
TEST(InputGateTest, OnlyTheStopButtonsTakeInputAndTheRestFollowsInOrder)
{
    QWidget window;
    auto* stop = new QPushButton(QStringLiteral("Stop"), &window);
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    auto* third = new QPushButton(QStringLiteral("Third"), &window);
    QStringList clicks;
    for (QPushButton* b : {stop, other, third})
        QObject::connect(b, &QPushButton::clicked, b, [&clicks, b] { clicks << b->text(); });
    {
        const InputGate gate({stop});
        QTest::mouseClick(other, Qt::LeftButton);
        QTest::mouseClick(stop, Qt::LeftButton);
        QTest::mouseClick(third, Qt::LeftButton);
        QTest::keyClick(other, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_EQ(clicks, QStringList{QStringLiteral("Stop")});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, (QStringList{"Stop", "Other", "Third", "Other"}));
}

// Clicks held during a wait whose code then opens a box: none is handled while that box is up,
// nor while a box that a held click's own handler opens is, and each follows, in order, once the
// box before it is answered.
TEST(InputGateTest, HeldInputFollowsTheBoxesThatOpenAfterTheWait)
{
    QWidget window;
    auto* first = new QPushButton(QStringLiteral("First"), &window);
    auto* second = new QPushButton(QStringLiteral("Second"), &window);
    window.show();
    QStringList clicks;
    QStringList duringBoxes;
    // A modal box that looks at the clicks handled so far once its loop runs, then is answered.
    const auto box = [&] {
        QDialog d(&window);
        d.setModal(true);
        QMetaObject::invokeMethod(
            &d, [&] {
                duringBoxes << clicks.join(QLatin1Char(','));
                d.accept();
            },
            Qt::QueuedConnection);
        d.exec();
    };
    QObject::connect(first, &QPushButton::clicked, first, [&] {
        clicks << QStringLiteral("First");
        box();
    });
    QObject::connect(second, &QPushButton::clicked, second, [&] { clicks << QStringLiteral("Second"); });
    {
        const InputGate gate;
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(second, Qt::LeftButton);
    }
    box();   // the box of the code that waited
    EXPECT_EQ(clicks, QStringList());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, (QStringList{"First", "Second"}));
    EXPECT_EQ(duringBoxes, (QStringList{"", "First"}));
}
