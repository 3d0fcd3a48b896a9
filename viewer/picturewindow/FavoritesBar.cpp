/*
 * Builds and runs the strip of favourites controls that the picture window and the slide show
 * share. buildFavoritesBar makes the controls back to front on the host's form, takes their
 * positions from Place or twRect, wires clicks and timers, then sets the form's minimum size and
 * the list of controls that lblShrink_Click hides and shows. It has to run before the other
 * methods, which use the pointers it fills in. showStatus puts up a text and timerOperation_Timer
 * takes it down, while a StatusInView filter moves the label as the surrounding area scrolls.
 */
#include "viewer/picturewindow/FavoritesBar.h"
#include "shared/LaunchMessages.h"

#include "platform/Controls.h"
#include "platform/FormTimer.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace {
// A place in each window: the picture window's bar runs along the top, the slide show's
// under its tool bar.
struct Place {
    // Two positions share one size, so a control placed this way is as large in one window as in
    // the other. Place{1920, 0, 1920, 620, 240, 240} stands at 1920, 0 in the picture window and
    // at 1920, 620 in the slide show.
    int left, top, slideLeft, slideTop, width, height;
    QRect rect(FavoritesBar::Host h) const
    {
        return h == FavoritesBar::Host::PictureWindow ? twRect(left, top, width, height)
                                                      : twRect(slideLeft, slideTop, width, height);
    }
};

QString art(const char* name) { return QStringLiteral(":/viewer/%1.svg").arg(QLatin1String(name)); }

const char* kBlue = "color: rgb(0, 0, 192); background: transparent; border: 1px solid black;";

// The form becomes the parent, so it deletes the label and stacks it above the children made
// before it. The same holds for button, shape and panelText, which is why the order of the calls
// in buildFavoritesBar decides what covers what.
ClickLabel* textLabel(QWidget* form, const QString& text, const QRect& r, const QFont& font, const char* style)
{
    auto* l = new ClickLabel(text, form);
    l->setGeometry(r);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QString::fromLatin1(style));
    return l;
}

ImageButton* button(QWidget* form, const char* name, const char* picture, const QRect& r, const QString& tip,
                    bool hidden)
{
    auto* b = new ImageButton(form, art(picture));
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setToolTip(tip);
    if (hidden) b->hide();
    return b;
}

QWidget* shape(QWidget* form, const QRect& r, const QColor& fill, bool circle)
{
    auto* s = new QWidget(form);
    s->setGeometry(r);
    s->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black; border-radius: %2px;")
                         .arg(fill.name())
                         .arg(circle ? r.width() / 2 : 2));
    s->hide();
    return s;
}

// The part of `w` that its containers show: where the window's area is scrolled, less than all.
QRect shownPart(const QWidget* w)
{
    // Each container's rectangle is mapped into the coordinates of w and cut with what is left so
    // far. If w stands at x = -100 in a container 400 wide, that container shows x = 100 to 499 of
    // w. The walk ends after the window itself, whose own parent, if it has one, does not clip it.
    QRect shown = w->rect();
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        shown &= QRect(w->mapFrom(a, QPoint(0, 0)), a->size());
        if (a->isWindow())
            break;
    }
    return shown;
}

// Keeps a status line whole in the part of its window that shows. The line has its own place
// (where the window puts it, under the start of the bar); where the window's area is scrolled so
// that this place lies outside what it shows, the line stands at the nearest edge of the part
// shown instead, and follows as the area scrolls.
class StatusInView final : public QObject {
public:
    // The label is also the parent, so the filter is deleted with it. The label's position at this
    // moment is taken as its own place, so its geometry has to be set first.
    explicit StatusInView(QWidget* status) : QObject(status), m_status(status), m_place(status->pos())
    {
        status->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        // A move made by the window gives the label a new place of its own; a move made by keep()
        // does not. A hidden label that was moved gets its Move event just before it is shown, so
        // m_place is right by the time Show arrives.
        if (o == m_status && t == QEvent::Move && !m_moving)
            m_place = m_status->pos();
        // The containers are looked up at each Show, because the form can get a new parent after
        // the bar is built.
        if (o == m_status && t == QEvent::Show)
            watchContainers();
        if (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize)
            keep();
        return false;
    }

private:
    // The window's area scrolls by moving what it holds; a container's size changes what shows.
    void watchContainers()
    {
        for (QWidget* a = m_status->parentWidget(); a; a = a->parentWidget()) {
            a->installEventFilter(this); // once: a second install only moves it up
            if (a->isWindow())
                break;
        }
    }
    void keep()
    {
        if (!m_status->isVisible())
            return;
        const QRect shown = shownPart(m_status->parentWidget());
        const QSize size = m_status->size();
        // Within the right and bottom edges, then the left and top: a part shown smaller than the
        // line shows its start.
        const QPoint p(qMax(shown.left(), qMin(m_place.x(), shown.right() + 1 - size.width())),
                       qMax(shown.top(), qMin(m_place.y(), shown.bottom() + 1 - size.height())));
        if (p == m_status->pos())
            return;
        // move() sends a Move event back through eventFilter before it returns. Without the flag
        // that event would store the shifted position in m_place, and the line would lose its own
        // place.
        m_moving = true;
        m_status->move(p);
        m_moving = false;
    }
    QWidget* m_status;
    QPoint m_place;
    bool m_moving = false;
};

QLabel* panelText(QWidget* form, const QString& text, const QRect& r, const char* style, const QString& tip)
{
    auto* l = new QLabel(text, form);
    l->setGeometry(r);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(Fonts::make(QStringLiteral("Arial Narrow"), 9, false));
    l->setStyleSheet(QString::fromLatin1(style));
    l->setToolTip(tip);
    l->hide();
    return l;
}
}

void FavoritesBar::buildFavoritesBar(QWidget* form, Host h)
{
    m_form = form;
    m_host = h;
    // Remembers the children that were there before the bar, so the minimum size computed at the
    // end counts the bar's controls alone.
    const QList<QWidget*> before = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const bool pic = h == Host::PictureWindow;
    const QString useTip = QStringLiteral("Use Sorted Favorites To Rank Or Categorize Pictures");

    Image8 = new QLabel(form);
    Image8->setGeometry(Place{0, 0, 0, 600, 18300, 255}.rect(h));
    Image8->setScaledContents(true);
    Image8->setPixmap(QPixmap(art("bar")));
    Image8->setToolTip(useTip);

    // The text is also the state: lblShrink_Click takes the less-than sign to mean that the bar is
    // open, so the bar has to start with it.
    lblShrink = textLabel(form, QStringLiteral("<"), Place{0, 0, 0, 600, 135, 255}.rect(h),
                          Fonts::make(QStringLiteral("Courier"), 9.75, true), kBlue);
    lblShrink->setToolTip(QStringLiteral("Hide Sorted Favorites Tool Bar"));
    lblFavorites = textLabel(form, QStringLiteral("Sorted Favorites"), Place{120, 0, 120, 600, 1695, 255}.rect(h),
                             Fonts::make(QStringLiteral("MS Serif"), 9.75, true), kBlue);
    lblFavorites->setToolTip(QStringLiteral("Move The Mouse Pointer Over A Number To View Name"));

    imgFavoritesFolder2 = button(form, "imgFavoritesFolder2", "folder", Place{1920, 0, 1920, 620, 240, 240}.rect(h),
                                 pic ? QStringLiteral("Open Sorted Favorites Folder") : QStringLiteral("Open Favorites Folder"), false);
    imgRenameFavorites = button(form, "imgRenameFavorites", "rename", Place{2160, 0, 2160, 620, 240, 240}.rect(h),
                                QStringLiteral("Name Sorted Favorites Categories"), false);
    // The pressed look is a second, hidden button, made after the normal one so that it covers it
    // when shown.
    lblRenameFavorites_pressed = button(form, "lblRenameFavorites_pressed", "rename_pressed",
                                        Place{2160, 0, 2160, 615, 240, 240}.rect(h), QString(), true);
    imgFavorites_Folder2_pressed = button(form, "imgFavorites_Folder2_pressed", "folder_pressed",
                                          Place{1920, 0, 1920, 615, 240, 240}.rect(h), QString(), true);

    for (int n = 1; n <= 10; ++n) {
        // Slots stand 480 apart: slot 1 at 2520, slot 2 at 3000, slot 10 at 6840. Slot 10 ends at
        // 6840 + 255 = 7095, before the next button; an eleventh at 7320 would run into the
        // buttons.
        const int left = 2520 + 480 * (n - 1);
        auto* s = textLabel(form, QString::number(n), Place{left, 0, left, 600, 255, 255}.rect(h),
                            Fonts::make(QStringLiteral("Microsoft Sans Serif"), 9.75, true),
                            "color: black; background: transparent; border: 1px solid black;");
        s->setObjectName(n == 1 ? QStringLiteral("lblSlot_1") : QStringLiteral("lblSlot%1").arg(n));
        s->setToolTip(QStringLiteral("Add To Sorted Favorites #%1").arg(n));
        lblSlot[n] = s;
    }

    lblInfo = new QLabel(QStringLiteral("Favorite Pictures Updated"), form);
    lblInfo->setGeometry(Place{0, 240, 0, 860, 2175, 255}.rect(h));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setStyleSheet(QStringLiteral("color: red; background: palette(base); border: 1px solid black;"));
    lblInfo->hide();
    // Has to follow setGeometry, as the filter reads the label's position when it is made.
    new StatusInView(lblInfo);

    // The naming panel, back to front.
    lblEnterNameBackground = panelText(form, QString(), Place{2520, 240, 2520, 840, 4575, 855}.rect(h),
                                       "background: rgb(192, 192, 192); border: 1px solid black;", QString());
    lblEnterNameInfo2 = panelText(form, QStringLiteral("     Enter Category Name To Be Assigned To A Number"),
                                  Place{2790, 240, 2760, 840, 3975, 615}.rect(h),
                                  "color: red; background: white; border: 1px solid black;", useTip);
    // Made before lblEnterNameInfo, which overlaps both this marker and lblEnterNameInfo2: with
    // all of them visible, the later text would cover the earlier one.
    Shape1 = shape(form, Place{2880, 280, 2820, 890, 135, 135}.rect(h), QColor(192, 255, 192), true);
    lblEnterNameInfo = panelText(form,
                                 QStringLiteral("     Click On Number 1 - 10 To Rename A Favorites Category      Use Sorted Favorites To Rank Or Categorize Pictures            Move The Mouse Pointer Over A Number To View Name"),
                                 // Four pixels taller than drawn: the third line's letters fit.
                                 Place{2640, 240, 2640, 840, 4335, 675}.rect(h),
                                 // Room for the markers in front of the wrapped lines.
                                 "color: red; background: white; border: 1px solid black; padding-left: 10px;", useTip);
    Shape11 = shape(form, Place{2720, 280, 2700, 890, 135, 135}.rect(h), QColor(192, 255, 192), true);
    Shape2 = shape(form, Place{2720, 480, 2700, 1080, 135, 135}.rect(h), QColor(255, 255, 192), false);
    Shape3 = shape(form, Place{2720, 680, 2700, 1270, 135, 135}.rect(h), QColor(255, 255, 192), false);
    imgRenameClick = button(form, "imgRenameClick", "renameclick", Place{6360, 480, 6720, 1080, 360, 360}.rect(h),
                            QStringLiteral("Name Sorted Favorite Pictures Categories"), true);
    imgRenameClick_pressed = button(form, "imgRenameClick_pressed", "renameclick_pressed",
                                    Place{6360, 480, 6720, 1080, 360, 360}.rect(h), QString(), true);
    lblEnterName = panelText(form, QStringLiteral("Enter Favorite Category Name"),
                             Place{3600, 960, 3600, 1560, 2535, 255}.rect(h),
                             "color: rgb(0, 0, 255); background: rgb(192, 255, 255); border: 1px solid black;",
                             QStringLiteral("Use Favorite Categories To Rank Pictures"));
    lblEnterName->setAlignment(Qt::AlignCenter);
    lblEnterName->setWordWrap(false);

    // imgViewImage does not have the same role in both windows: the picture window uses it for the
    // browser view and has imgFavAdd for adding, the slide show uses it for adding. There
    // imgFavAdd stays null, so code that serves both windows has to test it.
    if (pic) {
        imgViewImage = button(form, "imgViewImage", "viewimage", twRect(7440, 0, 240, 240),
                              QStringLiteral("Open Current Picture Using Internet Explorer"), false);
        imgViewImage_pressed = button(form, "imgViewImage_pressed", "viewimage_pressed", twRect(7440, 0, 240, 240), QString(), true);
        imgFavAdd = button(form, "imgFavAdd", "favadd", twRect(7200, 0, 240, 240), QStringLiteral("Add To General Favorites"), false);
        imgViewImage2_pressed = button(form, "imgViewImage2_pressed", "favadd_pressed", twRect(7200, 0, 240, 240), QString(), true);
    } else {
        imgViewImage = button(form, "imgViewImage", "favadd", twRect(7320, 620, 240, 240),
                              QStringLiteral("Add To General Favorites"), false);
        imgViewImage_pressed = button(form, "imgViewImage_pressed", "favadd_pressed", twRect(7320, 615, 240, 240), QString(), true);
    }
    imgLupeon2 = button(form, "imgLupeon2", "magnifier", Place{7680, 0, 7560, 620, 240, 240}.rect(h),
                        QStringLiteral("Launch Lupeon"), false);
    imgLupeon2_pressed = button(form, "imgLupeon2_pressed", "magnifier_pressed", Place{7680, 0, 7560, 615, 240, 240}.rect(h),
                                QString(), true);

    txtEnterName = new QLineEdit(QStringLiteral("Enter Name"), form);
    // In the picture window one pixel below the prompt's letters, which it would cut otherwise.
    txtEnterName->setGeometry(pic ? twRect(2880, 495, 3465, 360) : twRect(2760, 1080, 3945, 360));
    txtEnterName->setToolTip(QStringLiteral("Enter Name For A Category"));
    txtEnterName->setFont(Fonts::make(QStringLiteral("Arial"), 9.75, true));
    txtEnterName->setStyleSheet(QStringLiteral("color: black; background: rgb(255, 255, 192);"));
    txtEnterName->hide();

    timerOperation = new FormTimer(form, 3000, false);
    timerFlasher = new FormTimer(form, 200, false);
    timerBackstyle = new FormTimer(form, 1500, false);
    // The form is the context object, so these connections end with it. The lambdas hold a plain
    // this pointer, so the bar has to exist for as long as the form can send clicks or timer
    // ticks.
    QObject::connect(timerOperation, &FormTimer::timeout, form, [this] { timerOperation_Timer(); });
    QObject::connect(lblShrink, &ClickLabel::clicked, form, [this] { lblShrink_Click(); });
    QObject::connect(imgLupeon2, &ClickLabel::clicked, form, [this] { imgLupeon2_Click(); });
    QObject::connect(timerBackstyle, &FormTimer::timeout, form, [this] { timerBackstyle_Timer(); });
    QObject::connect(timerFlasher, &FormTimer::timeout, form, [this] { timerFlasher_Timer(); });
    for (int n = 1; n <= 10; ++n)
        QObject::connect(lblSlot[n], &ClickLabel::clicked, form, [this, n] { lblSlot_Click(n); });
    QObject::connect(imgRenameFavorites, &ClickLabel::clicked, form, [this] { imgRenameFavorites_Click(); });
    QObject::connect(imgRenameClick, &ClickLabel::clicked, form, [this] { imgRenameClick_Click(); });
    QObject::connect(imgFavoritesFolder2, &ClickLabel::clicked, form, [this] { imgFavoritesFolder2_Click(); });
    QObject::connect(txtEnterName, &QLineEdit::returnPressed, form, [this] { txtEnterName_KeyPress(13); });
    Controls::onClickInto(txtEnterName, [this] { txtEnterName_Click(); });

    // The window is never smaller than its bar and naming panel (the strip behind them runs on
    // past any window): an area too small for it scrolls to every slot and button instead.
    QRect bar;
    // Hidden controls count too, so there is room for the naming panel before it is first opened.
    // Uniting the null rectangle with the first geometry gives just that geometry.
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != Image8 && !before.contains(w))
            bar |= w->geometry();
    form->setMinimumSize(bar.right() + 1, bar.bottom() + 1);

    // lblShrink must stay out of this list: it is the control that brings the bar back.
    m_collapsible = {lblFavorites, imgFavoritesFolder2, imgRenameFavorites, Image8, imgViewImage, imgLupeon2};
    for (int n = 1; n <= 10; ++n) m_collapsible << lblSlot[n];
    if (imgFavAdd) m_collapsible << imgFavAdd;
}

void FavoritesBar::lblShrink_Click()
{
    const bool collapse = lblShrink->text() == QLatin1String("<");
    lblShrink->setText(collapse ? QStringLiteral(">") : QStringLiteral("<"));
    lblShrink->setToolTip(collapse ? QStringLiteral("Show Sorted Favorites Tool Bar")
                                   : QStringLiteral("Hide Sorted Favorites Tool Bar"));
    for (QWidget* w : m_collapsible) w->setVisible(!collapse);
}

// The form can be gone by the time showPressed returns, so a QPointer watches it, and nothing of
// the bar is touched until that check has passed.
void FavoritesBar::imgLupeon2_Click()
{
    QPointer<QWidget> form(m_form);
    ImageButton::showPressed(imgLupeon2_pressed, 300);
    if (!form) return;
    LaunchMessages::startOrSay(LaunchMessages::Program::Lupeon, m_form);
}

// Puts up a text or replaces the one shown. Switching the timer off and on starts its 3 seconds
// afresh: a text set at 0 s and followed by another at 2 s leaves a line that goes at 5 s, not at
// 3 s.
void FavoritesBar::showStatus(const QString& text)
{
    lblInfo->setText(text);
    lblInfo->show();
    // Each text stays its full time: the result of a long copy outlasts its progress texts.
    timerOperation->setEnabled(false);
    timerOperation->setEnabled(true);
}

// Switched off at its first tick, so the timer does not go on ticking while no status is shown.
void FavoritesBar::timerOperation_Timer()
{
    timerOperation->setEnabled(false);
    lblInfo->hide();
}
