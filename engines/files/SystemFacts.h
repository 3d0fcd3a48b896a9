#pragma once
#include <QString>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// The system's reason for an error number, as the messages give it.
inline QString systemReason(int error = errno) { return QString::fromLocal8Bit(std::strerror(error)); }

// Whether two stat results are one file (the same device and inode).
inline bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
