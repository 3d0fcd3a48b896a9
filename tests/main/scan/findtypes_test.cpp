// The find types and Auto Tarvek: loading, switching through menu, check box and label,
// the one-time boxes, and what a search lists with each combination.
#include "tests/main/scan/ScanFixture.h"

#include "platform/Geometry.h"

namespace {
const QString kChanges = QStringLiteral("Option Changes Information");

QColor foreColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
} // namespace

struct StoredTypes {
    const char* junk;        // nullptr: not stored
    const char* fullSize;
    const char* movies;
    const char* all;
    bool junkOn, fullSizeOn, moviesOn, allOn;
    const char* written;     // SaveJunk SaveFullSize SaveMovies after the load
};

class FindTypesLoad : public MainTest, public ::testing::WithParamInterface<StoredTypes> {};

TEST_P(FindTypesLoad, StartAsStoredAndWriteBack)
{
    const StoredTypes& c = GetParam();
    const std::pair<const char*, const char*> stored[] = {
        {"SaveJunk", c.junk}, {"SaveFullSize", c.fullSize}, {"SaveMovies", c.movies}, {"SaveAll", c.all}};
    for (const auto& [key, value] : stored) {
        if (value)
            set(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    set(QStringLiteral("Tips"), QStringLiteral("1"));
    loadAndGrow();

    const struct {
        QAction* item;
        QCheckBox* box;
        QWidget* label;
        bool on;
        int16_t member;
    } rows[] = {{f().mnuSaveJunkGraphics, f().chkJunkFound, f().lblJunkFound, c.junkOn, frmSkin2Probe::indFindJunk(f())},
                {f().mnuSaveImages, f().chkImagesFound2, f().lblImagesFound2, c.fullSizeOn,
                 frmSkin2Probe::indFindFullSize(f())},
                {f().mnuSaveMovies, f().chkMoviesFound, f().lblMoviesFound, c.moviesOn,
                 frmSkin2Probe::indFindMovies(f())}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.item->isChecked(), r.on) << r.item->text().toStdString();
        EXPECT_EQ(Controls::value(r.box), r.on ? 1 : 0);
        EXPECT_EQ(foreColor(r.label), bgr(r.on ? 0x8000 : 128));
        EXPECT_EQ(r.member, r.on ? 1 : 0);
    }
    EXPECT_EQ(f().mnuSaveJunk->isChecked(), c.allOn);
    EXPECT_EQ(frmSkin2Probe::indFindAll(f()), c.allOn ? 1 : 0);
    EXPECT_EQ(get("SaveJunk") + " " + get("SaveFullSize") + " " + get("SaveMovies"), QString::fromLatin1(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, FindTypesLoad,
    ::testing::Values(StoredTypes{nullptr, nullptr, nullptr, nullptr, false, true, true, false, "0 1 1"},
                      StoredTypes{"1", "1", "1", "0", true, true, true, true, "1 1 1"},
                      StoredTypes{"2", "1", "yes", "0", false, true, false, false, "0 1 0"},
                      StoredTypes{"1", "1", "0", "1", true, true, false, false, "1 1 0"},
                      StoredTypes{"0", "0", "0", "0", false, false, false, false, "0 0 0"}));

// Each combination of find types: what a search of one page lists.
class FindTypeCombinations : public ScanTest, public ::testing::WithParamInterface<int> {};

TEST_P(FindTypeCombinations, ListOnlyTheKindsSwitchedOn)
{
    const bool junk = GetParam() & 1;
    const bool fullSize = GetParam() & 2;
    const bool movies = GetParam() & 4;
    // Switched through the handlers, from the defaults (full-size images and movies on).
    if (junk)
        f().mnuSaveJunkGraphics_Click();
    if (!fullSize)
        f().mnuSaveImages_Click();
    if (!movies)
        f().mnuSaveMovies_Click();
    dialogs.clear();
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("mixed.html"));

    QStringList expected;
    if (junk)
        expected << kDir + "j.png" << kDir + "t.jpg";
    if (fullSize)
        expected << kDir + "big.jpg";
    if (movies)
        expected << kDir + "clip.avi";
    EXPECT_EQ(found(), expected);
    if (GetParam() == 0) {
        EXPECT_EQ(titles(), QStringList{QStringLiteral("No Search File Type Options Selected")});
        EXPECT_FALSE(shown(f().imgNew));
    } else {
        EXPECT_TRUE(shown(f().imgNew));
        // The tree shows every kind, whatever is listed.
        EXPECT_EQ(roots(), QStringList({"Junk Web Images Found (2)", "Thumbs To Images Found (1)",
                                        "All Images Found (0)", "Thumbs To Movies Found (1)"}));
    }
    EXPECT_EQ(f().mnuSaveJunk->isChecked(), GetParam() == 7);
}

INSTANTIATE_TEST_SUITE_P(AllEight, FindTypeCombinations, ::testing::Range(0, 8));

TEST_F(ScanTest, SwitchingBoxesComeAsTheResultStateAndTheRunAllow)
{
    f().indViewLights = 1;
    // No result on screen: full-size images switch without a box; junk images explain once.
    f().mnuSaveImages_Click();
    f().mnuSaveImages_Click();
    Controls::setValue(f().chkJunkFound, 1);            // the user ticks the box
    EXPECT_TRUE(f().mnuSaveJunkGraphics->isChecked());
    EXPECT_TRUE(f().mnuSaveJunk->isChecked());          // the third type turns Find All Files on
    EXPECT_FALSE(f().imgGreenOn4->isHidden());
    EXPECT_EQ(get("SaveAll"), QStringLiteral("<none>"));
    f().lblJunkFound->click();                          // off again through the label
    EXPECT_EQ(Controls::value(f().chkJunkFound), 0);
    EXPECT_FALSE(f().mnuSaveJunk->isChecked());
    EXPECT_TRUE(f().imgGreenOn4->isHidden());
    f().mnuSaveJunkGraphics_Click();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Junk Images Information")});
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
        QStringLiteral("When the 'Find Junk Images' option is turned ON all images found (junk graphics)")));

    // A result on screen: each switch says it takes effect with the next search.
    search(QStringLiteral("http://gallery.test/dir/page.html"), QStringLiteral("mixed.html"));
    dialogs.clear();
    f().mnuSaveMovies_Click();
    f().mnuSaveMovies_Click();
    f().mnuSaveJunkGraphics_Click();
    f().mnuSaveJunkGraphics_Click();
    const QVector<MessageRequest> boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 4);
    for (const MessageRequest& m : boxes) {
        EXPECT_EQ(m.title, kChanges);
        EXPECT_EQ(m.style, Mb::Information | Mb::OKOnly);
    }
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The 'Find Movies' option has been turned OFF.")));
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("The 'Find Movies' option has been turned ON.")));
    EXPECT_TRUE(boxes[2].text.startsWith(QStringLiteral("The 'Find Junk Images' option has been turned OFF.")));
    EXPECT_TRUE(boxes[3].text.startsWith(QStringLiteral("The 'Find Junk Images' option has been turned ON.")));

    // All three on: Find All Files changes nothing.
    dialogs.clear();
    set(QStringLiteral("SaveAll"), QStringLiteral("x"));
    f().lblSaveJunkTop->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(get("SaveAll"), QStringLiteral("x"));
    // One type off turns it off without writing SaveAll; Find All Files turns all on again.
    f().mnuSaveMovies_Click();
    EXPECT_FALSE(f().mnuSaveJunk->isChecked());
    EXPECT_EQ(get("SaveAll"), QStringLiteral("x"));
    dialogs.clear();
    f().mnuSaveJunk_Click();
    EXPECT_TRUE(f().mnuSaveMovies->isChecked());
    EXPECT_EQ(Controls::value(f().chkMoviesFound), 1);
    EXPECT_EQ(get("SaveJunk") + get("SaveFullSize") + get("SaveMovies") + get("SaveAll"), QStringLiteral("1111"));
    // The junk explanation was shown already: only the change box.
    EXPECT_EQ(titles(), QStringList{kChanges});
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("The 'Find All Files Found' option has been turned ON.")));
}

TEST_F(ScanTest, FindAllFilesExplainsOnceAndThenJunkImagesDoNot)
{
    f().mnuSaveJunk_Click();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Save All Images Information")});
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
        QStringLiteral("When the 'Find All Files Found' option is turned ON all images found")));
    EXPECT_TRUE(f().mnuSaveJunkGraphics->isChecked());
    EXPECT_EQ(frmSkin2Probe::indFindAll(f()), 1);
    f().mnuSaveJunkGraphics_Click();
    f().mnuSaveJunkGraphics_Click();
    f().mnuSaveImages_Click();
    f().mnuSaveJunk_Click();
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(ScanTest, AutoTarvekExplainsOnceWhenSwitchedOnFromTheMenu)
{
    f().indViewLights = 0;
    f().mnuAutoTarvek_Click();
    EXPECT_EQ(Controls::value(f().chkAutoTarvek), 1);
    EXPECT_TRUE(f().mnuAutoTarvek->isChecked());
    EXPECT_TRUE(f().imgGreenOn22->isHidden());
    EXPECT_EQ(get("AutoTarvek"), QStringLiteral("1"));
    f().Label8->click();
    EXPECT_EQ(Controls::value(f().chkAutoTarvek), 0);
    EXPECT_FALSE(f().mnuAutoTarvek->isChecked());
    EXPECT_EQ(get("AutoTarvek"), QStringLiteral("0"));
    f().indViewLights = 1;
    f().mnuAutoTarvek_Click();
    EXPECT_FALSE(f().imgGreenOn22->isHidden());
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Auto Tarvek Information")});
    // While a search runs the check box is disabled, yet the menu still switches it.
    f().txtUrl->setText(QStringLiteral("http://gallery.test/"));
    f().Image1_Click();
    EXPECT_FALSE(f().chkAutoTarvek->isEnabled());
    f().mnuAutoTarvek_Click();
    EXPECT_EQ(Controls::value(f().chkAutoTarvek), 0);
}
