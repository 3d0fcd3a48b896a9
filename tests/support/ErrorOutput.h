#pragma once
// What this process, and every program it starts meanwhile, writes on its error output (or its
// standard output) while `work` runs.
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

inline QByteArray outputOf(int fd, const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return "[no file to take the output]";
    std::fflush(nullptr);
    const int saved = ::dup(fd);
    ::dup2(file.handle(), fd);
    work();
    std::fflush(nullptr);
    ::dup2(saved, fd);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

inline QByteArray errorOutputOf(const std::function<void()>& work) { return outputOf(STDERR_FILENO, work); }
inline QByteArray standardOutputOf(const std::function<void()>& work) { return outputOf(STDOUT_FILENO, work); }
