/*
 * Reads a file in blocks of up to 4096 bytes until read() reports its end, never asking for a
 * size.
 */
#include "platform/SystemFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

std::string readSystemFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal is no end of file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}
