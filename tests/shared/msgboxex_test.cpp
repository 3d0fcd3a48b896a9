/*
 * Checks the extended message box at three levels: the request built from the caller's arguments,
 * the box built from a request, and the whole MsgBoxEx() call. With ScriptedDialogs in place the
 * call is recorded and answered without a real box. Otherwise a real modal box opens and blocks
 * the caller, so whenBoxOpens() has to be called first to arrange what ends it. Time-outs run on a
 * virtual clock that the arranged action moves forward.
 */
#include "engines/show/LocalNames.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/SoundPlayer.h"
#include "shared/MsgBoxEx.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The trailing blanks matter: the request and the real check box are both compared with this exact
// text, so a caption trimmed on the way would fail.
const QString kCheck = QStringLiteral("Dont Show Errors         ");

// Runs `act` on the modal extended box once it is open.
void whenBoxOpens(std::function<void(ExtendedMessageBox*)> act)
{
    // The timer fires only when an event loop runs, and the first to run is the modal box's own,
    // so the box is open by then. `act` is copied because this function has returned long before;
    // what `act` itself captures by reference must outlive the MsgBoxEx() call.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<ExtendedMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            // Some other modal widget is closed here, since its loop would otherwise keep the test
            // waiting for good.
            ADD_FAILURE() << "no modal box";
            if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
            return;
        }
        act(box);
    });
}

// A short silent wave below root() under `name`, written by the name's own bytes.
QString makeWave(const QByteArray& name)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    // RIFF numbers are little-endian, while QDataStream writes big-endian by default. The tags go
    // through writeRawData() because << would put a length before the text.
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 rate = 8000, samples = 4000;
    s.writeRawData("RIFF", 4);
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data chunk's
    // header and 8000 of samples, 8036 in all.
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    // PCM, one channel, 16 bits: 2 bytes a sample, so 16000 bytes a second, and the 4000 samples
    // last half a second.
    s << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    data += QByteArray(samples * 2, '\0');
    // The path stays in bytes up to open(), because a name that is not valid UTF-8 could be
    // changed by a trip through QString. LocalNames::decode() then gives the form in which the
    // program passes such a name around.
    const QByteArray path = QFile::encodeName(TestEnv::root()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, data.constData(), size_t(data.size())), ssize_t(data.size()));
    ::close(fd);
    return LocalNames::decode(path);
}

} // namespace

TEST(MsgBoxEx, CallersConfigurationReachesTheDialogsAndTheCheckStateComesBack)
{
    ScriptedDialogs dialogs;
    for (int answer : {Mb::Yes, Mb::No}) {
        dialogs.queueAnswer(answer, true);
        // Starts false in each pass, so true can only come from the queued check state.
        bool checked = false;
        const int r = MsgBoxEx(QStringLiteral("Retry the file?"), 36, QStringLiteral("Download Error"), -1, -1, -1,
                               kCheck, checked, 2, QStringLiteral("&Yes,&No"), QStringLiteral("&Yes,&No"),
                               QPixmap(), QString(), QString());
        EXPECT_EQ(r, answer);
        EXPECT_TRUE(checked);
    }
    const MessageRequest req = dialogs.messages().last();
    EXPECT_EQ(req.text, QStringLiteral("Retry the file?"));
    EXPECT_EQ(req.title, QStringLiteral("Download Error"));
    EXPECT_EQ(req.style, 36);
    // A time-out of -1 becomes 0 in the request, while the position -1, -1 is passed on as it is.
    EXPECT_EQ(req.timeoutMs, 0);
    EXPECT_EQ(req.position, QPoint(-1, -1));
    EXPECT_EQ(req.checkCaption, kCheck);
    EXPECT_EQ(req.timeoutMode, 2);
    EXPECT_EQ(req.oldCaptions, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(req.newCaptions, QStringList({"&Yes", "&No"}));

    // Without a check caption the variable is left alone; time-outs stop at 32 seconds.
    dialogs.queueAnswer(Mb::OK, false);
    // Starts as the opposite of the queued check state, so a write-back would show.
    bool untouched = true;
    EXPECT_EQ(MsgBoxEx(QStringLiteral("x"), 0, QStringLiteral("t"), 40, -1, -1, QString(), untouched, 0, QString(),
                       QString(), QPixmap(), QString(), QString()),
              Mb::OK);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(dialogs.messages().last().timeoutMs, 32000);
    // An empty caption argument gives an empty list, not a list with one empty entry.
    EXPECT_TRUE(dialogs.messages().last().oldCaptions.isEmpty());
}

TEST(MsgBoxEx, TimeOutPressesTheDefaultButton)
{
    ScopedVirtualClock clock;
    bool stillOpen = false;
    whenBoxOpens([&](ExtendedMessageBox* box) {
        // One millisecond short of the 5 seconds the box must still be there; the next one ends
        // it. The result is kept in `stillOpen` and checked after the call has returned.
        clock->advance(4999);
        stillOpen = box->isVisible();
        clock->advance(1);
    });
    // Comes back false: the box starts unticked whatever the variable holds, and a time-out writes
    // the check state back just as a click does.
    bool checked = true;
    // Yes/No with the second button as default: the time-out answers No.
    const int r = MsgBoxEx(QStringLiteral("Continue?"), Mb::YesNo | Mb::Question | Mb::DefaultButton2,
                           QStringLiteral("Time-out"), 5, -1, -1, kCheck, checked, 2, QString(), QString(),
                           QPixmap(), QString(), QString());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(r, Mb::No);
    EXPECT_FALSE(checked);
}

TEST(MsgBoxEx, TickedCheckBoxAndAnswerFromTheRealBox)
{
    whenBoxOpens([](ExtendedMessageBox* box) {
        ASSERT_NE(box->extraCheckBox(), nullptr);
        EXPECT_EQ(box->extraCheckBox()->text(), kCheck);
        EXPECT_FALSE(box->extraCheckBox()->isChecked());
        EXPECT_EQ(box->buttonFor(Mb::Yes)->text(), QStringLiteral("&Yes"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Download Error"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_FALSE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // At the left, below the buttons.
        const QPoint check = box->extraCheckBox()->mapTo(box, QPoint(0, 0));
        // Both positions are mapped to the box, as pos() would be relative to each widget's own
        // parent. The check box has to start below the button's last pixel row, y + height - 1.
        const QPoint yes = box->buttonFor(Mb::Yes)->mapTo(box, QPoint(0, 0));
        EXPECT_GT(check.y(), yes.y() + box->buttonFor(Mb::Yes)->height() - 1);
        EXPECT_LE(check.x(), yes.x());
        EXPECT_LT(check.x(), 30);
        box->extraCheckBox()->setChecked(true);
        // The click ends the modal box, so the tick has to be set before it.
        box->buttonFor(Mb::No)->click();
    });
    bool checked = false;
    const int r = MsgBoxEx(QStringLiteral("Retry?"), 36, QStringLiteral("Download Error"), -1, -1, -1, kCheck,
                           checked, 2, QStringLiteral("&Yes,&No"), QStringLiteral("&Yes,&No"), QPixmap(), QString(),
                           QString());
    EXPECT_EQ(r, Mb::No);
    EXPECT_TRUE(checked);
}

TEST(MsgBoxEx, RenamedCaptionsFollowTheOldList)
{
    struct C { QString newCaps, oldCaps; QString yes, no; };
    // A button's caption is looked up in the old list and replaced by the new entry at the same
    // index. With old "&No" and new "&Go,&Stop,&More", No is found at index 0 and becomes "&Go",
    // while Yes is not listed and keeps its caption.
    const QVector<C> cases = {
        {"&Next", "&Yes,&No", "&Next", "&No"},
        {"", "&Yes,&No", "&Yes", "&No"},
        {"&Go,&Stop", "&Yes,&No", "&Go", "&Stop"},
        {",&Stop", "&Yes,&No", "&Yes", "&Stop"},          // an empty new entry changes nothing
        {"&Go,&Stop,&More", "&No", "&Yes", "&Go"},        // entries beyond the old list are ignored
        {"&Go", "Yes", "&Yes", "&No"},                    // captions as shown, with their "&"
    };
    for (const C& c : cases) {
        const MessageRequest r = msgBoxExRequest(QStringLiteral("p"), Mb::YesNo, QStringLiteral("t"), 0, -1, -1,
                                                 QString(), 0, c.newCaps, c.oldCaps, QPixmap(), QString(), QString());
        // The box is never shown: the captions are already in place after construction.
        ExtendedMessageBox box(r);
        EXPECT_EQ(box.buttonFor(Mb::Yes)->text(), c.yes) << c.newCaps.toStdString();
        EXPECT_EQ(box.buttonFor(Mb::No)->text(), c.no) << c.newCaps.toStdString();
    }
}

TEST(MsgBoxEx, PositionIsClampedToTheScreenAndTopmost)
{
    const QSize screen(1024, 768);
    const QSize box(300, 100);
    // The largest allowed x is 1024 - 300 - 1 = 723 and the largest y is 768 - 100 - 1 = 667; the
    // smallest of either is 1. Each axis is clamped by itself, so a good value on one survives a
    // bad one on the other.
    EXPECT_EQ(ExtendedMessageBox::clampPosition({5000, 10}, box, screen), QPoint(723, 10));
    EXPECT_EQ(ExtendedMessageBox::clampPosition({10, 5000}, box, screen), QPoint(10, 667));
    EXPECT_EQ(ExtendedMessageBox::clampPosition({0, 0}, box, screen), QPoint(1, 1));
    EXPECT_EQ(ExtendedMessageBox::clampPosition({100, 0}, box, screen), QPoint(100, 1));
    EXPECT_EQ(ExtendedMessageBox::clampPosition({-20, 50}, box, screen), QPoint(1, 50));

    QPoint placed;
    QSize size;
    QSize screenSize;
    bool topmost = false;
    // The geometry is read while the box is open, so nothing needs the pointer after the call.
    // frameGeometry() is used because the clamp counts the window frame as part of the box.
    whenBoxOpens([&](ExtendedMessageBox* b) {
        placed = b->frameGeometry().topLeft();
        size = b->frameGeometry().size();
        screenSize = b->screen()->geometry().size();
        topmost = b->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        b->buttonFor(Mb::OK)->click();
    });
    bool unused = false;
    // x = 100000 ends one pixel short of the right edge and y = 0 is raised to 1.
    EXPECT_EQ(MsgBoxEx(QStringLiteral("Placed"), Mb::OKOnly, QStringLiteral("Pos"), 0, 100000, 0, QString(), unused, 0,
                       QString(), QString(), QPixmap(), QString(), QString()),
              Mb::OK);
    EXPECT_TRUE(topmost);
    EXPECT_EQ(placed, QPoint(screenSize.width() - size.width() - 1, 1));
}

TEST(MsgBoxEx, IconCursorPictureAndSound)
{
    QPixmap icon(20, 20);
    icon.fill(Qt::green);
    QImage cursorImage(16, 16, QImage::Format_ARGB32);
    cursorImage.fill(Qt::black);
    const QString cursorFile = TestEnv::root() + QStringLiteral("/cursor.png");
    ASSERT_TRUE(cursorImage.save(cursorFile));
    const MessageRequest r = msgBoxExRequest(QStringLiteral("p"), Mb::OKOnly | Mb::Information, QStringLiteral("t"),
                                             0, -1, -1, QString(), 0, QString(), QString(), icon, cursorFile, QString());
    ExtendedMessageBox box(r);
    EXPECT_EQ(box.iconPixmap().size(), QSize(20, 20));
    ASSERT_NE(box.cursorLabel(), nullptr);
    EXPECT_EQ(box.cursorLabel()->pos(), QPoint(0, 0));
    // A cursor file that does not exist leaves the box without a cursor label instead of an empty
    // one.
    const MessageRequest noCursor = msgBoxExRequest(QStringLiteral("p"), 0, QStringLiteral("t"), 0, -1, -1, QString(),
                                                    0, QString(), QString(), QPixmap(),
                                                    TestEnv::root() + QStringLiteral("/none.ani"), QString());
    EXPECT_EQ(ExtendedMessageBox(noCursor).cursorLabel(), nullptr);

    // The sound starts with the box, on the null audio output, and plays on by itself; its name,
    // which is not UTF-8, is played as named.
    SoundPlayer::setAudioOutput(QStringLiteral("null"));
    // From here on MsgBoxEx() opens no real box, and the beeps are counted.
    ScriptedDialogs dialogs;
    // The byte 0xEF would start a three-byte UTF-8 sequence, which "n" cannot continue. The blanks
    // and both kinds of quotes have to reach the player unchanged as well.
    const QString wave = makeWave("d\xefng it's \"quoted\".wav");
    bool unused = false;
    MsgBoxEx(QStringLiteral("p"), 0, QStringLiteral("t"), 0, -1, -1, QString(), unused, 0, QString(), QString(),
             QPixmap(), QString(), wave);
    ASSERT_TRUE(SoundPlayer::instance().ready());
    QElapsedTimer t;
    t.start();
    QString playing;
    // Waits up to a minute for the player to name a file. The path is stored inside the condition,
    // so the value compared below is the very one that ended the loop.
    while (t.elapsed() < 60000 && (playing = SoundPlayer::instance().currentPath()).isEmpty())
        QThread::msleep(10);
    EXPECT_EQ(playing, wave);
    EXPECT_EQ(dialogs.beeps(), 0);
    // A missing sound: the default sound for a wave, silence for an mp3.
    for (const char* missing : {"/nonexistent/ding.wav", "/nonexistent/ding.mp3"})
        MsgBoxEx(QStringLiteral("p"), 0, QStringLiteral("t"), 0, -1, -1, QString(), unused, 0, QString(), QString(),
                 QPixmap(), QString(), QString::fromLatin1(missing));
    // The one beep is for the wave. All three calls still reached the dialogs, so a missing sound
    // does not keep the message from being shown.
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(dialogs.messages().size(), 3);
}

TEST(MsgBoxEx, TimeOutWithTheCheckBoxFocusedFollowsTheCheckMode)
{
    // Mode 1 tabs from the check box to the next button first, which then answers; mode 2
    // brings the box to the front and the default button answers.
    struct M { int mode; int expected; };
    // The second button, No, is the default. Only mode 1 gives Yes, because the tab from the check
    // box lands on the Yes button.
    for (const M& m : {M{1, Mb::Yes}, M{2, Mb::No}, M{0, Mb::No}}) {
        ScopedVirtualClock clock;
        bool focused = false;
        whenBoxOpens([&](ExtendedMessageBox* box) {
            box->activateWindow();
            box->extraCheckBox()->setFocus();
            // focusWidget() tells which child holds the focus within the box even if the window
            // system has not made the box active, which hasFocus() would require.
            focused = box->focusWidget() == box->extraCheckBox();
            // Exactly the 2 second time-out, so the box is answered inside this call while the
            // check box still has the focus.
            clock->advance(2000);
        });
        bool checked = true;
        const int r = MsgBoxEx(QStringLiteral("Continue?"), Mb::YesNo | Mb::DefaultButton2, QStringLiteral("Mode"), 2,
                               -1, -1, kCheck, checked, m.mode, QString(), QString(), QPixmap(), QString(), QString());
        EXPECT_TRUE(focused);
        EXPECT_EQ(r, m.expected) << "mode " << m.mode;
        EXPECT_FALSE(checked); // focused, not ticked
    }
}

// A box nobody waits for: the call returns with the real box open, other windows still take
// input, and OK closes it and reports the close once.
TEST(MsgBoxEx, BoxNotWaitedForStaysOpenUntilOK)
{
    int closed = 0;
    MsgBoxNoWait(QStringLiteral("A script on this page reported an error."), Mb::OKOnly | Mb::Exclamation,
                 QStringLiteral("Script Error"), [&] { ++closed; });
    // The call hands back no pointer, so the box is looked up among the top-level widgets; the
    // visibility test passes over hidden ones.
    ExtendedMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<ExtendedMessageBox*>(w); b && b->isVisible()) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Script Error"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(closed, 0);
    box->buttonFor(Mb::OK)->click();
    // Carries out deletions put off with deleteLater(), which would otherwise wait for an event
    // loop. `box` must not be used after this, and the count has to be 1 even when the click is
    // followed by the box's deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed, 1);
}
