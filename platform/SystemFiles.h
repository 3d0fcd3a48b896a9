#pragma once
#include <string>

// The whole text of a small file, also of one of /proc or /sys, whose size the system does not
// know before it is read: empty when it cannot be read.
std::string readSystemFile(const std::string& path);
