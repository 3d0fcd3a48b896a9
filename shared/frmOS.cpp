/*
 * Fills a form that stays off the screen with the system's name and the browser engine's version.
 * Form_Load asks GetOSVer and GetIeVer for the two texts. GetOSVer also passes 1 to the function
 * held by indOSTarget, so that function has to be bound before the form loads. loadAndUnload runs
 * the load once for this effect and then drops the form.
 */
#include "shared/frmOS.h"
#include "platform/Geometry.h"
#include "platform/SystemInfo.h"

#include <QLabel>

frmOS::frmOS(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmOS"));
    setAttribute(Qt::WA_DontShowOnScreen);
    auto label = [this](const QString& text, QRect r, bool bold) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        if (bold)
            l->setFont(Fonts::make(QStringLiteral("MS Sans Serif"), 8.25, true));
        return l;
    };
    Image1 = label(QString(), twRect(120, 120, 480, 480), false);
    lblCaptionLBL0 = label(QStringLiteral("Your Windows Version: "), twRect(840, 120, 1695, 195), false);
    lblOSVer = label(QStringLiteral("OS"), twRect(2550, 120, 270, 195), true);
    lblCaptionLBL1 = label(QStringLiteral("Your Internet Explorer Version:"), twRect(840, 360, 2145, 195), false);
    lblIEVer = label(QStringLiteral("IE"), twRect(3045, 360, 195, 195), true);
    for (QLabel* l : {lblCaptionLBL0, lblOSVer, lblCaptionLBL1, lblIEVer})
        l->adjustSize();
}

// The static lives inside the function, so it exists from the first call on; the reference lets a
// caller assign to it.
std::function<void(int16_t)>& frmOS::indOSTarget()
{
    static std::function<void(int16_t)> target;
    return target;
}

QString frmOS::GetOSVer()
{
    // One picture loader serves every path here, so the download window always takes the
    // richer loading path.
    if (indOSTarget())
        indOSTarget()(1);
    return SystemInfo::osName();
}

QString frmOS::GetIeVer() { return SystemInfo::browserEngineVersion(); }

void frmOS::Form_Load()
{
    lblOSVer->setText(GetOSVer());
    // The new text may be wider than the placeholder the constructor sized the label for.
    lblOSVer->adjustSize();
    lblIEVer->setText(GetIeVer());
    lblIEVer->adjustSize();
}

void frmOS::loadAndUnload()
{
    frmOS f;
    f.Form_Load();
}
