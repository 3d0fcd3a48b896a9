#pragma once
#include "platform/LoadEnd.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

// What the small browser's window needs of its browser control: the five commands, the ready
// state with the page's address and title, and the five events it answers.
class BrowserEngine : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserEngine)
public:
    // The control's ready states.
    enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    explicit BrowserEngine(QObject* parent = nullptr) : QObject(parent) {}
    ~BrowserEngine() override = default;

    // The widget that shows the page (owned by the caller once placed on a window).
    virtual QWidget* widget() = 0;

    virtual void navigate(const QUrl& url) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void refresh() = 0;
    virtual void stop() = 0;

    virtual int readyState() const = 0;
    // The page the control holds now: its address ("" before the first page) and title.
    virtual QString locationUrl() const = 0;
    virtual QString locationName() const = 0;

signals:
    void beforeNavigate();
    void navigateComplete();
    void progressChange();
    void titleChange();
    // The page at `url` could not be loaded, as `end` says (neither Shown nor Stopped); `code`:
    // the server's status or the engine's error number.
    void navigateError(const QString& url, LoadEnd end, int code);
};
