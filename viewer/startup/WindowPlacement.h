#pragma once
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// The main window's placement in the viewer's store ("Web Tarvek Viewer", "Windows"): the
// keys form name & "-State", "-Top", "-Left", "-Width", "-Height", in twips.
namespace WindowPlacement {

struct Stored {
    QString state, top, left, width, height;   // texts as stored; state empty: never saved
    bool operator==(const Stored&) const = default;
};

struct Restore {
    enum class Kind { Design, Maximised, Placed } kind = Kind::Design;
    QRect twips;                                 // Placed: left, top, width, height
    bool operator==(const Restore&) const = default;
};

// What the stored texts restore on a screen of `screenTwips`: "2" maximised; another state
// places the window (a text that is no number counts 0), a Top beyond the screen's height
// or a Left beyond its width going to 0; no state keeps the design placement.
Restore decode(const Stored& s, QSize screenTwips);

// The texts to store; nullopt for a minimised window (nothing is written).
std::optional<Stored> encode(bool minimised, bool maximised, QRect frameTwips);

void SaveWindowPlacement(QWidget* form, const QString& formName);
void RestoreWindowPlacement(QWidget* form, const QString& formName);
}
