#pragma once

#include <QString>
#include <QUrl>

// Hosts typed into an address box, and whether the browser engine reads each: a host whose last
// label is a number (digits, or "0x" and hex digits) is an IPv4 address in one of the forms the
// engine reads, or nothing at all, and the engine drops such an address without a word.
struct TypedHost {
    const char* host;
    bool opens;
};

inline constexpr TypedHost kTypedHosts[] = {
    // This machine, in the forms the engine reads.
    {"127.0.0.1", true},
    {"127.1", true},
    {"0x7f.1", true},
    {"0X7F.0.0.0x1", true},
    {"0177.0.0.1", true},
    {"2130706433", true},
    {"0x7f000001", true},
    {"127.0.0.1.", true},
    {"127%2E0.0.1", true},
    {"localhost", true},
    // Names and addresses of other machines: read, never visited by a test.
    {"foo.com", true},
    {"a_b.example", true},
    {"foo.0xg", true},
    {"foo.1e3", true},
    {"1a", true},
    {"1.2.3", true},
    // A last label that is a number, and no IPv4 address.
    {"192.168.1.300", false},
    {"1.2.3.4.5", false},
    {"256.0.0.1", false},
    {"foo.1", false},
    {"example.0", false},
    {"foo.1.", false},
    {"foo.0x", false},
    {"foo.0x1", false},
    {"foo.09", false},
    {"09", false},
    {"1.foo.2", false},
    {"1.2.3.256", false},
    {"1.2.65536", false},
    {"4294967296", false},
    {"0x100000000", false},
    {"0400.0.0.1", false},
    {"foo%2E1", false},
    {"foo.\xEF\xBC\x91", false}, // a full-width digit one, read as "1"
};

inline QString typedHost(const TypedHost& h) { return QString::fromUtf8(h.host); }

// Does `h` name this machine (127.0.0.0/8, localhost)? Only such a host is opened by a test.
inline bool namesThisMachine(const TypedHost& h)
{
    const QString host = QUrl(QStringLiteral("http://") + typedHost(h) + QStringLiteral("/")).host();
    return h.opens && (host.startsWith(QLatin1String("127.")) || host == QLatin1String("localhost"));
}
