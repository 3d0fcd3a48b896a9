/*
 * Hands out one shared transfer: the one setInstance() stored, else a CurlTransfer built on first
 * need.
 */
#include "engines/transfer/Transfer.h"
#include "engines/transfer/CurlTransfer.h"

namespace {
Transfer* g_replacement = nullptr;
}

Transfer& Transfer::instance() {
    if (g_replacement)
        return *g_replacement;
    static CurlTransfer real;
    return real;
}

void Transfer::setInstance(Transfer* t) { g_replacement = t; }
