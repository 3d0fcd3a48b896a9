#pragma once
#include "platform/BrowserWindowSource.h"

#include <QString>
#include <QStringList>

// The web page locator's decisions over the address boxes of the browser windows: which
// texts join the located lists and which go, once each, to the address box of the search.
// No window and no platform call: the form feeds it boxes and carries out what it says.
class LocatorCore {
public:
    // What the core writes to, and the stop it honours.
    class Sink {
    public:
        virtual ~Sink() = default;
        // False once the locator was stopped; nothing more is written then.
        virtual bool running() const = 0;
        // Appends the address to the located lists.
        virtual void addLocated(const QString& address) = 0;
        // Puts a new address into the search's address box.
        virtual void handOver(const QString& address) = 0;
    };

    // Examines one box of a poll. False when the locator was stopped, so the poll examines
    // no further box.
    bool examine(const AddressBox& box, Sink& sink);

    // The locator's own located list: never cleared, it alone decides "already located".
    const QStringList& located() const { return m_located; }
    // Every address handed over, in order.
    const QStringList& history() const { return m_history; }

    // The text names a web page ("http:" or "https:", as typed, case kept).
    static bool isWebAddress(const QString& text);
    // ".jpg", ".bmp" or ".gif" anywhere, lower case only.
    static bool isPicture(const QString& text);

private:
    void add(const QString& text, Sink& sink);
    void offerToHistory(const QString& text, Sink& sink);

    QStringList m_located;
    QStringList m_history;
    bool m_boxSeen = false;
};
