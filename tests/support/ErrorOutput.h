#pragma once
// What this process, and every program it starts meanwhile, writes on its error output while
// `work` runs.
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <unistd.h>

inline QByteArray errorOutputOf(const std::function<void()>& work)
{
    QTemporaryFile file;
    if (!file.open())
        return "[no file to take the error output]";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}
