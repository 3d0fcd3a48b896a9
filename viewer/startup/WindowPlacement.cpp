/*
 * Carries a window's frame from one run to the next as five texts. Saving multiplies pixels by 15
 * to get twips, and restoring divides by 15 again. Between the two, encode() and decode() deal
 * only in texts and twips and touch neither a widget nor the store. Both ends must be given the
 * same form name, because it begins every key.
 */
#include "viewer/startup/WindowPlacement.h"
#include "viewer/startup/ViewerKeys.h"

#include "platform/Settings.h"
#include "platform/Window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace WindowPlacement {

namespace {
double number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString key(const QString& form, const char* suffix) { return form + QLatin1String(suffix); }

QString read(const QString& form, const char* suffix)
{
    return Settings::read(ViewerKeys::PlacementApp, ViewerKeys::PlacementSection, key(form, suffix));
}

void write(const QString& form, const char* suffix, const QString& value)
{
    Settings::write(ViewerKeys::PlacementApp, ViewerKeys::PlacementSection, key(form, suffix), value);
}
}

Restore decode(const Stored& s, QSize screen)
{
    // Must come before the number test: empty text would count as 0 and place the window with
    // whatever the other texts hold.
    if (s.state.isEmpty()) return {};
    if (number(s.state) == 2) return {Restore::Kind::Maximised, {}};
    int top = int(std::lround(number(s.top)));
    int left = int(std::lround(number(s.left)));
    // Only a position past the far edge is pulled back; negative ones stand. On a desktop 1080
    // pixels high the limit is 16200 twips, so 20000 becomes 0 and 15000 stays.
    if (top > screen.height()) top = 0;
    if (left > screen.width()) left = 0;
    return {Restore::Kind::Placed, QRect(left, top, int(std::lround(number(s.width))), int(std::lround(number(s.height))))};
}

std::optional<Stored> encode(bool minimised, bool maximised, QRect f)
{
    // With no value returned, the caller writes nothing and the placement saved earlier stays in
    // force.
    if (minimised) return std::nullopt;
    return Stored{maximised ? QStringLiteral("2") : QStringLiteral("0"), QString::number(f.top()),
                  QString::number(f.left()), QString::number(f.width()), QString::number(f.height())};
}

void SaveWindowPlacement(QWidget* form, const QString& name)
{
    // A frame fitted to a small screen keeps the one asked for, as long as nobody moved or resized it.
    const QRect g = Window::askedFrame(form).value_or(form->frameGeometry());
    // A left edge at pixel 100 is stored as "1500".
    const auto s = encode(form->isMinimized(), form->isMaximized(),
                          QRect(g.left() * 15, g.top() * 15, g.width() * 15, g.height() * 15));
    if (!s) return;
    write(name, "-State", s->state);
    write(name, "-Top", s->top);
    write(name, "-Left", s->left);
    write(name, "-Width", s->width);
    write(name, "-Height", s->height);
}

void RestoreWindowPlacement(QWidget* form, const QString& name)
{
    const Stored s{read(name, "-State"), read(name, "-Top"), read(name, "-Left"), read(name, "-Width"),
                   read(name, "-Height")};
    QSize screen(1920 * 15, 1080 * 15);
    // The whole desktop: a window left on a second screen comes back there.
    if (QScreen* sc = QGuiApplication::primaryScreen()) {
        const QRect desktop = sc->virtualGeometry();
        // The far edges, not the plain size, because Left and Top are desktop coordinates: a
        // desktop starting at x -1920 and 3840 wide ends at 1920, giving 28800 twips.
        screen = QSize(desktop.x() + desktop.width(), desktop.y() + desktop.height()) * 15;
    }
    const Restore r = decode(s, screen);
    switch (r.kind) {
    case Restore::Kind::Design:
        break;
    case Restore::Kind::Maximised:
        // Adds the flag to the present state so that other state flags survive.
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        break;
    case Restore::Kind::Placed: {
        // Qt bounds the size by the window's minimum and maximum, as the size limits do.
        Window::setFrameGeometry(form, QRect(r.twips.left() / 15, r.twips.top() / 15, r.twips.width() / 15,
                                             r.twips.height() / 15));
        break;
    }
    }
}
}
