// The bus reader: reads the browser windows on the accessibility bus for the program that
// started it, so that a browser which does not answer holds this process, never a window.
// Arguments: the process id to pass over (the caller's own), then the browser applications.
// Each line on standard input asks for one reading; each reading is one line of JSON on
// standard output. It ends when its input ends.
#include "platform/AtspiReading.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const qint64 skipPid = QByteArray(argv[1]).toLongLong();
    QStringList applications;
    for (int i = 2; i < argc; ++i)
        applications << QString::fromUtf8(argv[i]);
    AtspiBusReader reader(applications, skipPid);
    std::string request;
    while (std::getline(std::cin, request)) {
        const QByteArray line = BusReadingText::encode(reader.read()) + '\n';
        if (std::fwrite(line.constData(), 1, size_t(line.size()), stdout) != size_t(line.size()) || std::fflush(stdout) != 0)
            return 1;
    }
    return 0;
}
