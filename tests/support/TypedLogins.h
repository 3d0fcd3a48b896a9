#pragma once

// User parts typed into an address box, whatever they hold (an "@", a "%", a blank, a ":", a
// backslash in the password or in the user name, as in a DOMAIN\user login), and the login a
// server must receive for each: the user part ends at the last "@" before the host, the user name
// at its first ":", and a "%" before two hex digits is an escaped character, as anywhere in an
// address.
struct TypedLogin {
    const char* userPart;
    const char* login;
};

inline constexpr TypedLogin kTypedLogins[] = {
    {"user:pa@ss", "user:pa@ss"},
    {"u@corp:p%@x", "u@corp:p%@x"},
    {"u%corp:100%", "u%corp:100%"},
    {"user:pa ss:w\\rd", "user:pa ss:w\\rd"},
    {"user:p%41%40x", "user:pA@x"},
    {"me\\corp:SECRET", "me\\corp:SECRET"},
    {"do\\main:pa\\ss", "do\\main:pa\\ss"},
};
