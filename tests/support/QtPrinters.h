/*
 * Overloads of PrintTo that gtest finds by argument-dependent lookup, so that a failed assertion
 * shows a Qt value as readable text. The Qt types get plain inline overloads. Login and LoadEnd
 * are only declared here, so theirs are templates constrained to that one type, and their members
 * are looked up when a test instantiates them.
 */
#pragma once
// Readable gtest output for Qt values (included into every test source).
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>
#include <type_traits>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << 'x' << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    // Each item brings its own trailing space: a and b print as {"a" "b" }, an empty list as {}.
    for (const QString& s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}

// The program's own values, printed where a test uses them (the types are complete by then).
struct Login;
// With no base type named, a scoped enum is an int, so the definition elsewhere must keep that
// base.
enum class LoadEnd;
template <typename L>
    requires std::is_same_v<L, Login>
void PrintTo(const L& login, std::ostream* os)
{
    *os << "Login{\"" << login.user.toStdString() << "\", \"" << login.password.toStdString() << "\"}";
}
template <typename E>
    requires std::is_same_v<E, LoadEnd>
void PrintTo(const E& end, std::ostream* os)
{
    // Stays for a value that no case below matches, so a new enumerator prints as LoadEnd::? until
    // it has a case here.
    const char* name = "?";
    switch (end) {
    case E::Shown: name = "Shown"; break;
    case E::Stopped: name = "Stopped"; break;
    case E::Refused: name = "Refused"; break;
    case E::NoSuchHost: name = "NoSuchHost"; break;
    case E::Cut: name = "Cut"; break;
    case E::TimedOut: name = "TimedOut"; break;
    case E::Untrusted: name = "Untrusted"; break;
    case E::LoginNeeded: name = "LoginNeeded"; break;
    case E::Download: name = "Download"; break;
    case E::ProcessEnded: name = "ProcessEnded"; break;
    case E::NotAnswering: name = "NotAnswering"; break;
    case E::NotStarted: name = "NotStarted"; break;
    case E::Failed: name = "Failed"; break;
    }
    *os << "LoadEnd::" << name;
}
