#include "main/browser/LocatorCore.h"

bool LocatorCore::isWebAddress(const QString& text)
{
    return text.contains(QLatin1String("http:")) || text.contains(QLatin1String("https:"));
}

bool LocatorCore::isPicture(const QString& text)
{
    return text.contains(QLatin1String(".jpg")) || text.contains(QLatin1String(".bmp"))
        || text.contains(QLatin1String(".gif"));
}

bool LocatorCore::examine(const AddressBox& box, Sink& sink)
{
    if (!sink.running())
        return false;
    const QString& t = box.text;
    if (!m_boxSeen) {
        // The first box of the run counts as located without any confirmation.
        if (isWebAddress(t) || t.contains(QLatin1String("ftp:")))
            add(t, sink);
        offerToHistory(t, sink);
        m_boxSeen = true;
        return sink.running();
    }
    if (m_located.contains(t))
        return true;
    if (box.confirmed && isWebAddress(t))
        add(t, sink);
    offerToHistory(t, sink);
    return sink.running();
}

void LocatorCore::add(const QString& text, Sink& sink)
{
    m_located << text;
    sink.addLocated(text);
}

void LocatorCore::offerToHistory(const QString& text, Sink& sink)
{
    if (isPicture(text) || !isWebAddress(text) || m_history.contains(text))
        return;
    // A locator stopped meanwhile hands nothing over; the address stays new for a later run.
    if (!sink.running())
        return;
    m_history << text;
    sink.handOver(text);
}
