#pragma once
#include <QString>
#include <QWebEnginePage>

// Script errors of the embedded browser's pages. While the guard is installed they are
// swallowed; otherwise an error is told in a box that nobody waits for: it is shown from the
// event loop after the engine's call, and the page's load, its scan and a download run go on
// behind it. One box at a time: errors while a box is open are not told. Installing twice
// leaves one guard; removing without an install changes nothing.
class ScriptErrorGuard {
public:
    static void install();
    static void remove();
    static bool installed();

    // A page reported a script error. Returns true when a box will tell it.
    static bool report(const QString& message, int line, const QString& sourceId);
    // The box's text for an error (addresses without their user part).
    static QString describe(const QString& message, int line, const QString& sourceId);
};

// A browser page whose uncaught script errors go through the guard, at most one box for each
// load of the page.
class GuardedWebPage : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuardedWebPage)
public:
    explicit GuardedWebPage(QObject* parent = nullptr);
    GuardedWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    void watchLoads();
    bool m_toldThisLoad = false;
};
