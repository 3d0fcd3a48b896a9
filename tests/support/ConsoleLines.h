#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// While one lives: the lines the browser pages' consoles log (category "js"), in order. Every
// message still goes on to the handler before.
class ConsoleLines {
public:
    ConsoleLines()
    {
        lines().clear();
        before() = qInstallMessageHandler(&ConsoleLines::take);
    }
    ~ConsoleLines() { qInstallMessageHandler(before()); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static QtMessageHandler& before()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && QByteArray(context.category) == "js")
            lines() << text;
        if (before())
            before()(type, context, text);
    }
};
