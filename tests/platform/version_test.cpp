/*
 * Checks that loading the version form fills its two labels and reports through a static callback,
 * and that theme setup can run twice without changing the style it chose.
 */
#include "platform/SystemInfo.h"
#include "shared/frmOS.h"
#include "shared/mdXpThemeSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <gtest/gtest.h>

TEST(VersionForm, ReportsSystemAndEngineAndSetsTheLoaderFlag)
{
    int16_t indOS = 0;
    // The target is static and the lambda holds a local by reference, so it is set before
    // Form_Load and cleared before indOS goes out of scope.
    frmOS::indOSTarget() = [&](int16_t v) { indOS = v; };
    frmOS f;
    EXPECT_EQ(f.lblOSVer->text(), QStringLiteral("OS"));
    EXPECT_EQ(f.lblIEVer->text(), QStringLiteral("IE"));
    f.Form_Load();
    EXPECT_EQ(indOS, 1);
    EXPECT_EQ(f.lblOSVer->text(), SystemInfo::osName());
    EXPECT_FALSE(f.lblOSVer->text().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(f.lblIEVer->text()).hasMatch())
        << f.lblIEVer->text().toStdString();
    // The pattern above would accept 0.0 too, so that value is ruled out on its own.
    EXPECT_NE(f.lblIEVer->text(), QStringLiteral("0.0"));
    EXPECT_TRUE(f.isHidden());
    frmOS::indOSTarget() = nullptr;
}

TEST(ThemeSupport, StyleOnceAndFormsReady)
{
    InitThemeSupport();
    const QString style = QApplication::style()->name();
    InitThemeSupport();
    EXPECT_EQ(QApplication::style()->name(), style);
    EXPECT_EQ(style.toLower(), QStringLiteral("fusion"));
    QWidget form;
    auto* b = new QPushButton(&form);
    EXPECT_TRUE(FixThemeSupport(&form));
    EXPECT_TRUE(b->testAttribute(Qt::WA_Hover));
}
