// Second process for the platform tests.
//   write KEY VALUE            one write to the suite's settings
//   read KEY                   prints the value
//   hammer PREFIX COUNT        writes PREFIX0..PREFIX<COUNT-1>
//   lock NAME MS               takes the instance lock, holds it MS ms; exit 0 first instance, 3 second
//   argdump FILE ARGS...       writes TARVEK_SHOW and each argument, one per line, to FILE
#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2)
        return 2;
    const QString cmd = a[1];
    if (cmd == QLatin1String("write") && a.size() == 4) {
        Settings::set(a[2], a[3]);
        return 0;
    }
    if (cmd == QLatin1String("read") && a.size() == 3) {
        std::printf("%s", Settings::get(a[2], QStringLiteral("<none>")).toUtf8().constData());
        return 0;
    }
    if (cmd == QLatin1String("hammer") && a.size() == 4) {
        for (int i = 0; i < a[3].toInt(); ++i)
            Settings::set(a[2] + QString::number(i), QString::number(i));
        return 0;
    }
    if (cmd == QLatin1String("lock") && a.size() == 4) {
        SingleInstance lock(a[2]);
        if (!lock.acquire())
            return 3;
        std::printf("locked\n");
        std::fflush(stdout);
        QThread::msleep(a[3].toULong());
        return 0;
    }
    if (cmd == QLatin1String("argdump") && a.size() >= 3) {
        QFile f(a[2]);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        f.write(qgetenv("TARVEK_SHOW") + "\n");
        for (int i = 3; i < a.size(); ++i)
            f.write(a[i].toUtf8() + "\n");
        return 0;
    }
    return 2;
}
