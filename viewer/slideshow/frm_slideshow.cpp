/*
 * Plays the pictures of a folder: scan_folder builds the sequence, display_pic searches it for a
 * slide to show, and slideDecoded puts that slide on screen and starts decoding the one after it.
 * A slide comes from the decode ahead, from a quick decode inside the search, or from a load by
 * the picture control. m_show holds the position being shown or waited for and m_shown what is on
 * screen, so the two differ while a slide decodes. The timer and a failed decode both move on
 * through nextpic and display_pic. The scan has to come before the first display, as it fills the
 * sequence and m_sizes.
 */
#include "viewer/slideshow/frm_slideshow.h"
#include "viewer/mainwindow/frm_main.h"
#include "viewer/picturewindow/PictureControl.h"
#include "viewer/startup/frm_loading.h"
#include "viewer/startup/mod_globals.h"

#include "engines/show/DelayMachine.h"
#include "engines/show/DownloadedList.h"
#include "shared/HandoverLists.h"
#include "engines/show/FolderScan.h"
#include "platform/Dialogs.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/Paths.h"
#include "platform/PictureLoader.h"
#include "shared/mdXpThemeSupport.h"

#include <QAction>
#include <QProgressBar>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>
#include <QLayout>
#include <QToolBar>

namespace {
// The key names the icon file, is the action's data and its index in m_buttons, and is what
// tlb_control_ButtonClick receives, so a renamed key has to change in all of these places.
struct ToolButton {
    const char* key;
    const char* caption;
    const char* tip;
};

const ToolButton kButtons[] = {
    {"back", "Back", "Previous Picture"},
    {"forward", "Next", "Next Picture"},
    {"play", "Play", "Start Slide Show"},
    {"stop", "Stop", "Stop Slide Show"},
    {"view", "View", "View Current Picture Using IE Browser"},
    {"slower", "Slower", "View Slower Slide Show"},
    {"faster", "Faster", "View Faster Slide Show"},
    {"power", "Power", "View Power Show (1/2 sec. delay time)"},
    {"fullscreen", "Fullscreen", "Start Full Screen Mode"},
};

// Inside an MDI area it is the surrounding QMdiSubWindow that is minimised, not the widget in it,
// so the nearest one up the parent chain decides. Without one the widget's own state counts.
bool minimised(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p)) return sub->isMinimized();
    return w->isMinimized();
}
}

frm_slideshow::frm_slideshow(QWidget* parent) : QWidget(parent), m_ahead(this)
{
    setObjectName(QStringLiteral("frm_slideshow"));
    setWindowTitle(QStringLiteral("<folder name>"));
    setWindowIcon(QIcon(QStringLiteral(":/viewer/slideshow.svg")));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(58, 110, 165));
    setPalette(pal);
    // No resizeEvent comes from this before the window is shown; it would use the tool bar and the
    // picture control, which do not exist yet.
    resize(tw(9000), tw(6000));

    img_image = new PictureControl(this);
    tlb_control = new QToolBar(this);
    tlb_control->setObjectName(QStringLiteral("tlb_control"));
    tlb_control->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlb_control->setIconSize(QSize(16, 16));
    tlb_control->setAutoFillBackground(true);
    for (const ToolButton& b : kButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* a = tlb_control->addAction(QIcon(QStringLiteral(":/viewer/%1.svg").arg(key)), QString::fromLatin1(b.caption));
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setData(key);
        m_buttons.insert(key, a);
        // The lambda keeps its own copy of key, since the loop's string is gone when a button is
        // clicked.
        connect(a, &QAction::triggered, this, [this, key] { tlb_control_ButtonClick(key); });
    }
    // The bar is as high as the form gives it (the favourites bar lies under it): its buttons
    // take all of that height, so their captions show whole under their icons.
    tlb_control->layout()->setContentsMargins(0, 0, 0, 0);
    tlb_control->setGeometry(0, 0, width(), tw(600));
    buildFavoritesBar(this, Host::SlideShow);

    tim_nextpic = new FormTimer(this, DelayMachine::kStartDelay, false);
    connect(tim_nextpic, &FormTimer::timeout, this, &frm_slideshow::tim_nextpic_Timer);
    connect(img_image, &ClickLabel::mousePressed, this,
            [this](Qt::MouseButton b, QPoint p) { img_image_MouseDown(b, QPointF(p)); });
    connect(imgViewImage, &ClickLabel::clicked, this, &frm_slideshow::imgViewImage_Click);
}

void frm_slideshow::Form_Load()
{
    FixThemeSupport(this);
    lblInfo->move(img_image->x(), Image8->y() + Image8->height());
    lblInfo->setText(DelayMachine::delayText(tim_nextpic->interval()));
    lblInfo->show();
    timerFlasher->setEnabled(true);
    subGetSettings();
    timerOperation->setEnabled(true);
}

int frm_slideshow::scan_folder(const QString& sPath)
{
    m_folder = sPath;
    frm_loading* progress = frm_loading::instance();
    FolderScan scan = mod_globals::CountSupportedPictures(sPath);
    // Returns before the sequence is built: m_show and m_sizes stay as they were, though m_folder
    // already names the new folder.
    if (mod_globals::OpenSingleInsteadOfShow(sPath, scan.count))
        return 1;
    progress->pro_progress->setValue(0);
    progress->pro_progress->setMaximum(scan.count);
    progress->setCaption(QStringLiteral("Creating slide show, please wait..."));
    for (int i = 0; i < scan.files; ++i) progress->advance();
    // The order is drawn once, before the sequence takes the names, so stepping back meets the
    // same pictures again.
    if (frm_main::exists() && frm_main::instance()->indRandom)
        FolderScanner::shuffle(scan.entries, FolderScanner::processRandom());
    m_show = ShowSequence(scan.entries);
    m_shown = {};
    m_sizes = QVector<QSizeF>(scan.count);
    m_folderLastIndex = scan.count - 1;
    return scan.count;
}

void frm_slideshow::centre_image()
{
    img_image->setStretch(true);
    const int top = tlb_control->height();
    // A window of 600x400 with a bar 40 high puts the picture at y 40, 360 pixels high.
    img_image->place(QRectF(0, top, width(), height() - top));
}

void frm_slideshow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    tlb_control->setGeometry(0, 0, width(), tw(600));
    const int top = tlb_control->height();
    // The same place as in centre_image, but stretching is left as it is set.
    img_image->place(QRectF(0, top, width(), height() - top));
    Image8->resize(width(), Image8->height());
}

void frm_slideshow::nextpic() { m_show.next(); }

void frm_slideshow::prevpic() { m_show.previous(); }

bool frm_slideshow::FileExists(const QString& sFileName) { return Paths::exists(sFileName); }

void frm_slideshow::enterListMode()
{
    // Set before the list is read, so a missing list is reported once and not at each display.
    indListChecked = true;
    const auto entries = HandoverLists::readSlideList();
    if (!entries) {
        MsgBox(QStringLiteral("Downloaded files playlist cannot be found! The viewer will try to open the downloaded pictures folder."),
               Mb::Exclamation, QStringLiteral("Error Opening Downloaded List"), this);
        // The folder's full sequence is still in m_show, so the show goes on with that.
        indDownloadList = false;
        return;
    }
    // The list show is the folder's show narrowed to the listed pictures, in play order.
    QStringList names;
    // The indexes refer to the folder's sequence, so the names are collected before m_show is
    // replaced.
    for (int i : DownloadedList::listedSlides(m_folder, m_show.names(), *entries)) names << m_show.at(i);
    m_show = ShowSequence(names);
    m_shown = {};
    // display_pic writes here by position in the sequence, so the length has to follow the
    // narrowed show.
    m_sizes = QVector<QSizeF>(names.size());
    m_listActive = true;
}

// Both the display and the decode ahead ask for this size. SlideAhead compares it, so after a
// resize between the two the slide decoded ahead is refused and the picture is decoded again at
// the new size.
QSize frm_slideshow::slideSize() const
{
    // A window shrunk to its tool bar still shows its slides, in a picture a pixel high.
    const int top = tlb_control->height();
    return QSize(qMax(1, width()), qMax(1, height() - top));
}

bool frm_slideshow::display_pic(bool restart)
{
    if (restart) m_show.restart();
    // Comes before the search because it may replace the sequence to be searched.
    if (indDownloadList && !indListChecked) enterListMode();
    const QSize shown = slideSize();
    std::optional<QImage> quick;
    QSize natural;
    bool ahead = false;
    // A slide decoded ahead may arrive inside this display, before the position is set.
    struct Early {
        bool inDisplay = true;
        bool called = false;
        std::optional<SlideAhead::Slide> slide;
    };
    // Shared rather than local, because a callback parked in m_ahead runs after this call has
    // returned and still reads inDisplay.
    const auto early = std::make_shared<Early>();
    // A quick picture is decoded within the search, so a failure moves straight on to the next
    // candidate. A large one is accepted on its header alone and can still fail later, in
    // slideDecoded.
    const auto found = m_show.findShowable([&](const QString& name) {
        const QString path = m_folder + name;
        if (!mod_globals::PathExists(path)) return false;
        if (m_ahead.take(path, shown, [this, path, early](std::optional<SlideAhead::Slide> slide) {
                // Only stored for now: until the search has ended m_show may stand on another
                // slide, and slideDecoded would drop this one as outdated.
                if (early->inDisplay) {
                    early->slide = std::move(slide);
                    early->called = true;
                    return;
                }
                slideDecoded(path, slide ? std::optional<QImage>(slide->image) : std::nullopt,
                             slide ? slide->natural : QSize());
            })) {
            ahead = true;
            return true;
        }
        const Picture::Header h = Picture::probe(path);
        if (h.status != Picture::Status::Ok) {
            qWarning("slide passed over: Error loading picture %s", qPrintable(path));
            return false;
        }
        natural = h.size;
        const Picture::Request request{path, shown, QRect(), Qt::white};
        if (!PictureLoader::quick(h, request)) return true;   // decoded on the decoders' threads
        quick = Picture::decode(request);
        if (!quick) qWarning("slide passed over: Error loading picture %s", qPrintable(path));
        return bool(quick);
    });
    if (!found) {
        // No slide of the show can be shown: stop rather than search for ever.
        showNothingShowable();
        return false;
    }
    const QString path = m_folder + m_show.current();
    const int top = tlb_control->height();
    img_image->place(QRectF(0, top, width(), height() - top));
    // The placed size is kept times 15: an area of 600x360 becomes 9000x5400.
    m_sizes[*found] = img_image->placeF().size() * 15;
    early->inDisplay = false;
    if (quick) {
        slideDecoded(path, quick, natural);
    } else if (ahead) {
        // When the callback has not run yet, nothing is done here; it calls slideDecoded itself
        // when the decode ends.
        if (early->called)
            slideDecoded(path, early->slide ? std::optional<QImage>(early->slide->image) : std::nullopt,
                         early->slide ? early->slide->natural : QSize());
    } else {
        QPointer<frm_slideshow> self(this);
        const Picture::Status status = img_image->load(path, shown, [self, path](bool ok) {
            if (self) self->slideDecoded(path, ok ? std::optional<QImage>(QImage()) : std::nullopt, QSize());
        });
        // A refused load never calls its callback, so the failure is passed on by hand.
        if (status != Picture::Status::Ok) slideDecoded(path, std::nullopt, QSize());
    }
    // True means that a slide was accepted, not that it is on screen: it may still be decoding.
    return true;
}

void frm_slideshow::slideDecoded(const QString& path, const std::optional<QImage>& image, QSize natural)
{
    if (path != m_folder + m_show.current()) return;   // the show has moved on meanwhile
    if (!image) {
        // A slide whose data cannot be decoded is passed over like one that cannot be read;
        // a show of such slides ends once each has been tried.
        qWarning("slide passed over: Error loading picture %s", qPrintable(path));
        // With 3 slides, the first three failures in a row each step on and the fourth ends the
        // show.
        if (++m_failedInRow > m_show.count()) {
            showNothingShowable();
            return;
        }
        nextpic();
        // This can lead back here before it returns, when the next slide fails at once; the count
        // above limits how deep that goes.
        display_pic(false);
        return;
    }
    m_failedInRow = 0;
    if (!image->isNull()) img_image->setDecoded(*image, path, natural);
    // The title names the slide from the moment its picture is on screen, not before.
    m_shown = {m_show.index(), m_show.current()};
    // The index starts at 0, so the first of 12 slides reads "Playing 1 of 12".
    setWindowTitle(QStringLiteral("Playing %1 of %2 - %3").arg(m_shown.index + 1).arg(m_show.count()).arg(m_shown.name));
    // The next slide is decoded while this one is on screen.
    ShowSequence next = m_show;
    // A copy is stepped, so the sequence's own order decides what follows while m_show stays on
    // the present slide.
    next.next();
    // Only the slide that follows is prepared; after a step back, take finds another path and the
    // picture is decoded in the usual way.
    m_ahead.prepare(m_folder + next.current(), slideSize());
}

// Also false when the next slide is quick to decode, since prepare leaves such a picture out, and
// while its decode is still under way.
bool frm_slideshow::nextSlideReady() const
{
    ShowSequence next = m_show;
    next.next();
    return m_ahead.readyFor(m_folder + next.current());
}

void frm_slideshow::showNothingShowable()
{
    // Stopped first, because timers go on firing while a message box is open.
    stop_slideshow();
    MsgBox(QStringLiteral("None of the pictures of this show can be found or opened. The slide show has been stopped."),
           Mb::Information, QStringLiteral("Slide Show Stopped"), this);
}

void frm_slideshow::tim_nextpic_Timer()
{
    // Only this tick is dropped: the timer is not stopped and the position stays, so the show goes
    // on from the same slide once the window is restored.
    if (minimised(this) || (frm_main::exists() && frm_main::instance()->isMinimized())) return;
    nextpic();
    display_pic(false);
}
