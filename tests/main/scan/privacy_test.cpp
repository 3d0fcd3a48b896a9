// No window of the main program shows the user name or password of an address, whatever
// characters they hold: the locator's lists and box, the search's address box, label and tips,
// the browser pane's address box, the found-files tree and the caption it sets, the site queue
// and the download window's "From Web Site" box. The addresses themselves stay whole where they
// are data (the lists, the address the boxes give on, the transfer's request).
#include "tests/main/scan/ScanFixture.h"

#include "platform/AddressDisplay.h"
#include "platform/AddressReading.h"
#include "platform/BrowserWindowSource.h"
#include "tests/main/download/Pictures.h"
#include "tests/support/FakeTransfer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

// Everything a window can show as text: its title, the tool tips, labels, buttons and frames,
// the text boxes and every entry of its lists and trees as they are drawn. A hidden list shows
// nothing: the work lists hold the addresses as data.
QStringList shownTexts(const QWidget* window)
{
    QStringList out{window->windowTitle(), window->toolTip()};
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        out << w->toolTip();
        if (const auto* l = qobject_cast<const QLabel*>(w))
            out << l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            out << b->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            out << g->title();
        else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            out << e->text();
        else if (const auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model() && !v->isHidden()) {
            const auto* d = qobject_cast<const QStyledItemDelegate*>(v->itemDelegate());
            std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
                for (int r = 0; r < v->model()->rowCount(parent); ++r) {
                    const QModelIndex i = v->model()->index(r, 0, parent);
                    const QVariant text = i.data(Qt::DisplayRole);
                    out << (d ? d->displayText(text, QLocale()) : text.toString())
                        << i.data(Qt::ToolTipRole).toString();
                    walk(i);
                }
            };
            walk({});
        }
    }
    return out;
}

// The texts of every window of the program that hold `secret`.
QStringList showing(const QString& secret)
{
    QStringList found;
    for (const QWidget* w : QApplication::topLevelWidgets())
        for (const QString& t : shownTexts(w))
            if (t.contains(secret))
                found << w->objectName() + QStringLiteral(": ") + t;
    return found;
}

QString shownEntry(const QListWidget* l, int row)
{
    const auto* d = qobject_cast<const QStyledItemDelegate*>(l->itemDelegate());
    return d ? d->displayText(l->item(row)->text(), QLocale()) : l->item(row)->text();
}

} // namespace

TEST_F(ScanTest, NoWindowShowsTheUserPartOfAnAddress)
{
    const char* userParts[] = {
        "user:pa'SECRET", "user:pa`SECRET", "us\"er:SECRET", "user:pa@SECRET", "us:er:SE:CRET:SECRET",
        "o'ne`il\":pa:SECRET", "user:pa SECRET", "user:pa\tSECRET", "me\\corp:SECRET", "do\\SECRET:pa\\SECRET",
        "me%5Ccorp:SECRET", "u:pa/SE?CR#ET",
    };
    const QString page = QStringLiteral("http://gallery.test/dir/page.html");
    const QString picture = QStringLiteral("http://gallery.test/dir/only.jpg");
    for (const char* userPart : userParts) {
        SCOPED_TRACE(userPart);
        TearDown();
        SetUp();
        const QString user = QString::fromUtf8(userPart) + QLatin1Char('@');
        const QString secretPage = QStringLiteral("http://") + user + page.mid(7);
        const QString secretPicture = QStringLiteral("http://") + user + picture.mid(7);
        ScriptedWindowSource source;
        FakeTransfer transfer;
        transfer.serve(QUrl(secretPicture).toString(), png(Qt::red));

        // The locator finds the page in a browser's address box and hands it to the search.
        source.queue({BrowserWindow{1, QStringLiteral("Page"), QStringLiteral("navello"),
                                    {AddressBox{10, secretPage, true}}}});
        clock->advance(2000);
        ASSERT_EQ(AddressDisplay::address(f().txtUrl), secretPage);
        EXPECT_EQ(f().txtUrl->text(), page);
        ASSERT_EQ(f().lstWindows3->count(), 1);
        EXPECT_EQ(f().lstWindows3->item(0)->text(), secretPage);
        EXPECT_EQ(shownEntry(f().lstWindows3, 0), page);

        EXPECT_EQ(showing(QStringLiteral("SECRET")), QStringList());
        if (AddressReading::readsTwoWays(secretPage)) {
            // Not searched: the box that says so names the page without the login.
            f().mnuSaveJunkGraphics->setChecked(true);
            f().Image1_Click();
            EXPECT_TRUE(web().commands.isEmpty());
            ASSERT_EQ(titles(), QStringList{QStringLiteral("Web Address Error")});
            EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("The web address ") + page));
            continue;
        }
        // The fake view resolves the page's links by QUrl as the address stands, which cannot
        // read a second "@" (the real view's reading is tested against the engine).
        if (!QUrl(secretPage).isValid())
            continue;

        // The search from the box as the locator filled it: the whole address is searched; its
        // tree and the caption a node click sets.
        f().mnuSaveJunkGraphics->setChecked(true);
        f().Image1_Click();
        EXPECT_EQ(web().commands, QStringList{QStringLiteral("navigate ") + secretPage});
        web().setHtml(fixtureHtml(QStringLiteral("one_picture.html")));
        web().completeLoad();
        EXPECT_EQ(found(), QStringList{QUrl(secretPicture).toString(QUrl::FullyEncoded)});
        EXPECT_EQ(f().lblURL->text(), page);
        EXPECT_EQ(f().txtAddress->text(), page);
        EXPECT_EQ(AddressDisplay::address(f().txtAddress), QUrl(secretPage).toString());
        f().trv_NodeClick(f().trv->topLevelItem(0)->child(0));
        EXPECT_TRUE(f().windowTitle().endsWith(picture)) << f().windowTitle().toStdString();
        EXPECT_EQ(showing(QStringLiteral("SECRET")), QStringList());

        // The site queue, then its run in the download window.
        f().cmdQ_Click();
        ASSERT_EQ(f().lstQ->count(), 1);
        EXPECT_EQ(shownEntry(f().lstQ, 0), page);
        set(QStringLiteral("Destination"), f().txtToFolder->text());
        set(QStringLiteral("FirstSize"), QStringLiteral("2"));   // no first-use start picture
        QStringList duringTheFetch;
        QString from, fromTip, fromAddress;
        transfer.during = [&](const TransferRequest&) {
            const frmDownload& d = frmDownload::instance();
            from = d.txtFrom->text();
            fromTip = d.txtFrom->toolTip();
            fromAddress = AddressDisplay::address(d.txtFrom);
            duringTheFetch = showing(QStringLiteral("SECRET"));
        };
        f().imgLoadQ_Click();
        clock->advance(2000);
        ASSERT_EQ(transfer.requests.size(), 1);
        EXPECT_EQ(transfer.requests[0].address.toString(), QUrl(secretPicture).toString());
        EXPECT_EQ(from, picture);
        EXPECT_EQ(fromTip, picture);
        EXPECT_EQ(fromAddress, QUrl(secretPicture).toString(QUrl::FullyEncoded));
        EXPECT_EQ(duringTheFetch, QStringList());
        EXPECT_EQ(showing(QStringLiteral("SECRET")), QStringList());
    }
}

// An address typed or pasted into the Web Address box whose password holds a blank or a tab: the
// box shows it as typed, and no tip or label shows it, from the Search to the page's report.
TEST_F(ScanTest, NoTipOrLabelShowsAPasswordHoldingABlankOrATab)
{
    for (const char* userPart : {"user:pa SECRET", "user:pa\tSECRET"}) {
        SCOPED_TRACE(userPart);
        TearDown();
        SetUp();
        const QString typed = QStringLiteral("http://") + QString::fromLatin1(userPart)
                              + QStringLiteral("@gallery.test/dir/page.html");
        f().show();
        f().txtUrl->clear();
        f().txtUrl->setFocus();
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(f().txtUrl, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(f().txtUrl->text(), typed);
        f().mnuSaveJunkGraphics->setChecked(true);
        QTest::mouseClick(f().Image1, Qt::LeftButton);
        ASSERT_EQ(web().commands, QStringList{QStringLiteral("navigate ") + typed});
        // Only the box the user typed into shows what was typed.
        const auto shownElsewhere = [&] {
            QStringList found = showing(QStringLiteral("SECRET"));
            if (f().txtUrl->text() == typed)
                found.removeOne(f().objectName() + QStringLiteral(": ") + typed);
            return found;
        };
        EXPECT_EQ(shownElsewhere(), QStringList());
        EXPECT_EQ(f().txtAddress->text(), QStringLiteral("http://gallery.test/dir/page.html"));
        EXPECT_EQ(f().txtAddress->toolTip(), QStringLiteral("http://gallery.test/dir/page.html"));

        web().setHtml(fixtureHtml(QStringLiteral("one_picture.html")));
        web().completeLoad();
        EXPECT_EQ(shownElsewhere(), QStringList());
        EXPECT_EQ(f().lblURL->toolTip(), QStringLiteral("http://gallery.test/dir/page.html"));
    }
}
