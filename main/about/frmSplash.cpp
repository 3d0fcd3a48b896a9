/*
 * Builds and runs one frameless window that stays on top and has two faces: a plain splash, and an
 * About face that adds credits, a legal notice and buttons. instance() builds it on first use,
 * load() places and shows it, and Form_Unload() hides it without destroying it, so the same object
 * can be loaded again; release() deletes it. m_loaded keeps loading and unloading paired, and the
 * KeyTable entries "Splash" and "About" carry the state: the first is 1 while the window is
 * loaded, the second picks the face. Layout is given in twips and converted where Qt wants pixels.
 */
#include "main/about/frmSplash.h"
#include "main/mainwindow/FormParts.h"
#include "main/mainwindow/TwipsGeometry.h"
#include "main/mainwindow/frmSkin2.h"
#include "main/startup/KeyTable.h"

#include "platform/Clock.h"
#include "platform/DesktopOpener.h"
#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "platform/Launcher.h"
#include "platform/Window.h"
#include "shared/OnTop.h"
#include "shared/SuiteInfo.h"
#include "shared/WebLink.h"
#include "shared/mdXpThemeSupport.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>

namespace {

// Owned here: instance() creates it, release() deletes it, and the destructor clears it.
frmSplash* g_instance = nullptr;

// All three channels are 0xC0 (192), so the byte order bgr() deals with makes no difference to
// this one.
constexpr uint32_t kGrey = 0x00C0C0C0;

// The logo: a picture drawn to the box's size inside a single border.
class LogoBox final : public QFrame {
    Q_DISABLE_COPY_MOVE(LogoBox)
public:
    LogoBox(const QString& picture, QWidget* parent) : QFrame(parent), m_svg(picture)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
    }
protected:
    // The base class paints the border first. contentsRect() lies inside that border, so neither
    // the white fill nor the picture can overwrite it. A picture that failed to load leaves a
    // plain white box.
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.fillRect(contentsRect(), Qt::white);
        m_svg.render(&p, contentsRect());
    }
private:
    QSvgRenderer m_svg;
};

// Sets the colours by role because the widgets read different ones: labels and frames use
// WindowText and Window, the text box uses Text and Base. A plain child widget paints its Window
// colour only with autoFillBackground on, which is why the frames switch it on and the labels,
// left without it, show their container.
void setColours(QWidget* w, uint32_t fore, uint32_t back)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, bgr(fore));
    pal.setColor(QPalette::Text, bgr(fore));
    pal.setColor(QPalette::Window, bgr(back));
    pal.setColor(QPalette::Base, bgr(back));
    pal.setColor(QPalette::Button, bgr(back));
    w->setPalette(pal);
}

// A label sized to its text, drawn on its container's surface.
ClickLabel* label(QWidget* parent, const char* name, int left, int top, const QString& text,
                  const QFont& font, uint32_t fore, const QString& tip = QString())
{
    auto* l = new ClickLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    setColours(l, fore, kGrey);
    l->setToolTip(tip);
    // The hint depends on the font, so it is read after setFont(). The size is fixed here once;
    // whoever changes the font later has to size the label again, as fitWithin() does.
    const QSize size = l->sizeHint();
    TwipsGeometry::place(l, left, top, toTwips(size.width()), toTwips(size.height()));
    return l;
}

// The stand-in fonts run wider than the ones the box was drawn with: a label that would
// pass `right` (twips) takes a smaller size of its font.
void fitWithin(QLabel* l, int right)
{
    // Takes half a point off per round until the text fits or the font is down to 6 points. At
    // that floor the width is still cut to `room`, so a very long text is clipped rather than
    // passing `right`. For lblCompanyProduct, at 2400 with a limit of 5700, the room is 3300
    // twips.
    const int room = tw(right - TwipsGeometry::left(l));
    QFont font = l->font();
    while (l->sizeHint().width() > room && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        l->setFont(font);
    }
    TwipsGeometry::setWidth(l, toTwips(qMin(room, l->sizeHint().width())));
    TwipsGeometry::setHeight(l, toTwips(l->sizeHint().height()));
}

QPushButton* button(QWidget* parent, const char* name, int left, int width, const QString& caption,
                    const QString& tip)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(Fonts::make(QStringLiteral("Arial"), 8.25, true));
    b->setToolTip(tip);
    // One row in Frame2: top 1080 plus height 375 ends at 1455, which leaves 120 of the frame's
    // 1575 below. Each button starts 15 twips before its left neighbour ends (240 + 1095 = 1335
    // against 1320), and the last ends at 6615, 240 short of the frame's right edge.
    TwipsGeometry::place(b, left, 1080, width, 375);
    return b;
}

QString productTip() { return QStringLiteral("Open ") + SuiteInfo::helpPlace(); }

} // namespace

// Creates the form without showing it; load() does that. After release() the next call builds a
// new one.
frmSplash& frmSplash::instance()
{
    if (!g_instance)
        g_instance = new frmSplash();
    return *g_instance;
}

bool frmSplash::exists() { return g_instance != nullptr; }

// Deleting a null pointer does nothing, so this may be called when no form exists.
void frmSplash::release()
{
    delete g_instance;
    g_instance = nullptr;
}

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    // Closing this window as the last one open must not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(tw(kWidth), tw(kHeight));
    setColours(this, 0, kGrey);
    setAutoFillBackground(true);

    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    fraMainFrame->setLineWidth(2);
    setColours(fraMainFrame, 0, kGrey);
    fraMainFrame->setAutoFillBackground(true);
    TwipsGeometry::place(fraMainFrame, 0, 0, kWidth, kHeight);
    QWidget* f = fraMainFrame;

    picLogo = new LogoBox(FormParts::artwork(QStringLiteral("about_logo")), f);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    // Disabled, so the logo takes no mouse or key input.
    picLogo->setEnabled(false);
    TwipsGeometry::place(picLogo, 240, 240, 2055, 2265);

    const QFont sylfaen8 = Fonts::make(QStringLiteral("Sylfaen"), 8.25, true);
    const QFont sylfaen12 = Fonts::make(QStringLiteral("Sylfaen"), 12, true);
    lblCompanyProduct = label(f, "lblCompanyProduct", 2400, 240, QStringLiteral("Corvanel Software"),
                              Fonts::make(QStringLiteral("Arial"), 18, true), 0x000000FF);
    lblPresents = label(f, "lblPresents", 5760, 320, QStringLiteral("Presents"),
                        Fonts::make(QStringLiteral("Sylfaen"), 12, true), 0x00FF0000);
    lblProductName = label(f, "lblProductName", 2400, 800, QStringLiteral("Web Picture Tarvek Revize"),
                           Fonts::make(QStringLiteral("Lucida Sans Unicode"), 18, true), 0);
    lblPlatform2 = label(f, "lblPlatform2", 2400, 1200, QStringLiteral("For Windows 98/ME/2000/XP/Vista"),
                         Fonts::make(QStringLiteral("MS Sans Serif"), 9.75, true), 0x00C00000,
                         QStringLiteral("Windows 32bit Software"));
    lblVersion = label(f, "lblVersion", 6240, 1200, QStringLiteral("Version 2.4"),
                       Fonts::make(QStringLiteral("Arial"), 9.75, true), 0x00008000);
    Label7 = label(f, "Label7", 2400, 1800, SuiteInfo::helpCaption(), sylfaen8, 0x00FF0000, productTip());
    // A child hidden explicitly stays hidden when its parent is shown; the others appear with the
    // form. Text1 and Frame2 rely on the same rule. On the About face Text1 covers lblPlatform,
    // and this label, higher up, offers the same link.
    Label7->hide();
    lblRights = label(f, "lblRights", 4750, 1800, QStringLiteral("All Rights Reserved"),
                      Fonts::make(QStringLiteral("Arial"), 8.25), 0x00000080);
    lblPlatform = label(f, "lblPlatform", 4635, 2025, SuiteInfo::helpCaption(), sylfaen12, 0x00C00000,
                        productTip());
    Label6 = label(f, "Label6", 4620, 2280, SuiteInfo::mailAddress(), sylfaen12, 0x00C00000,
                   QStringLiteral("Click To Send E-Mail To Corvanel Software"));
    Label1 = label(f, "Label1", 200, 2520, QStringLiteral("Your pictures, your way."),
                   Fonts::make(QStringLiteral("Arial"), 8.25), 0x000000FF);
    for (ClickLabel* l : {Label7, lblPlatform, Label6})
        l->setCursor(Qt::PointingHandCursor);
    // lblPresents starts at 5760, so this limit keeps 60 twips between the two.
    fitWithin(lblCompanyProduct, 5700);
    fitWithin(lblProductName, kWidth - 120);
    // The legal notice lies over these two in the About face, as the box was drawn.
    fitWithin(lblPlatform, 7095);
    fitWithin(Label6, 7095);

    Line1 = new QFrame(f);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setAutoFillBackground(true);
    setColours(Line1, 0, 0x00000000);
    TwipsGeometry::place(Line1, 2400, 2040, 7080 - 2400, 30);

    // A window of its own: it covers the labels below it.
    Text1 = new QPlainTextEdit(f);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFrameStyle(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 8.25));
    setColours(Text1, 0x00C00000, kGrey);
    Text1->setPlainText(QStringLiteral(
        "Warning: this program is protected by copyright law.\n"
        "Reproduction or distribution of it, or of any part of it,\n"
        "without the authors' permission is not allowed."));
    TwipsGeometry::place(Text1, 2400, 2050, 4695, 735);
    Text1->hide();

    Frame2 = new QFrame(f);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Frame2->setAutoFillBackground(true);
    setColours(Frame2, 0, kGrey);
    TwipsGeometry::place(Frame2, 240, 2760, 6855, 1575);
    Frame2->hide();
    const QFont credits = Fonts::make(QStringLiteral("MS Sans Serif"), 9.75, true);
    // Positions from here on are relative to Frame2: top 120 lies at 2880 in fraMainFrame. As its
    // children, these labels and buttons appear and vanish with the frame.
    lblProgramming = label(Frame2, "lblProgramming", 2040, 120, QStringLiteral("Programming: The Tarvek developers"),
                           credits, 0x000000C0);
    lblGraphics = label(Frame2, "lblGraphics", 2160, 360, QStringLiteral("Graphics: The Tarvek developers"),
                        credits, 0x000000C0);
    lblTesting = label(Frame2, "lblTesting", 1680, 600, QStringLiteral("Consultants and Testing: Tarvek users"),
                       credits, 0x000000C0);
    cmdOk = button(Frame2, "cmdOk", 240, 1095, QStringLiteral("&Close"), QStringLiteral("Close This Window"));
    cmdTarvek = button(Frame2, "cmdTarvek", 1320, 2055, QStringLiteral("Visit &Web Tarvek Help"), productTip());
    cmdWeb = button(Frame2, "cmdWeb", 3360, 2175, QStringLiteral("Visit &Corvanel Software"), productTip());
    Command2 = button(Frame2, "Command2", 5520, 1095, QStringLiteral("&E-Mail"),
                      QStringLiteral("Send E-Mail To ") + SuiteInfo::mailAddress());

    // Wraps a click handler of this form for connect(); every click below goes through it, so
    // connect new handlers the same way.
    auto guarded = [this](void (frmSplash::*fn)()) { return FormParts::guarded(this, fn); };
    connect(cmdOk, &QPushButton::clicked, this, guarded(&frmSplash::cmdOk_Click));
    connect(cmdTarvek, &QPushButton::clicked, this, guarded(&frmSplash::cmdTarvek_Click));
    connect(cmdWeb, &QPushButton::clicked, this, guarded(&frmSplash::cmdWeb_Click));
    connect(Command2, &QPushButton::clicked, this, guarded(&frmSplash::Command2_Click));
    connect(Label7, &ClickLabel::clicked, this, guarded(&frmSplash::Label7_Click));
    connect(lblPlatform, &ClickLabel::clicked, this, guarded(&frmSplash::lblPlatform_Click));
    connect(Label6, &ClickLabel::clicked, this, guarded(&frmSplash::Label6_Click));
}

frmSplash::~frmSplash()
{
    // Covers a form destroyed by other means than release(), so that exists() and instance() do
    // not go on using a dead pointer.
    if (g_instance == this)
        g_instance = nullptr;
}

void frmSplash::load()
{
    // A second call while the form is loaded does nothing: it neither moves the window nor reads
    // "About" again.
    if (!m_loaded)
        Form_Load();
}

void frmSplash::Form_Load()
{
    m_loaded = true;
    KeyTable::write(QStringLiteral("Splash"), QStringLiteral("1"));
    FixThemeSupport(this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centres on the whole screen, using the frame size that placeFrame() passes in. The
        // screen's own origin is added because a screen need not start at 0,0. A 480 by 300 frame
        // on a 1920 by 1080 screen at 0,0 goes to 720,390. Without a primary screen the position
        // is left alone.
        Window::placeFrame(this, [s = screen->geometry()](QSize frame) {
            return QPoint(s.x() + s.width() / 2 - frame.width() / 2, s.y() + s.height() / 2 - frame.height() / 2);
        });
    }

    // The logo fills the room left of the maker's name and above the slogan.
    const int logoTop = TwipsGeometry::top(lblCompanyProduct);
    const int logoLeft = TwipsGeometry::left(Frame2);
    // With the constructor's positions this gives a width of 2400 - 240 - 105 = 2055 and a height
    // of 2520 - 240 - 15 = 2265, and Label1 goes back to 240 + 2265 + 15 = 2520. Each load
    // therefore arrives at the same layout instead of drifting.
    TwipsGeometry::place(picLogo, logoLeft, logoTop, TwipsGeometry::left(lblCompanyProduct) - logoLeft - 105,
                         TwipsGeometry::top(Label1) - logoTop - 15);
    TwipsGeometry::setTop(Label1, logoTop + TwipsGeometry::height(picLogo) + 15);

    // "About" has to be 1 before load() is called to get the About face. Form_Unload() writes it
    // back to 0, so the request holds for one showing.
    KeyTable::loadInt(indAbout, QStringLiteral("About"));
    if (indAbout == 1) {
        Frame2->show();
        Text1->show();
        Label7->show();
        lblPlatform2->show();
    }
    show();
    MakeTopMost(this);
}

void frmSplash::cmdOk_Click()
{
    if (frmSkin2::exists())
        frmSkin2::instance().setEnabled(true);
    // A failed start is only logged; the form closes either way.
    if (!Launcher::instance().start(QStringLiteral("brevant"), {}, Launcher::Show::Minimized))
        qWarning("The splash program could not be started");
    Form_Unload();
}

void frmSplash::Form_Unload()
{
    // Makes a second call harmless, for instance a close event after cmdOk_Click() has already
    // unloaded the form. The flag is cleared before the work below, so a call arriving during the
    // pause also returns here.
    if (!m_loaded)
        return;
    m_loaded = false;
    KeyTable::write(QStringLiteral("Splash"), QStringLiteral("0"));
    KeyTable::write(QStringLiteral("About"), QStringLiteral("0"));
    frmSkin2* main = frmSkin2::exists() ? &frmSkin2::instance() : nullptr;
    // When the main window is meant to stay on top, this form gives up that place first and the
    // main window takes it after a 250 ms pause, all before the form is hidden.
    if (main && main->indOnTop == 1) {
        MakeNotTopMost(this);
        Pause(250);
        MakeTopMost(main);
    }
    hide();
    // Back to the design state: the About face shows again only when asked for.
    Frame2->hide();
    Text1->hide();
    Label7->hide();
    if (main)
        main->setEnabled(true);
}

void frmSplash::closeEvent(QCloseEvent* e)
{
    // Closing only hides the form; the object stays for the next load().
    e->accept();
    Form_Unload();
}

// Shared by four handlers that all open the same address; they differ only in the number handed on
// to WebLink::open(), 154 from cmdWeb and 1 from the rest.
void frmSplash::openProductLink(int errorNumber)
{
    WebLink::open(SuiteInfo::helpAddress(), errorNumber, this);
}

void frmSplash::cmdTarvek_Click() { openProductLink(1); }
void frmSplash::cmdWeb_Click() { openProductLink(154); }
void frmSplash::Label7_Click() { openProductLink(1); }
void frmSplash::lblPlatform_Click() { openProductLink(1); }

// Shared by the e-mail button and Label6. If the address cannot be opened, the message box shows
// it, so the user can still write by other means.
void frmSplash::startMail()
{
    // The address follows the scheme directly: a blank after "mailto:" is no valid address.
    if (DesktopOpener::openAddress(QStringLiteral("mailto:") + SuiteInfo::mailAddress()))
        return;
    MsgBox(QStringLiteral("Outlook E-Mail program not found! You can send information to ")
               + SuiteInfo::mailAddress(),
           Mb::Critical | Mb::OKOnly, QStringLiteral("Program Location Error"), this);
}

void frmSplash::Command2_Click() { startMail(); }
void frmSplash::Label6_Click() { startMail(); }
