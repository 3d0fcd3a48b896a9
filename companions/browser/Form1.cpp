/*
 * Runs the small browser's window: tool bar pictures, address box, progress bar, page and status
 * line around one BrowserEngine. The constructor builds and wires the widgets, and Form_Load()
 * then shows the window and opens the handed-over address or the start page. Clicks and Enter
 * become engine commands; the engine's signals come back to the browse_ handlers, which ask for
 * the ready state anew and refresh caption, status, bar and address box from it. Typed addresses
 * pass AddressPolicy before the engine gets them, and status and caption text loses logins in
 * setStatus() and setCaption().
 */
#include "platform/ProgramEnd.h"
#include "companions/browser/Form1.h"

#include "companions/browser/AddressPolicy.h"
#include "companions/browser/BrowserEngine.h"
#include "companions/browser/StartPage.h"
#include "platform/AddressDisplay.h"
#include "platform/AddressPrivacy.h"
#include "platform/AppStart.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "platform/Window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>

namespace {

// Handed to ImageButton::showPressed() by the four tool button handlers, so that they all behave
// alike.
const int kPressedMs = 300;

// Runs a handler and drops whatever it throws, because an exception must not travel out of a slot
// into Qt's event loop. The steps after the throwing one are skipped, so a handler can end with
// the caption set and the status still old.
template <typename F>
void guarded(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

// The parent owns the button. Siblings stack in the order they are made, so a picture made later
// covers an earlier one in the same place; the pressed pictures rely on this and start hidden.
ImageButton* picture(QWidget* parent, const char* name, const QString& file, QRect r,
                     bool hidden = false)
{
    auto* b = new ImageButton(parent, QStringLiteral(":/browser/") + file);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setStretch(true);
    if (hidden)
        b->hide();
    return b;
}

// Made twice with different colours and places. The background must stay see-through, or the upper
// caption would blot out the one beneath it; adjustSize() comes after the font is set, as the size
// depends on it.
QLabel* addressCaption(QWidget* parent, const char* name, QColor colour, QPoint at)
{
    auto* l = new QLabel(QStringLiteral("Web Address:"), parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(Fonts::make(QStringLiteral("Tahoma"), 8.25, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(at);
    l->adjustSize();
    return l;
}

}

Form1::Form1(BrowserEngine* engine, QWidget* parent)
    : QWidget(parent, Qt::Window), m_engine(engine)
{
    // The window takes ownership: the engine is deleted with it as a child object, so it must be
    // on the heap and the caller must not delete it.
    m_engine->setParent(this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Web Tarvek Browser "));
    setWindowIcon(QIcon(QStringLiteral(":/browser/navello.svg")));
    // No child exists yet, and Form_Resize() needs several. This is fine because Qt holds back the
    // resize event of a hidden widget until it is shown.
    resize(tw(DesignWidth), tw(DesignHeight));

    // Back to front, as the window stacks them.
    imgbackpicture = picture(this, "imgbackpicture", QStringLiteral("toolbar.svg"),
                             twRect(0, 0, 9660, 720));
    imgPrev = picture(this, "imgPrev", QStringLiteral("back.svg"), twRect(120, 120, 480, 480));
    imgPrev->setToolTip(QStringLiteral("Go Back"));
    // Same rectangle as imgPrev, so the pressed look lands exactly on the button. The separator
    // after it starts at 600, where the button ends (120 + 480); the other tool buttons follow the
    // same pattern.
    Image10 = picture(this, "Image10", QStringLiteral("back_pressed.svg"),
                      twRect(120, 120, 480, 480), true);
    Image23 = picture(this, "Image23", QStringLiteral("separator.svg"), twRect(600, 120, 120, 480));
    imgNext = picture(this, "imgNext", QStringLiteral("forward.svg"), twRect(720, 120, 480, 480));
    imgNext->setToolTip(QStringLiteral("Go Forward"));
    Image20 = picture(this, "Image20", QStringLiteral("forward_pressed.svg"),
                      twRect(720, 120, 480, 480), true);
    Image2 = picture(this, "Image2", QStringLiteral("separator.svg"), twRect(1200, 120, 120, 480));
    imgRef = picture(this, "imgRef", QStringLiteral("refresh.svg"), twRect(1320, 120, 480, 480));
    imgRef->setToolTip(QStringLiteral("Refresh"));
    Image21 = picture(this, "Image21", QStringLiteral("refresh_pressed.svg"),
                      twRect(1320, 120, 480, 480), true);
    Image3 = picture(this, "Image3", QStringLiteral("separator.svg"), twRect(1800, 120, 120, 480));
    imgStop = picture(this, "imgStop", QStringLiteral("stop.svg"), twRect(1920, 120, 480, 480));
    imgStop->setToolTip(QStringLiteral("Stop Browsing"));
    Image17 = picture(this, "Image17", QStringLiteral("stop_pressed.svg"),
                      twRect(1920, 120, 480, 480), true);

    lblAddress = addressCaption(this, "lblAddress", Qt::black, QPoint(tw(2520), tw(50)));
    // Ten units right of and below the black caption and made after it, so the light text lies on
    // top and the black one looks like its edge.
    lblAddy = addressCaption(this, "lblAddy", bgr(0x00E0E0E0), QPoint(tw(2530), tw(60)));
    lblAddy->setToolTip(QStringLiteral("Search This Web Page For Images"));

    // One line: Enter navigates and is consumed.
    url = new QLineEdit(this);
    url->setObjectName(QStringLiteral("url"));
    url->setGeometry(twRect(2520, 240, 6615, 285));
    connect(url, &QLineEdit::returnPressed, this, [this] { url_KeyDown(Qt::Key_Return); });

    bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setGeometry(twRect(2520, 530, 6600, 125));
    // The range matches BrowserEngine::ReadyState, so a state can be set as the value directly:
    // Loading (1) fills a quarter, Complete (4) the whole bar.
    bar->setRange(0, 4);
    bar->setValue(0);
    bar->setTextVisible(false);
    // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter() would
    // miss plain hovering.
    bar->setMouseTracking(true);
    bar->installEventFilter(this);

    imgGo = picture(this, "imgGo", QStringLiteral("go.svg"), twRect(9150, 230, 315, 315));
    imgGo->setToolTip(QStringLiteral("Browse Web Address"));
    imgGO_pressed = picture(this, "imgGO_pressed", QStringLiteral("go_pressed.svg"),
                            twRect(9150, 230, 315, 315), true);
    imgGO_pressed->setToolTip(QStringLiteral("Browse Web Address"));

    browse = m_engine->widget();
    browse->setParent(this);
    browse->setGeometry(twRect(0, 720, 9615, 8040));

    statusbar = new QStatusBar(this);
    statusbar->setObjectName(QStringLiteral("statusbar"));
    statusbar->setSizeGripEnabled(false);
    statusPanel = new QLabel(statusbar);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusbar->addWidget(statusPanel);

    connect(imgPrev, &ImageButton::clicked, this, [this] { guarded([this] { imgPrev_Click(); }); });
    connect(imgNext, &ImageButton::clicked, this, [this] { guarded([this] { imgNext_Click(); }); });
    connect(imgRef, &ImageButton::clicked, this, [this] { guarded([this] { imgRef_Click(); }); });
    connect(imgStop, &ImageButton::clicked, this, [this] { guarded([this] { imgStop_Click(); }); });
    connect(m_engine, &BrowserEngine::beforeNavigate, this,
            [this] { guarded([this] { browse_BeforeNavigate2(); }); });
    connect(m_engine, &BrowserEngine::navigateComplete, this,
            [this] { guarded([this] { browse_NavigateComplete2(); }); });
    connect(m_engine, &BrowserEngine::progressChange, this,
            [this] { guarded([this] { browse_ProgressChange(); }); });
    connect(m_engine, &BrowserEngine::titleChange, this,
            [this] { guarded([this] { browse_TitleChange(); }); });
    // The parameter hides the address box of the same name inside this lambda.
    connect(m_engine, &BrowserEngine::navigateError, this, [this](const QString& url, LoadEnd end, int code) {
        guarded([&] { browse_NavigateError(url, end, code); });
    });

    // Places the status bar, which has no geometry until now, and fits the page to it.
    Form_Resize();
}

Form1::~Form1() = default;

QString Form1::readHandOver()
{
    const QString path = Paths::dataFile(QStringLiteral("prefs.txt"));
    const auto read = TextFiles::readTold(path);
    // The last line is the address: when it was left out (over the line cap), there is none.
    if (!read || read->lastLeftOut || read->lines.isEmpty())
        return {};
    // A login handed over is read once: the file keeps the address without it.
    QStringList kept;
    for (const QString& line : read->lines)
        kept << AddressPolicy::withoutLogin(line);
    // Only a changed and completely read file is written back. After a partial read, writing would
    // lose the lines that were left out or cut.
    if (kept != read->lines && read->leftOut == 0 && !read->cut)
        TextFiles::writeLines(path, kept);
    // Taken from the lines as read, not from the cleaned ones, so a handed-over login still
    // reaches the first navigation.
    return read->lines.last();
}

void Form1::Form_Load()
{
    QString address = readHandOver();
    // An address the browser may not open counts as none.
    if (!AddressPolicy::toUrl(address).isValid())
        address.clear();

    Window::centreFrame(this);
    AppStart::showFirstWindow(this);
    statusPanel->setFixedWidth(tw(9600));
    AddressDisplay::setAddress(url, address);
    // The start page goes straight to the engine, since navigateTo() would put it through the
    // scheme check meant for typed and handed-over addresses.
    if (!address.isEmpty())
        navigateTo(address);
    else
        m_engine->navigate(StartPage::url());
    // Comes after the navigation call, so it replaces any status that handlers wrote during that
    // call.
    setStatus(QStringLiteral("Waiting..."));
}

// Returns false without touching the engine when AddressPolicy refuses the address, so the current
// page stays. True means only that the navigation was asked for, not that the page loaded; a
// failure arrives later through browse_NavigateError().
bool Form1::navigateTo(const QString& address)
{
    const QUrl target = AddressPolicy::toUrl(address);
    if (!target.isValid())
        return false;
    m_engine->navigate(target);
    return true;
}

// The page fills the space between the tool bar and the status bar.
void Form1::Form_Resize()
{
    const int top = tw(720);
    // A larger font makes the status bar as tall as its line needs: the status stays whole.
    const int statusHeight = std::max(tw(StatusHeight), statusbar->minimumSizeHint().height());
    statusbar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // The lower limit keeps the height from going negative in a very low window: with 48 for the
    // tool bar and 20 for the status bar, a height of 500 leaves 432, while 60 would give -8 and
    // becomes 0.
    browse->setGeometry(0, top, width(), std::max(0, height() - top - statusHeight));
    imgbackpicture->resize(width(), imgbackpicture->height());
}

void Form1::url_KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString address = AddressDisplay::address(url);
    // An address the browser will not open is told, by what it would have opened without the
    // user part; the page stays. An empty box names none.
    if (!navigateTo(address) && !address.trimmed().isEmpty())
        AddressDisplay::tellNotValid(AddressPolicy::named(address), this);
}

void Form1::imgPrev_Click()
{
    ImageButton::showPressed(Image10, kPressedMs);
    // An empty location means no page has been held yet, so there is nothing to go back from. The
    // address box and caption are left alone in that case.
    if (locationUrl().isEmpty() || !m_engine->canGoBack()) {
        Beep();
        setStatus(QStringLiteral("Cant Go Back"));
        return;
    }
    m_engine->goBack();
    // This is what the engine reports right after the command. If it still names the old page, the
    // later progress and title events bring the box up to date.
    const QString here = locationUrl();
    AddressDisplay::setAddress(url, here);
    setCaption(AddressDisplay::shown(here));
    setStatus(QStringLiteral("Navigate Back"));
}

void Form1::imgNext_Click()
{
    ImageButton::showPressed(Image20, kPressedMs);
    if (locationUrl().isEmpty() || !m_engine->canGoForward()) {
        Beep();
        setStatus(QStringLiteral("Cant Go Forward"));
        return;
    }
    m_engine->goForward();
    const QString here = locationUrl();
    AddressDisplay::setAddress(url, here);
    setCaption(AddressDisplay::shown(here));
    setStatus(QStringLiteral("Navigate Forward"));
}

void Form1::imgRef_Click()
{
    ImageButton::showPressed(Image21, kPressedMs);
    // With an empty address box nothing is reloaded and the status keeps its text, though the
    // pressed picture has been shown.
    if (url->text().isEmpty())
        return;
    m_engine->refresh();
    setStatus(QStringLiteral("Refresh Page"));
}

void Form1::imgStop_Click()
{
    ImageButton::showPressed(Image17, kPressedMs);
    m_engine->stop();
    // Status and bar are set after stop(), so they have the last word over handlers that run
    // during the call.
    setStatus(QStringLiteral("Operation Halted"));
    setBar(0);
}

void Form1::bar_MouseMove()
{
    setStatus(QString());
}

// Loading names the page by address, as its title may not be known yet; Complete uses the title.
// In the other ready states the caption and status stay as they are.
void Form1::browse_BeforeNavigate2()
{
    if (ready() == BrowserEngine::Loading) {
        setCaption(prefix() + shownUrl());
        setStatus(QStringLiteral("Transferring data from ") + shownUrl() + QStringLiteral(" ..."));
    }
    if (ready() == BrowserEngine::Complete)
        setCaption(prefix() + shownName());
}

void Form1::browse_NavigateComplete2()
{
    if (ready() == BrowserEngine::Loading) {
        setStatus(QStringLiteral("Transferring data from ") + shownUrl() + QStringLiteral(" ..."));
        setCaption(prefix() + shownUrl());
        setBar(ready());
    }
    if (ready() == BrowserEngine::Complete) {
        setCaption(prefix() + shownName());
        setStatus(QStringLiteral("Complete"));
    }
    // Loaded empties the bar here, while Complete leaves it to browse_ProgressChange().
    if (ready() == BrowserEngine::Loaded)
        setBar(0);
}

// The bar follows the ready state first, and Complete then empties it again, so a finished page
// shows 0 and not 4. Interactive moves the bar to 3 and changes nothing else.
void Form1::browse_ProgressChange()
{
    setBar(ready());
    if (ready() == BrowserEngine::Loading) {
        setStatus(QStringLiteral("Transferring data..."));
        setCaption(prefix() + shownUrl());
        AddressDisplay::setAddress(url, locationUrl());
    }
    if (ready() == BrowserEngine::Complete) {
        setBar(0);
        setStatus(QStringLiteral("Complete"));
        setCaption(prefix() + shownName());
        AddressDisplay::setAddress(url, locationUrl());
    }
}

void Form1::browse_TitleChange()
{
    if (ready() == BrowserEngine::Loading) {
        AddressDisplay::setAddress(url, locationUrl());
        // The title stands alone here, without the prefix() that the other handlers put in front,
        // so the caption depends on which event came last.
        setCaption(shownName());
    }
    if (ready() == BrowserEngine::Complete) {
        setCaption(shownName());
        AddressDisplay::setAddress(url, locationUrl());
    }
}

// The engine shows its own page for the failure; the status line says what happened.
void Form1::browse_NavigateError(const QString& url, LoadEnd end, int code)
{
    // Here `url` is the failed address from the signal, not the address box, which this handler
    // leaves unchanged.
    setBar(0);
    setStatus(LoadEnds::failedText(AddressDisplay::shown(url), end, code));
}

QString Form1::statusText() const
{
    return statusPanel->text();
}

// The status line and the title name addresses: never with their user part (the texts come with
// the page's address as one address; whatever else names one loses it too).
void Form1::setStatus(const QString& s)
{
    statusPanel->setText(AddressPrivacy::inText(s));
}

void Form1::setCaption(const QString& s)
{
    setWindowTitle(AddressPrivacy::inText(s));
}

QString Form1::shownUrl() const
{
    return AddressDisplay::shown(locationUrl());
}

// A page without a title of its own is named by its address.
QString Form1::shownName() const
{
    const QString name = locationName();
    // The comparison needs the raw address: an engine that gives the address as the title gives it
    // with any user part, which shownUrl() then leaves out.
    return name == locationUrl() ? shownUrl() : AddressPrivacy::inText(name);
}

void Form1::setBar(int v)
{
    // QProgressBar ignores a value outside its range and would keep the old one; clamped, 7 shows
    // as 4 and -1 as 0.
    bar->setValue(std::clamp(v, bar->minimum(), bar->maximum()));
}

int Form1::ready() const
{
    return m_engine->readyState();
}

QString Form1::locationUrl() const
{
    return m_engine->locationUrl();
}

QString Form1::locationName() const
{
    return m_engine->locationName();
}

void Form1::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Form_Resize();
}

bool Form1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == bar && e->type() == QEvent::MouseMove)
        bar_MouseMove();
    // The move is only observed, not consumed, so the bar still gets it.
    return QWidget::eventFilter(watched, e);
}

void Form1::closeEvent(QCloseEvent* e)
{
    // Accepted before the program is ended, so the close already stands when endProgram() runs.
    e->accept();
    ProgramEnd::endProgram();
}
