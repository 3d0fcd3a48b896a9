// The browser pane's navigation buttons, address box and outside-browser button, and
// where every browser, locator and queue handler of the main window is connected.
#include "main/mainwindow/frmSkin2.h"
#include "main/browser/EventHook.h"
#include "main/browser/frmIEspy.h"
#include "main/mainwindow/FormParts.h"

#include "platform/AddressDisplay.h"
#include "platform/BrowserView.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/WebOpener.h"
#include "shared/ScriptErrorHook.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <functional>

namespace {

// A search under way: the buttons and the address box do nothing more.
bool searching(const frmSkin2& f) { return Controls::isShown(f.lblSearching); }

void copyLocation(frmSkin2& f)
{
    const QString location = f.web->address();
    if (location.isEmpty())
        return;
    f.lblURL->setText(AddressDisplay::shown(location));
    AddressDisplay::setAddress(f.txtAddress, location);
    f.lblURL->setToolTip(f.lblURL->text());
    f.txtAddress->setToolTip(f.lblURL->toolTip());
}

// One navigation button: pressed look, the busy rule, the command, the size check and, for
// back and forward, the location copy (again once the engine has committed to the page they lead
// to: stepReached). While a result is on show, the page a step leads to is awaited by nobody.
void navigationButton(frmSkin2& f, QWidget* twin, void (BrowserView::*command)(), bool copy)
{
    ImageButton::showPressed(twin, 300);
    if (searching(f))
        return;
    (f.web->*command)();
    if (command != &BrowserView::stop && Controls::isShown(f.imgNew))
        f.web->leave();
    f.subCheckWebSize();
    if (copy)
        copyLocation(f);
}

void goToAddress(frmSkin2& f)
{
    // The address the program put in the box goes whole, user part included, while the box
    // still shows it; what the user typed goes as typed.
    const QString typed = AddressDisplay::address(f.txtAddress);
    if (searching(f) || typed.isEmpty() || typed == QLatin1String("http://"))
        return;
    // No plain web address (another scheme's behind the "http://"): told, and nothing is sent.
    const std::optional<QString> page = AddressDisplay::webPage(typed, &f);
    if (!page)
        return;
    const QString& address = *page;
    if (address != typed)
        AddressDisplay::rewrite(f.txtAddress, address);
    f.web->navigate(address);
    if (Controls::isShown(f.imgNew))
        f.imgNew_Click();
    frmIEspy::instance().indTimer1 = false;
    f.imgGreenOn3->hide();
    f.mnuIEProcessor->setChecked(false);
    AddressDisplay::setAddress(f.txtUrl, address);
}

} // namespace

void frmSkin2::Image11_Click() { navigationButton(*this, Image10, &BrowserView::back, true); }
void frmSkin2::Image16_Click() { navigationButton(*this, Image20, &BrowserView::forward, true); }
void frmSkin2::imgRefresh_Click() { navigationButton(*this, Image21, &BrowserView::refresh, false); }
void frmSkin2::Image12_Click() { navigationButton(*this, Image17, &BrowserView::stop, false); }

void frmSkin2::imgGo_Click()
{
    ImageButton::showPressed(imgGO_pressed, 300);
    goToAddress(*this);
}

void frmSkin2::txtAddress_KeyPress(int16_t KeyAscii)
{
    if (KeyAscii == 13)
        goToAddress(*this);
}

void frmSkin2::txtAddress_Click()
{
    if (searching(*this))
        return;
    if (indAddressClicked == 0) {
        txtAddress->setSelection(0, int(txtAddress->text().size()));
        indAddressClicked = 1;
    } else {
        indAddressClicked = 0;
    }
    txtAddress->setFocus();
}

void frmSkin2::txtAddress_Change() { txtAddress->setToolTip(AddressDisplay::shown(txtAddress->text())); }

void frmSkin2::imgIE_Click()
{
    ImageButton::showPressed(imgIE_pressed, 300);
    const QString address = AddressDisplay::address(txtAddress);
    if (address.isEmpty()) {
        Beep();
        return;
    }
    // The address goes to the browser as one argument, and only as a plain web address.
    const std::optional<QString> page = AddressDisplay::webPage(address, this);
    if (!page)
        return;
    WebOpener::openOrTell(*page, {QStringLiteral("The internet browser program is not installed, corrupt or not in the "
                                                 "correct location!"),
                                  QStringLiteral("Browser Search Error 121"), Mb::Critical | Mb::OKOnly, this});
}

void frmSkin2::lblError_Click()
{
    lblError->hide();
    lblErrorText->hide();
}

void frmSkin2::connectBrowserHandlers()
{
    auto guarded = [this](void (frmSkin2::*fn)()) { return FormParts::guarded(this, fn); };
    auto click = [this, guarded](ClickLabel* c, void (frmSkin2::*fn)()) {
        connect(c, &ClickLabel::clicked, this, guarded(fn));
    };
    auto command = [this, guarded](QAction* a, void (frmSkin2::*fn)()) {
        FormParts::onCommand(a, this, guarded(fn));
    };
    auto mouseDown = [this, guarded](QListWidget* l, void (frmSkin2::*fn)(Qt::MouseButton),
                                     void (frmSkin2::*click)()) {
        // Installed first, so it sees a press after the MouseDown handler has run.
        Controls::clickLikeAListBox(l, guarded(click));
        EventHook::on(l->viewport(), QEvent::MouseButtonPress, [this, fn](QEvent* e) {
            (this->*fn)(static_cast<QMouseEvent*>(e)->button());
        });
    };

    // Locator switches.
    click(Label11, &frmSkin2::Label11_Click);
    command(mnuIE, &frmSkin2::mnuIE_Click);
    command(mnuIEProcessor, &frmSkin2::mnuIEProcessor_Click);
    command(mnuIELPDisable, &frmSkin2::mnuIELPDisable_Click);

    // Browser pane.
    click(Image11, &frmSkin2::Image11_Click);
    click(Image16, &frmSkin2::Image16_Click);
    click(imgRefresh, &frmSkin2::imgRefresh_Click);
    click(Image12, &frmSkin2::Image12_Click);
    click(imgGo, &frmSkin2::imgGo_Click);
    click(imgIE, &frmSkin2::imgIE_Click);
    click(lblError, &frmSkin2::lblError_Click);
    connect(web, &BrowserView::stepReached, this, [this] { copyLocation(*this); });
    Controls::onChange(txtAddress, this, guarded(&frmSkin2::txtAddress_Change));
    FormParts::onKeyPress(txtAddress, [this](int16_t& key) { txtAddress_KeyPress(key); });
    FormParts::onClick(txtAddress, guarded(&frmSkin2::txtAddress_Click));

    // Located-sites pane.
    click(imgDownButton, &frmSkin2::imgDownButton_Click);
    click(imgClear2, &frmSkin2::imgClear2_Click);
    command(mnuClose, &frmSkin2::mnuClose_Click);
    command(mnuOpenWebSites, &frmSkin2::mnuOpenWebSites_Click);
    command(mnuClear, &frmSkin2::mnuClear_Click);
    Controls::onChange(lstWindows3, this, guarded(&frmSkin2::lstWindows3_Click));
    connect(lstWindows3, &QListWidget::itemDoubleClicked, this, [this] { lstWindows3_DblClick(); });
    mouseDown(lstWindows3, &frmSkin2::lstWindows3_MouseDown, &frmSkin2::lstWindows3_Click);

    // Site queue.
    click(cmdQ, &frmSkin2::cmdQ_Click);
    click(imgLoadQ, &frmSkin2::imgLoadQ_Click);
    click(imgLoadQ_Pressed, &frmSkin2::imgLoadQ_Pressed_Click);
    click(imgQ_disabled, &frmSkin2::imgQ_disabled_Click);
    click(imgClear, &frmSkin2::imgClear_Click);
    click(imgRemove, &frmSkin2::imgRemove_Click);
    for (QAction* a : {mnuAddQueList, mnuAddQue2, mnuAddQue3})
        command(a, &frmSkin2::mnuAddQueList_Click);
    for (QAction* a : {mnuTarvekQue, mnuTarvekQ})
        command(a, &frmSkin2::imgLoadQ_Click);
    command(mnuClear2, &frmSkin2::imgClear_Click);
    command(mnuRemove2, &frmSkin2::imgRemove_Click);
    command(mnuUp, &frmSkin2::mnuUp_Click);
    command(mnuDown, &frmSkin2::mnuDown_Click);
    Controls::onChange(lstQ, this, guarded(&frmSkin2::lstQ_Click));
    mouseDown(lstQ, &frmSkin2::lstQ_MouseDown, &frmSkin2::lstQ_Click);
    // A Ctrl+click deselects the chosen site: then no site is current either, so no command
    // acts on an entry that shows as not chosen.
    connect(lstQ, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* current = lstQ->currentItem();
        if (current && !current->isSelected()) {
            const QSignalBlocker quiet(lstQ);
            lstQ->setCurrentRow(-1);
        }
    });
}
