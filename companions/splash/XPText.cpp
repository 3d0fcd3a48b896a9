/*
 * Wraps a line edit in a control that draws its own one-pixel border. The inner box holds the
 * text, selection, font, alignment, lock and length limit, and most property readers ask it
 * directly; the control itself keeps the colours, the password character and the current outline.
 * The box's events pass through eventFilter(), which raises the control's signals and switches the
 * outline with the focus. Setters announce changes through changed(), which stays silent while
 * readProperties() runs.
 */
#include "companions/splash/XPText.h"
#include "companions/splash/OleColor.h"
#include "companions/splash/VbMouse.h"
#include "platform/Geometry.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

XPText::XPText(QWidget* parent) : QWidget(parent)
{
    MyTxt = new QLineEdit(this);
    MyTxt->setObjectName(QStringLiteral("MyTxt"));
    MyTxt->setFrame(false);
    // Set before textChanged is connected, so the starting text raises no Change.
    MyTxt->setText(QStringLiteral("Text1"));
    MyTxt->installEventFilter(this);
    MyTxt->setMouseTracking(true);
    // Focus given to the control goes on to the box, where typing takes place.
    setFocusProxy(MyTxt);
    connect(MyTxt, &QLineEdit::textChanged, this, [this] { emit Change(); });
    applyColors();
}

void XPText::changed(const QString& key)
{
    if (!m_quiet)
        emit propertyChanged(key);
}

void XPText::initProperties()
{
    const QString name = objectName();
    // Takes what follows the tenth character of the object name: "ABCDEFGHIJ12" gives "Text12",
    // and a name of ten characters or fewer gives just "Text".
    MyTxt->setText(QStringLiteral("Text") + (name.size() > 10 ? name.mid(10) : QString()));
    resize(width(), tw(330));
    QFont f = MyTxt->font();
    f.setFamily(Fonts::substitute(QStringLiteral("Verdana")));
    MyTxt->setFont(f);
    RePos();
    DrawFrame();
    m_borderColor = 12164479;
    m_borderColorFocus = 15782064;
}

void XPText::readProperties(const PropertyBag& bag)
{
    // Holds back propertyChanged only. Change comes from the box's own textChanged and is still
    // raised when the text differs.
    m_quiet = true;
    // The alignment goes to the box unchecked; a value it cannot take counts as left.
    const int a = bag.readInt(QStringLiteral("Alignment"), 0);
    MyTxt->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    m_backColor = bag.readColor(QStringLiteral("BackColor"), 0x80000005);
    MyTxt->setEnabled(bag.readBool(QStringLiteral("Enabled"), true));
    if (bag.contains(QStringLiteral("Font")))
        MyTxt->setFont(bag.read(QStringLiteral("Font"), MyTxt->font()).value<QFont>());
    m_foreColor = bag.readColor(QStringLiteral("ForeColor"), 0x80000008);
    MyTxt->setReadOnly(bag.readBool(QStringLiteral("Locked"), false));
    // The limit is in force before the text arrives, so with MaxLength 5 a stored "abcdefgh" is
    // cut to "abcde".
    setMaxLength(bag.readInt(QStringLiteral("MaxLength"), 0));
    setPasswordChar(bag.readString(QStringLiteral("PasswordChar"), QString()));
    // The selection keys come before the text, which then replaces whatever they changed:
    // a stored selection never adds its text to the stored text.
    setSelStart(bag.readInt(QStringLiteral("SelStart"), 0));
    if (bag.contains(QStringLiteral("SelText")))
        setSelText(bag.readString(QStringLiteral("SelText"), QString()));
    setSelLength(bag.readInt(QStringLiteral("SelLength"), 0));
    MyTxt->setText(bag.readString(QStringLiteral("Text"), QStringLiteral("Text1")));
    MyTxt->setToolTip(bag.readString(QStringLiteral("ToolTipText"), QString()));
    m_borderColor = bag.readColor(QStringLiteral("BorderColor"), 12164479);
    m_borderColorFocus = bag.readColor(QStringLiteral("BorderColorOver"), 15782064);
    // Needed because both colours were put straight into their fields, which does not reach the
    // box's palette.
    applyColors();
    m_quiet = false;
}

void XPText::writeProperties(PropertyBag& bag) const
{
    bag.write(QStringLiteral("Alignment"), Alignment(), 0);
    bag.write(QStringLiteral("BackColor"), m_backColor, 0x80000005u);
    bag.write(QStringLiteral("Enabled"), Enabled(), true);
    const QFont ambient = parentWidget() ? parentWidget()->font() : QFont();
    bag.write(QStringLiteral("Font"), MyTxt->font(), ambient);
    bag.write(QStringLiteral("ForeColor"), m_foreColor, 0x80000008u);
    bag.write(QStringLiteral("Locked"), Locked(), false);
    bag.write(QStringLiteral("MaxLength"), MaxLength(), 0);
    bag.write(QStringLiteral("PasswordChar"), m_passwordChar, QString());
    bag.write(QStringLiteral("SelStart"), SelStart(), 0);
    bag.write(QStringLiteral("SelText"), SelText(), QString());
    bag.write(QStringLiteral("SelLength"), SelLength(), 0);
    bag.write(QStringLiteral("Text"), Text(), QStringLiteral("Text1"));
    bag.write(QStringLiteral("ToolTipText"), ToolTipText(), QString());
    // Value is derived from the text, so restoring Text restores it too.
    bag.write(QStringLiteral("Value"), Value(), 0);
    bag.write(QStringLiteral("BorderColor"), m_borderColor, 12164479u);
    bag.write(QStringLiteral("BorderColorOver"), m_borderColorFocus, 15782064u);
}

// Starts from the box's present palette, so that roles other than text and base keep their
// colours.
void XPText::applyColors()
{
    QPalette pal = MyTxt->palette();
    pal.setColor(QPalette::Text, OleColor::color(m_foreColor));
    pal.setColor(QPalette::Base, OleColor::color(m_backColor));
    MyTxt->setPalette(pal);
}

// ---- layout and border ------------------------------------------------------------------

void XPText::RePos()
{
    // A control narrower or lower than 120 twips keeps the box's width or height.
    QRect g = MyTxt->geometry();
    // The margin on one side; 120 twips come off the width and height because there are two sides.
    const int inset = tw(60);
    if (width() >= tw(120))
        g.setWidth(width() - tw(120));
    if (height() >= tw(120))
        g.setHeight(height() - tw(120));
    // moveTo() shifts the rectangle without changing its size, so the width and height set above
    // survive.
    g.moveTo(inset, inset);
    MyTxt->setGeometry(g);
}

// Draws the frame only: the box keeps the enabled, locked and colour state the host gave it.
void XPText::DrawFrame()
{
    m_outline = m_borderColor;
    update();
}

// Only records the colour and asks for a repaint. Several calls before the next paint therefore
// show just the last colour.
void XPText::DrawOutline(uint32_t colour)
{
    m_outline = colour;
    update();
}

void XPText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The margin between border and box is white; BackColor applies to the box alone.
    p.fillRect(rect(), Qt::white);
    p.setPen(OleColor::color(m_outline));
    // The last pixel column and row: a control 100 wide has its right line at x = 99.
    const int R = width() - 1, D = height() - 1;
    p.drawLine(0, 0, R, 0);
    p.drawLine(0, 0, 0, D);
    p.drawLine(R, 0, R, D);
    p.drawLine(0, D, R, D);
}

void XPText::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    RePos();
    DrawFrame();
}

// Returning true keeps an event from the box. The cases that end in break only observe, and the
// box then handles the event as usual.
bool XPText::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != MyTxt)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        DrawOutline(m_borderColorFocus);
        break;
    case QEvent::FocusOut:
        DrawOutline(m_borderColor);
        break;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const QString t = ke->text();
        // Offers the host single characters with codes 1 to 255, control characters such as
        // Backspace (8) included. Keys without text, such as the arrows, and characters beyond
        // that range go straight to the box.
        if (t.size() == 1 && t.at(0).unicode() < 256 && t.at(0).unicode() != 0) {
            int key = t.at(0).unicode();
            const int before = key;
            // The handler may change key: 0 drops the character, another value replaces it.
            // Turning 97 into 65 makes a typed "a" arrive as "A".
            emit KeyPress(key);
            if (key == 0)
                return true;   // the host swallowed the character
            if (key != before) {
                QKeyEvent replaced(QEvent::KeyPress, ke->key(), ke->modifiers(), QString(QChar(key)));
                // Calling event() directly bypasses the event filter, so the replacement does not
                // raise KeyPress a second time.
                MyTxt->event(&replaced);
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonPress:
        m_pressed = true;
        break;
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Click needs a press first and a release inside the box. The double-click case leaves
        // m_pressed alone, so its closing release raises no further Click.
        if (m_pressed && MyTxt->rect().contains(me->position().toPoint()))
            emit Click();
        m_pressed = false;
        break;
    }
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        break;
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Positions are cut to whole pixels, converted to twips and counted from the box's corner,
        // not the control's.
        emit MouseMove(VbMouse::buttons(me->buttons()), VbMouse::shift(me->modifiers()),
                       float(toTwips(int(me->position().x()))), float(toTwips(int(me->position().y()))));
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

// ---- properties -------------------------------------------------------------------------

int XPText::Alignment() const
{
    const Qt::Alignment a = MyTxt->alignment();
    if (a & Qt::AlignRight) return 1;
    if (a & Qt::AlignHCenter) return 2;
    return 0;
}

// Negative values are refused with false and change nothing; 3 and above are accepted as left. So
// -1 leaves the alignment as it was, while 7 sets it to 0.
bool XPText::setAlignment(int a)
{
    if (a < 0)
        return false;
    if (a >= 3)
        a = 0;
    MyTxt->setAlignment((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    changed(QStringLiteral("Alignment"));
    return true;
}

// Asks whether the box was disabled explicitly. isEnabled() would also be false under a disabled
// parent, and writeProperties() would then store that passing state as the control's own.
bool XPText::Enabled() const { return !MyTxt->testAttribute(Qt::WA_ForceDisabled); }

void XPText::setEnabled(bool on)
{
    MyTxt->setEnabled(on);
    changed(QStringLiteral("Enabled"));
    // Uses one of two fixed colours, which stays until the next call that sets the outline.
    DrawOutline(on ? OleColor::rgbValue(127, 157, 185) : OleColor::rgbValue(191, 167, 128));
}

QFont XPText::Font() const { return MyTxt->font(); }
void XPText::setFont(const QFont& f) { MyTxt->setFont(f); changed(QStringLiteral("Font")); }
void XPText::setForeColor(uint32_t c) { m_foreColor = c; applyColors(); changed(QStringLiteral("ForeColor")); }
void XPText::setBackColor(uint32_t c) { m_backColor = c; applyColors(); changed(QStringLiteral("BackColor")); }
bool XPText::Locked() const { return MyTxt->isReadOnly(); }
void XPText::setLocked(bool on) { MyTxt->setReadOnly(on); changed(QStringLiteral("Locked")); }
// 32767 is the line edit's own default limit and stands for "no limit", reported as 0.
// setMaxLength() maps 0 and negative numbers back to it.
int XPText::MaxLength() const { return MyTxt->maxLength() == 32767 ? 0 : MyTxt->maxLength(); }

void XPText::setMaxLength(int n)
{
    MyTxt->setMaxLength(n > 0 ? n : 32767);
    changed(QStringLiteral("MaxLength"));
}

void XPText::setPasswordChar(const QString& c)
{
    // Only the first character is kept. Whether there is one decides if the box masks its text.
    m_passwordChar = c.left(1);
    MyTxt->setEchoMode(m_passwordChar.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    changed(QStringLiteral("PasswordChar"));
}

int XPText::SelStart() const
{
    // With a selection the cursor may stand at either end of it. For "ell" selected in "hello"
    // from the left, the cursor is at 4 but the start is 1.
    return MyTxt->hasSelectedText() ? MyTxt->selectionStart() : MyTxt->cursorPosition();
}

// Moving the cursor drops any selection, so a caller setting both must set SelStart before
// SelLength.
void XPText::setSelStart(int n)
{
    MyTxt->setCursorPosition(std::clamp(n, 0, int(MyTxt->text().size())));
    changed(QStringLiteral("SelStart"));
}

QString XPText::SelText() const { return MyTxt->selectedText(); }

// An empty string deletes the selected text; with nothing selected, the text goes in at the
// cursor.
void XPText::setSelText(const QString& s)
{
    MyTxt->insert(s);   // replaces the selection
    changed(QStringLiteral("SelText"));
}

int XPText::SelLength() const { return MyTxt->hasSelectedText() ? int(MyTxt->selectedText().size()) : 0; }

void XPText::setSelLength(int n)
{
    const int start = SelStart();
    // The start never lies past the end of the text, so the upper bound is at least 0. In "hello"
    // with start 3, a length of 10 is cut to 2 and selects "lo".
    const int len = std::clamp(n, 0, int(MyTxt->text().size()) - start);
    if (len > 0)
        MyTxt->setSelection(start, len);
    else
        MyTxt->setCursorPosition(start);
    changed(QStringLiteral("SelLength"));
}

QString XPText::Text() const { return MyTxt->text(); }
void XPText::setText(const QString& s) { MyTxt->setText(s); changed(QStringLiteral("Text")); }
QString XPText::ToolTipText() const { return MyTxt->toolTip(); }
void XPText::setToolTipText(const QString& s) { MyTxt->setToolTip(s); changed(QStringLiteral("ToolTipText")); }

// Reads the number at the start of the text and ignores what follows: " 12.5kg" gives 12.5, "1e3x"
// gives 1000, "1e" gives 1 and "abc" gives 0. The decimal sign is a point whatever the locale.
double XPText::leadingNumber(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // A number too large for a double, such as "1e999", fails the conversion and counts as 0.
    return ok ? v : 0;
}

QString XPText::numberText(double v)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3". Large values
    // take an exponent, as in "1E+20", which leadingNumber() reads back.
    QString s = QString::number(v, 'g', 15);
    return s.replace(QLatin1Char('e'), QLatin1Char('E'));
}

double XPText::Value() const { return leadingNumber(MyTxt->text()); }
void XPText::setValue(double v) { MyTxt->setText(numberText(v)); changed(QStringLiteral("Value")); }

void XPText::setBorderColor(uint32_t c)
{
    m_borderColor = c;
    DrawFrame();
    changed(QStringLiteral("BorderColor"));
}

void XPText::setBorderColorFocus(uint32_t c)
{
    // Only stored here; the box's next FocusIn brings it to the outline. The change is announced
    // under the key the property bag uses.
    m_borderColorFocus = c;
    changed(QStringLiteral("BorderColorOver"));
}
