/*
 * Stands in for a real browser control, with no page loading behind it. Commands and state are not
 * linked: a navigation leaves the address, title and ready state as they were, so a test sets
 * those fields first and then raises the event whose handlers will read them.
 */
#pragma once
#include "companions/browser/BrowserEngine.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

// A browser control that only records commands; tests set its state and raise its events.
class FakeEngine : public BrowserEngine {
public:
    FakeEngine() : m_widget(new QWidget) {}
    // The widget may already have been destroyed by a Qt parent; the QPointer is then null and the
    // delete does nothing.
    ~FakeEngine() override { delete m_widget.data(); }

    QWidget* widget() override { return m_widget; }
    // QUrl::toString() gives the readable form, so "/a%20b" is recorded as "/a b".
    void navigate(const QUrl& url) override { navigations << url.toString(); }
    bool canGoBack() const override { return back; }
    bool canGoForward() const override { return forward; }
    // Recorded even while back is false, so a caller that skips canGoBack() shows up in calls.
    void goBack() override { calls << QStringLiteral("back"); }
    void goForward() override { calls << QStringLiteral("forward"); }
    void refresh() override { calls << QStringLiteral("refresh"); }
    void stop() override { calls << QStringLiteral("stop"); }
    int readyState() const override { return state; }
    QString locationUrl() const override { return location; }
    QString locationName() const override { return title; }

    // A name not matched exactly, including case, emits nothing and reports no error.
    void raise(const QString& event)
    {
        if (event == QLatin1String("BeforeNavigate2"))
            emit beforeNavigate();
        else if (event == QLatin1String("NavigateComplete2"))
            emit navigateComplete();
        else if (event == QLatin1String("ProgressChange"))
            emit progressChange();
        else if (event == QLatin1String("TitleChange"))
            emit titleChange();
    }

    QStringList navigations;
    QStringList calls;
    bool back = false;
    bool forward = false;
    int state = 0;
    QString location;
    QString title;

private:
    QPointer<QWidget> m_widget;
};
