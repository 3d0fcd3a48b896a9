#pragma once
#include <QUrl>

// The built-in start page, opened when no address was handed over.
namespace StartPage {
QUrl url();
bool isStartPage(const QUrl& u);
}
