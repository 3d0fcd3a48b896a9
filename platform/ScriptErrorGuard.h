#pragma once
#include <QString>
#include <QWebEnginePage>

// Script errors of the embedded browser's pages. While the guard is installed they are
// swallowed; otherwise each is shown in a box, one box at a time. Installing twice leaves
// one guard; removing without an install changes nothing.
class ScriptErrorGuard {
public:
    static void install();
    static void remove();
    static bool installed();

    // A page reported a script error. Returns true when it was shown in a box.
    static bool report(const QString& message, int line, const QString& sourceId);
    // The box's text for an error.
    static QString describe(const QString& message, int line, const QString& sourceId);
};

// A browser page whose script errors go through the guard.
class GuardedWebPage : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GuardedWebPage)
public:
    explicit GuardedWebPage(QObject* parent = nullptr);
    GuardedWebPage(QWebEngineProfile* profile, QObject* parent);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
};
