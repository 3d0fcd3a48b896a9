#pragma once
#include "engines/media/MediaDevice.h"
#include "platform/DrawingSurface.h"
#include "tests/engines/media/MediaFixtures.h"

#include <QTest>
#include <QWidget>

// A native window on screen with a drawing surface inside it, as the player's picture area is,
// and patient outputs that draw into it with the x11 video output.
struct ShownSurface {
    struct Host : QWidget {
        Host()
        {
            setAttribute(Qt::WA_NativeWindow);   // before the surface goes inside it
            resize(320, 240);
        }
    } host;
    DrawingSurface surface{&host};

    // Shows the window; false when it was not exposed within `hangMs`.
    bool show(int hangMs)
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host, hangMs);
    }

    MediaOutputs outputs() const
    {
        MediaOutputs o = MediaFixtures::patient();
        o.video = QStringLiteral("x11");
        o.window = surface.id();
        return o;
    }
};
