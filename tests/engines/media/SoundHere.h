#pragma once
#include "engines/media/MediaDevice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <clocale>
#include <mpv/client.h>

// The sound output the media library's own choice opens on this machine, asked of the bare
// library with the options every device starts with, for the sound of `medium`: "null" where
// none can be opened (no sound card, no sound server), "" when the library did not play it.
inline QByteArray soundOutputHere(const QString& medium)
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* mpv = mpv_create();
    if (!mpv)
        return QByteArray();
    MediaOutputs outputs;
    outputs.audio = QString();
    for (const auto& o : mpvOptions(outputs))
        mpv_set_option_string(mpv, o.first.constData(), o.second.constData());
    QByteArray got;
    if (mpv_initialize(mpv) >= 0) {
        mpv_observe_property(mpv, 1, "current-ao", MPV_FORMAT_STRING);
        const QByteArray file = medium.toLocal8Bit();
        const char* load[] = {"loadfile", file.constData(), "replace", nullptr};
        mpv_command(mpv, load);
        // The output is told once the sound has been set up, before the medium ends; the bound
        // only tells a hang.
        QElapsedTimer t;
        t.start();
        while (got.isEmpty() && t.elapsed() < 120000) {
            const mpv_event* e = mpv_wait_event(mpv, 1);
            if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_SHUTDOWN)
                break;
            if (e->event_id == MPV_EVENT_PROPERTY_CHANGE) {
                const auto* p = static_cast<const mpv_event_property*>(e->data);
                if (p->format == MPV_FORMAT_STRING && p->data)
                    got = *static_cast<char* const*>(p->data);
            }
        }
    }
    mpv_terminate_destroy(mpv);
    return got;
}
