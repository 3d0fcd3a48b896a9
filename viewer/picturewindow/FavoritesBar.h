#pragma once
#include <QString>
#include <QVector>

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

    // Collapse toggle: "<" shows the bar, ">" hides it.
    void lblShrink_Click();
    // Starts the magnifier after the button's pressed look.
    void imgLupeon2_Click();
    // Status line: the text, shown for 3 seconds from the last enabling of timerOperation.
    void showStatus(const QString& text);
    void timerOperation_Timer();

protected:
    FavoritesBar() = default;
    ~FavoritesBar() = default;
    // Builds the bar's controls over `form` (created after the picture, so they lie above it).
    void buildFavoritesBar(QWidget* form, Host host);

private:
    QWidget* m_form = nullptr;
    QVector<QWidget*> m_collapsible;
};
