// Real mouse and keyboard input on the main program's windows: what reaches the handlers.
#include "tests/main/MainFixture.h"

#include <QLineEdit>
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
