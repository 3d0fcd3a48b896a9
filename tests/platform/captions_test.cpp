// Captions against the room their controls give them: the check itself on small fixtures, the
// fitting of a cut caption, the suite's artwork, and every window of every program.
#include "platform/CaptionFit.h"
#include "platform/Geometry.h"
#include "platform/ImageButton.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Only a hang reaches it.
constexpr int kHangMs = 120000;

QFont dejaVu(double points) { return Fonts::make(QStringLiteral("MS Sans Serif"), points, true); }

QStringList names(const QVector<CaptionFit::Overflow>& list)
{
    QStringList out;
    for (const CaptionFit::Overflow& o : list)
        out << o.control;
    return out;
}
} // namespace

// A label, a check box beside its indicator and a button beside its icon: each is reported
// exactly when its text needs more than its room, and a hidden control never.
TEST(Captions, TheCheckFindsTextWiderThanItsRoom)
{
    QWidget form;
    form.resize(400, 200);
    const QString text = QStringLiteral("Favorite Pictures Updated");
    auto* wide = new QLabel(text, &form);
    wide->setObjectName(QStringLiteral("wide"));
    wide->setFont(dejaVu(8.25));
    wide->setGeometry(0, 0, 300, 20);
    auto* narrow = new QLabel(text, &form);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setFont(dejaVu(8.25));
    narrow->setGeometry(0, 20, 100, 20);
    auto* hidden = new QLabel(text, &form);
    hidden->setObjectName(QStringLiteral("hidden"));
    hidden->setGeometry(0, 40, 40, 20);
    hidden->hide();

    // A check box as wide as its text: the indicator takes room from it.
    auto* check = new QCheckBox(QStringLiteral("Keep On Top"), &form);
    check->setObjectName(QStringLiteral("check"));
    check->setFont(dejaVu(8.25));
    check->setGeometry(0, 60, check->fontMetrics().horizontalAdvance(check->text()) + 2, 20);

    // A button with room for its text alone, not for its icon as well.
    auto* button = new QPushButton(QStringLiteral("&Tarvek"), &form);
    button->setObjectName(QStringLiteral("button"));
    button->setFont(dejaVu(8.25));
    const int textWidth = button->fontMetrics().horizontalAdvance(QStringLiteral("Tarvek"));
    button->setGeometry(0, 90, textWidth + 24, 30);
    auto* plain = new QPushButton(QStringLiteral("&Tarvek"), &form);
    plain->setObjectName(QStringLiteral("plain"));
    plain->setFont(dejaVu(8.25));
    plain->setGeometry(0, 130, textWidth + 24, 30);
    QPixmap icon(24, 24);
    icon.fill(Qt::darkGreen);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    form.show();

    EXPECT_EQ(names(CaptionFit::overflows(&form)),
              (QStringList{QStringLiteral("narrow"), QStringLiteral("check"), QStringLiteral("button")}));
    EXPECT_LT(CaptionFit::room(check).width(), check->width());
    EXPECT_EQ(CaptionFit::need(plain).width(), textWidth); // the mnemonic's ampersand is not shown
    EXPECT_EQ(CaptionFit::need(button).width(), CaptionFit::need(plain).width() + 24 + 4);
}

// A cut caption takes the largest smaller step that fits, and its design font again when the
// text becomes short; one that no step fits, or that fits already, keeps its design font.
TEST(Captions, FittingShrinksACutCaptionByTheFewestSteps)
{
    QWidget form;
    auto* status = new QLabel(&form);
    const QString longText = QStringLiteral("Favorite Pictures Updated");
    QLabel probe(longText);
    const auto needAt = [&](double points) {
        probe.setFont(dejaVu(points));
        return CaptionFit::need(&probe).width();
    };
    // Room for the text a point smaller than designed, not at the design size.
    status->setGeometry(0, 0, needAt(8.75), 20);
    const auto fitsBest = [&](double design) {
        const double got = status->font().pointSizeF();
        EXPECT_LT(got, design);
        EXPECT_LE(CaptionFit::need(status).width(), CaptionFit::room(status).width());
        EXPECT_GT(needAt(got + 0.5), CaptionFit::room(status).width()) << "a larger step fits too";
    };

    status->setFont(dejaVu(9.75));
    status->setText(longText);
    CaptionFit::fit(status);
    fitsBest(9.75);

    status->setText(QStringLiteral("File Already Exists"));
    CaptionFit::fit(status);
    EXPECT_DOUBLE_EQ(status->font().pointSizeF(), 9.75);

    status->setText(longText + longText);
    CaptionFit::fit(status);
    EXPECT_DOUBLE_EQ(status->font().pointSizeF(), 9.75) << "no step fits: the design font stays";

    // A font set by code is the new design font: its steps are counted from it.
    status->setText(longText);
    status->setFont(dejaVu(10.25));
    CaptionFit::fit(status);
    fitsBest(10.25);
    EXPECT_EQ(std::fmod(status->font().pointSizeF() - 10.25, 0.5), 0.0);
}

// Heights count as widths do: a line lower than its font, wrapped lines below the label's
// bottom, a tool button's text under its icon in a bar that clips it, and a caption that a
// control drawn later covers (also one of its container's neighbours), each reported; a control
// drawn behind, or one that paints nothing over it, never.
TEST(Captions, TheCheckMeasuresHeightsAndTellsACaptionCoveredByAControlDrawnOverIt)
{
    QWidget form;
    form.resize(600, 400);
    const QFont font = dejaVu(9);
    const int line = QFontMetrics(font).height();
    const auto label = [&](const char* name, QWidget* parent, const QString& text, QRect r, bool wrap = false) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        l->setFont(font);
        l->setGeometry(r);
        l->setWordWrap(wrap);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    const auto opaque = [](QWidget* w) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::yellow);
        w->setPalette(p);
    };
    const QString three = QStringLiteral("Click On A Number To Name It\nUse The Categories To Rank\nMove The Mouse Over A Number");
    label("low", &form, QStringLiteral("Total Files Saved: 49"), QRect(0, 0, 300, line / 2));
    label("tall", &form, QStringLiteral("Total Files Saved: 49"), QRect(0, 20, 300, line + 2));
    label("wrappedCut", &form, three, QRect(0, 40, 400, 2 * line + 2), true);
    label("wrappedWhole", &form, three, QRect(0, 80, 400, 3 * line + 2), true);

    // A header and the frame drawn after it over its lower half; a transparent label over another.
    label("header", &form, QStringLiteral("New User Tip"), QRect(0, 140, 200, line + 4));
    auto* tipFrame = label("tipFrame", &form, QString(), QRect(0, 140 + line / 2, 400, 40));
    opaque(tipFrame);
    auto* behind = label("behind", &form, QString(), QRect(300, 140, 200, 40));
    opaque(behind);
    behind->lower();
    label("inFront", &form, QStringLiteral("Favorite Pictures Updated"), QRect(300, 140, 250, line + 4));
    label("overTransparent", &form, QStringLiteral("Right Click Picture"), QRect(300, 160, 250, line + 4));
    label("transparent", &form, QString(), QRect(300, 160, 250, line + 4));

    // A frame whose bottom a later frame covers, with a caption at its bottom.
    auto* upper = new QWidget(&form);
    upper->setGeometry(0, 200, 300, 60);
    auto* count = label("count", upper, QStringLiteral("Total Files Saved: 49"), QRect(0, 60 - line - 2, 300, line + 2));
    auto* lower = new QWidget(&form);
    lower->setObjectName(QStringLiteral("lowerFrame"));
    lower->setGeometry(0, 250, 300, 40);
    opaque(lower);

    // A fixed bar lower than its tool buttons: their text under the icon falls off its bottom.
    auto* bar = new QToolBar(&form);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setFont(font);
    QPixmap icon(16, 16);
    icon.fill(Qt::darkGreen);
    bar->addAction(QIcon(icon), QStringLiteral("Play"));
    bar->setGeometry(0, 300, 300, 16 + line / 2);
    form.show();
    auto* play = bar->findChildren<QToolButton*>().value(1);
    ASSERT_TRUE(play);
    play->setObjectName(QStringLiteral("play"));

    QStringList found;
    QMap<QString, QString> by;
    for (const CaptionFit::Overflow& o : CaptionFit::overflows(&form)) {
        found << o.control;
        by[o.control] = o.coveredBy;
    }
    found.sort();
    EXPECT_EQ(found, (QStringList{"count", "header", "low", "play", "wrappedCut"})) << found.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(by.value(QStringLiteral("header")), QStringLiteral("tipFrame"));
    EXPECT_EQ(by.value(QStringLiteral("count")), QStringLiteral("lowerFrame"));
    EXPECT_EQ(by.value(QStringLiteral("low")), QString());
    (void)count;
}

// A list's shown item and a value box's text are captions too: a shown item wider than its
// field is cut; a value longer than its box scrolls in it by design, but a control drawn over
// what the box shows cuts it. The frame of a control drawn before a transparent caption crosses
// its letters as one drawn after it would; an opaque caption hides it, and letters clear of
// the frame are whole.
TEST(Captions, TheCheckReadsListsValueBoxesAndFramesShowingThrough)
{
    QWidget form;
    form.resize(600, 300);
    const QFont font = dejaVu(9);
    const QFontMetrics fm(font);
    const auto combo = [&](const char* name, int width) {
        auto* c = new QComboBox(&form);
        c->setObjectName(QLatin1String(name));
        c->setFont(font);
        c->addItem(QStringLiteral("/dev/sr0 [Audio CD]"));
        c->setGeometry(0, 0, width, 24);
        return c;
    };
    combo("narrowList", 100);
    combo("wideList", 100)->setGeometry(120, 0, 100 + fm.horizontalAdvance(QStringLiteral("/dev/sr0 [Audio CD]")), 24);

    const auto box = [&](const char* name, const QString& text, QRect r) {
        auto* e = new QLineEdit(text, &form);
        e->setObjectName(QLatin1String(name));
        e->setFont(font);
        e->setReadOnly(true);
        e->setGeometry(r);
        return e;
    };
    const QString power = QStringLiteral("Power Show");
    const int powerWidth = fm.horizontalAdvance(power);
    box("powerShow", power, QRect(0, 40, powerWidth + 20, 24));
    auto* arrows = new QLabel(&form);
    arrows->setObjectName(QStringLiteral("arrows"));
    arrows->setGeometry(powerWidth - 10, 40, 12, 24);
    arrows->setAutoFillBackground(true);
    box("longValue", QStringLiteral("/home/someone/Pictures/Tarvek/a rather long folder name/and a file.jpg"),
        QRect(0, 80, 120, 24));

    // A bordered line under transparent boxes that reach into its top.
    auto* line = box("fileName", QString(), QRect(0, 150, 500, 30));
    const auto slot = [&](const char* name, int left, int top, bool opaque) {
        auto* l = new QLabel(QStringLiteral("10"), &form);
        l->setObjectName(QLatin1String(name));
        l->setFont(font);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(left, top, 30, fm.height() + 8);
        l->setAutoFillBackground(opaque);
        return l;
    };
    slot("slotOnTheFrame", 0, 150 - fm.height() / 2 - 4, false);
    slot("slotOpaque", 40, 150 - fm.height() / 2 - 4, true);
    slot("slotAbove", 80, 150 - fm.height() - 8, false);
    form.show();

    QMap<QString, QString> by;
    for (const CaptionFit::Overflow& o : CaptionFit::overflows(&form))
        by[o.control] = o.coveredBy;
    EXPECT_EQ(by.keys(), (QStringList{"narrowList", "powerShow", "slotOnTheFrame"}));
    EXPECT_EQ(by.value(QStringLiteral("powerShow")), QStringLiteral("arrows"));
    EXPECT_EQ(by.value(QStringLiteral("slotOnTheFrame")), QStringLiteral("fileName"));
    (void)line;
}

// A word-wrapped label whose lines run below it takes the largest smaller step at which they fit.
TEST(Captions, FittingShrinksWrappedLinesUntilTheyFitTheLabelsHeight)
{
    QWidget form;
    auto* l = new QLabel(QStringLiteral("Click On Number 1 - 10 To Rename A Favorites Category\nUse Sorted Favorites To "
                                        "Rank Or Categorize Pictures\nMove The Mouse Pointer Over A Number To View Name"),
                         &form);
    l->setWordWrap(true);
    l->setFont(dejaVu(9));
    // Wide enough for each line, high enough for three lines a point smaller than designed.
    l->setGeometry(0, 0, 600, 3 * QFontMetrics(dejaVu(8)).height());
    form.show();
    ASSERT_GT(CaptionFit::need(l).height(), CaptionFit::room(l).height());
    CaptionFit::fit(l);
    EXPECT_LT(l->font().pointSizeF(), 9.0);
    EXPECT_GE(l->font().pointSizeF(), 8.0);
    EXPECT_TRUE(CaptionFit::overflows(&form).isEmpty());
}

// Painting fits: a text set at run time fits once the control is painted.
TEST(Captions, ACaptionSetAtRunTimeFitsWhenPainted)
{
    CaptionFit::installOnPaint(qApp);
    QWidget form;
    form.resize(300, 40);
    auto* status = new QLabel(QStringLiteral("Copying 0%"), &form);
    status->setFont(dejaVu(9.75));
    QLabel probe;
    probe.setFont(dejaVu(9));
    status->setGeometry(0, 0, probe.fontMetrics().horizontalAdvance(QStringLiteral("Favorite Pictures Updated")) + 1, 20);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kHangMs)); // its first paint is done
    status->setText(QStringLiteral("Favorite Pictures Updated"));
    EXPECT_EQ(CaptionFit::overflows(&form).size(), 1);
    (void)form.grab();
    EXPECT_TRUE(CaptionFit::overflows(&form).isEmpty());

    // Once fitted, the caption paints no more than it is asked to: an idle window stays idle.
    struct PaintCount final : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } count;
    status->installEventFilter(&count);
    status->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.paints > 0; }, kHangMs)) << "the update never painted";
    // Whatever the machine's pace: one update is one paint, and nothing more follows.
    QTest::qWait(500);
    EXPECT_EQ(count.paints, 1) << "the fitted caption keeps repainting itself";
    EXPECT_TRUE(CaptionFit::overflows(&form).isEmpty());
}

// A control reaching past the edge of a scroll area's viewport is reached by its scroll bars:
// where they scroll, the viewport cuts no caption, and one never painted there fits once shown;
// where they never show, the viewport cuts it.
TEST(Captions, ACaptionPastAScrollAreasEdgeIsReachedByItsScrollBars)
{
    CaptionFit::installOnPaint(qApp);
    const QString text = QStringLiteral("Favorite Pictures Updated");
    QLabel probe;
    probe.setFont(dejaVu(9));
    const int width = probe.fontMetrics().horizontalAdvance(text) + 1;
    for (const Qt::ScrollBarPolicy policy : {Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff}) {
        SCOPED_TRACE(policy == Qt::ScrollBarAsNeeded ? "scroll bar as needed" : "no scroll bar");
        QWidget form;
        form.resize(300, 120);
        auto* area = new QScrollArea(&form);
        area->setGeometry(form.rect());
        area->setHorizontalScrollBarPolicy(policy);
        auto* content = new QWidget;
        content->resize(900, 60);
        // Across the viewport's right edge, and wholly past it with a font a step too large.
        auto* edge = new QLabel(text, content);
        edge->setObjectName(QStringLiteral("edge"));
        edge->setFont(dejaVu(9));
        edge->setGeometry(300 - width / 2, 0, width, 20);
        auto* past = new QLabel(text, content);
        past->setObjectName(QStringLiteral("past"));
        past->setFont(dejaVu(9.75));
        past->setGeometry(600, 30, width, 20);
        area->setWidget(content);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kHangMs));
        const QVector<CaptionFit::Overflow> cut = CaptionFit::overflows(&form);
        if (policy == Qt::ScrollBarAsNeeded) {
            EXPECT_EQ(names(cut), QStringList());
            EXPECT_LT(past->font().pointSizeF(), 9.75) << "not fitted before it is painted";
        } else {
            EXPECT_EQ(names(cut), QStringList{QStringLiteral("edge")});
            EXPECT_EQ(cut.value(0).coveredBy, area->viewport()->objectName());
        }
    }
}

// Texts drawn into artwork: a caption beside its icon that runs under the icon or past the
// drawing's edge is reported; the suite's own artwork has none.
TEST(Captions, TextsDrawnIntoArtworkStayInsideIt)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, double x, const char* text) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"104\" height=\"32\" viewBox=\"0 0 104 32\">"
                               "<g id=\"icon\" transform=\"translate(8,6)\"><rect width=\"20\" height=\"20\" fill=\"#246\"/></g>"
                               "<text x=\"%1\" y=\"21\" text-anchor=\"middle\" font-family=\"DejaVu Sans\" font-weight=\"bold\" "
                               "font-size=\"13.4\">%2</text></svg>").arg(x).arg(QString::fromLatin1(text)).toUtf8());
        return path;
    };
    EXPECT_TRUE(CaptionFit::artworkOverflows(write("fits.svg", 64, "Tarvek!")).isEmpty());
    const auto cut = CaptionFit::artworkOverflows(write("cut.svg", 63.2, "Add To Que List"), QStringLiteral("cmdQ"));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].control, QStringLiteral("cmdQ"));
    EXPECT_GT(cut[0].need.width(), cut[0].room.width());

    QStringList found;
    QDirIterator it(QStringLiteral(TARVEK_RESOURCES_DIR), {QStringLiteral("*.svg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int drawings = 0;
    while (it.hasNext()) {
        ++drawings;
        for (const CaptionFit::Overflow& o : CaptionFit::artworkOverflows(it.next()))
            found << CaptionFit::describe(o);
    }
    EXPECT_GT(drawings, 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

namespace {
// The program's screenshot scenes in `environment`: its caption report, empty when all fit. The
// scenes' sample folders lie in the program's temporary folder, whose path shows whole in a
// window as wide as the screen (the full-screen note line) on a machine whose TMPDIR is short.
void expectWholeCaptions(const QString& program, const QStringList& environment)
{
    const QString shots = TestEnv::makeDir(QStringLiteral("captions-") + program + environment.join(QString()));
    QDir(shots).removeRecursively();
    const QString tmp = TestEnv::shortDir(QStringLiteral("captions-tmp"));
    ASSERT_FALSE(tmp.isEmpty()) << "no short temporary folder for the scenes";
    QByteArray out;
    const int code = TestEnv::run(TestEnv::programDir() + QLatin1Char('/') + program, {}, 120000,
                                  environment + QStringList{QStringLiteral("TARVEK_SCREENSHOTS=") + shots,
                                                            QStringLiteral("TMPDIR=") + tmp}, &out);
    EXPECT_EQ(code, 0) << out.constData();
    EXPECT_FALSE(QDir(shots).entryList({QStringLiteral("*.png")}).isEmpty());
    QFile report(QDir(shots).filePath(program + QStringLiteral("-captions.txt")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << "no caption report";
    EXPECT_EQ(report.readAll(), QByteArray());
}
} // namespace

namespace {
const char* const kPrograms[] = {"tarvekon", "tarvekviewer", "cinvor", "tarvekassistant", "lupeon", "brevant", "navello"};

void expectEveryProgramWhole(const QStringList& environment)
{
    for (const char* name : kPrograms) {
        SCOPED_TRACE(std::string(name) + " " + environment.join(QLatin1Char(' ')).toStdString());
        expectWholeCaptions(QString::fromLatin1(name), environment);
    }
}
} // namespace

// Every window of every program, as its screenshot scenes show it (statuses set at run time,
// the naming panels, the slide show's tool bar, the download window's first opening, a
// finished run and Power Show among them): no caption is cut, across or down, nor covered by a
// control or a control's frame, and every list shows its item whole.
TEST(Captions, EveryWindowOfEveryProgramShowsItsCaptionsWhole)
{
    expectEveryProgramWhole({});
}

// The same at the larger font resolutions of high-density screens, up to the 200 % of 4K screens.
TEST(Captions, TheCaptionsStayWholeAtLargerFonts)
{
    for (const char* dpi : {"QT_FONT_DPI=120", "QT_FONT_DPI=144", "QT_FONT_DPI=192"})
        expectEveryProgramWhole({QString::fromLatin1(dpi)});
}

// And at larger scales: every program at scales of 1.25 and 2, the windows with the naming
// panels at 1.5.
TEST(Captions, TheCaptionsStayWholeAtOtherScales)
{
    for (const char* scale : {"QT_SCALE_FACTOR=1.25", "QT_SCALE_FACTOR=2"})
        expectEveryProgramWhole({QString::fromLatin1(scale)});
    for (const char* name : {"tarvekon", "tarvekviewer", "cinvor"}) {
        SCOPED_TRACE(std::string(name) + " QT_SCALE_FACTOR=1.5");
        expectWholeCaptions(QString::fromLatin1(name), {QStringLiteral("QT_SCALE_FACTOR=1.5")});
    }
}
