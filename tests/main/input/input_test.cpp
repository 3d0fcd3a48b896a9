// Real mouse and keyboard input on the main program's windows: what reaches the handlers.
#include "tests/main/MainFixture.h"

#include "platform/Controls.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// Input through the window, as the window system delivers it: a double click arrives as
// press, release, press, double click, release.
QPoint inWindow(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }
void clickAt(QWidget* w) { QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, inWindow(w, w->rect().center())); }
void doubleClickAt(QWidget* w)
{
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, inWindow(w, w->rect().center()));
}

class InputTest : public MainTest {};

} // namespace

// The address boxes and the category name box select all on every other click; a double
// click counts as one click, as the forms toolkit raises Click once for it.
TEST_F(InputTest, ADoubleClickOnATextBoxIsOneClick)
{
    loadAndGrow();
    frmSkin2& m = f();
    m.show();
    m.mnuWebBrowser_Click();
    clock->advance(1000);
    struct Box {
        const char* name;
        std::function<QLineEdit*()> box;
        std::function<int()> flag;
        std::function<void()> reset;
    };
    const Box mainBoxes[] = {
        {"txtUrl", [&] { return m.txtUrl; }, [&] { return int(m.indURLClicked); }, [&] { m.indURLClicked = 0; }},
        {"txtAddress", [&] { return m.txtAddress; }, [&] { return int(m.indAddressClicked); },
         [&] { m.indAddressClicked = 0; }},
    };
    auto check = [&](const Box& b) {
        SCOPED_TRACE(b.name);
        QLineEdit* e = b.box();
        ASSERT_TRUE(e->isVisible());
        e->setText(QStringLiteral("http://example.org/two words"));
        b.reset();
        clickAt(e);
        EXPECT_EQ(b.flag(), 1);
        EXPECT_EQ(e->selectedText(), e->text());
        clickAt(e);
        EXPECT_EQ(b.flag(), 0);
        doubleClickAt(e);
        EXPECT_EQ(b.flag(), 1);
    };
    for (const Box& b : mainBoxes)
        check(b);

    m.hide();
    frmDownload& d = frmDownload::instance();
    d.Form_Load();
    clock->advance(5000);
    d.txtEnterName->show();
    d.txtEnterName->raise();
    check({"txtEnterName", [&] { return d.txtEnterName; }, [&] { return int(d.indURLClicked); },
           [&] { d.indURLClicked = false; }});
}


// The downloaded list chooses an entry with the left button only: the middle button, like the
// right one, neither moves the selection nor hands a movie to the player.
TEST_F(InputTest, OnlyTheLeftButtonChoosesADownloadedEntry)
{
    loadAndGrow();
    f().hide();
    frmDownload& d = frmDownload::instance();
    d.Form_Load();
    clock->advance(5000);
    const QString dir = TestEnv::makeDir(QStringLiteral("input-list"));
    QStringList movies;
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, 'x'));
        movies << file.fileName();
    }
    for (QListWidget* l : {d.lstDownloaded, d.lstDownloaded2}) {
        const QSignalBlocker block(l);
        l->addItems(movies);
    }
    QListWidget* l = d.lstDownloaded;
    l->setEnabled(true);
    l->show();
    d.Picture1->hide();
    Controls::setListIndex(l, 0);
    launcher.calls.clear();
    // On the row's shown part: a long name (a long temporary folder's) runs past the list's edge.
    const auto press = [l](Qt::MouseButton b, int row) {
        const QRect shown = l->visualItemRect(l->item(row)).intersected(l->viewport()->rect());
        const QPoint p = l->viewport()->mapTo(l->window(), shown.center());
        QTest::mouseClick(l->window()->windowHandle(), b, {}, p);
    };
    press(Qt::MiddleButton, 1);
    press(Qt::BackButton, 2);
    EXPECT_EQ(l->currentRow(), 0);
    EXPECT_TRUE(launcher.calls.isEmpty());
    press(Qt::LeftButton, 2);
    EXPECT_EQ(l->currentRow(), 2);
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0].program, QStringLiteral("cinvor"));
}
