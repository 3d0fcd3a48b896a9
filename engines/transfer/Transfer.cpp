#include "engines/transfer/Transfer.h"

namespace {
Transfer* g_replacement = nullptr;

// Until the libcurl engine lands every fetch fails plainly.
class UnavailableTransfer final : public Transfer {
public:
    TransferResult fetch(const TransferRequest&) override {
        return {TransferOutcome::Failed, QStringLiteral("no transfer engine"), 0, 0};
    }
    void cancel() override {}
};
}

Transfer& Transfer::instance() {
    if (g_replacement)
        return *g_replacement;
    static UnavailableTransfer real;
    return real;
}

void Transfer::setInstance(Transfer* t) { g_replacement = t; }
