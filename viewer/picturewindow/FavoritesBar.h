#pragma once
#include <QString>
#include <QVector>

#include <initializer_list>

class ClickLabel;
class FormTimer;
class ImageButton;
class QLabel;
class QLineEdit;
class QWidget;

// The favourites bar of the picture and slide-show windows: collapse toggle, title, the ten
// category slots, the small picture buttons, the status line and the hidden naming panel.
// Both windows build it from one table; each keeps its own controls.
class FavoritesBar {
public:
    enum class Host { PictureWindow, SlideShow };

    QLabel* Image8 = nullptr;
    ClickLabel* lblShrink = nullptr;
    ClickLabel* lblFavorites = nullptr;
    ImageButton* imgFavoritesFolder2 = nullptr;
    ImageButton* imgFavorites_Folder2_pressed = nullptr;
    ImageButton* imgRenameFavorites = nullptr;
    ImageButton* lblRenameFavorites_pressed = nullptr;
    ClickLabel* lblSlot[11] = {};            // 1..10 (lblSlot_1, lblSlot2 .. lblSlot10)
    ImageButton* imgViewImage = nullptr;     // picture window: browser view; slide show: add
    ImageButton* imgViewImage_pressed = nullptr;
    ImageButton* imgFavAdd = nullptr;        // picture window only
    ImageButton* imgViewImage2_pressed = nullptr;
    ImageButton* imgLupeon2 = nullptr;
    ImageButton* imgLupeon2_pressed = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblEnterNameBackground = nullptr;
    QLabel* lblEnterNameInfo = nullptr;
    QLabel* lblEnterNameInfo2 = nullptr;
    QLabel* lblEnterName = nullptr;
    QLineEdit* txtEnterName = nullptr;
    ImageButton* imgRenameClick = nullptr;
    ImageButton* imgRenameClick_pressed = nullptr;
    QWidget* Shape1 = nullptr;
    QWidget* Shape2 = nullptr;
    QWidget* Shape3 = nullptr;
    QWidget* Shape11 = nullptr;
    FormTimer* timerOperation = nullptr;
    FormTimer* timerFlasher = nullptr;
    FormTimer* timerBackstyle = nullptr;

    // The favourites members each window carries (viewer/favorites, viewer/slots).
    QString DestinationFile;
    QString SourceFileName;
    QString varToFolder;
    int indFlasher = 0;                 // -1 while the light run is past slot 1
    bool indRenameFavorites = false;    // naming mode: the next slot click names its category
    int indRenameCategories = 0;        // the category whose name is being entered
    int indURLClicked = 0;              // select-all guard of the name box

    // Collapse toggle: "<" shows the bar, ">" hides it.
    void lblShrink_Click();
    // Starts the magnifier after the button's pressed look.
    void imgLupeon2_Click();
    // Status line: the text, shown for 3 seconds from now (timerOperation starts its count again).
    void showStatus(const QString& text);
    void timerOperation_Timer();

    // viewer/slots: slot n (1 to 10) files the picture on screen into category n, or, in
    // naming mode, opens the name entry for it. One handler for the ten slots.
    void lblSlot_Click(int n);

    // viewer/favorites: names, naming panel, folder button and the slot highlight.
    void subGetSettings();
    void SetSlotTipsForRename();
    void imgRenameFavorites_Click();
    void imgRenameClick_Click();
    void txtEnterName_KeyPress(int keyAscii);
    void txtEnterName_Click();
    void imgFavoritesFolder2_Click();
    void timerBackstyle_Timer();
    void timerFlasher_Timer();
    // Whether slot n shows its green highlight.
    bool slotLit(int n) const;
    void setSlotLit(int n, bool lit);

protected:
    FavoritesBar() = default;
    ~FavoritesBar() = default;
    // Builds the bar's controls over `form` (created after the picture, so they lie above it).
    void buildFavoritesBar(QWidget* form, Host host);
    // The full path of the picture on screen ("" when there is none).
    virtual QString currentPicture() const = 0;
    // Status of an add to the general favourites or a category, placed as the window does.
    virtual void showFavoritesStatus(const QString& text, bool firstUse) = 0;
    // What follows a failed copy into a category (the slide show sets up a new root).
    virtual void slotCopyFailed() {}
    QWidget* form() const { return m_form; }
    Host host() const { return m_host; }

private:
    void hidePanel(std::initializer_list<QWidget*> controls);
    QWidget* m_form = nullptr;
    Host m_host = Host::PictureWindow;
    QVector<QWidget*> m_collapsible;
};
