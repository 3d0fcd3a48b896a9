#pragma once
#include "engines/transfer/Transfer.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QVector>
#include <functional>

// Test double of the transfer: serves fixture bytes per address and counts calls. An
// address it does not know fails as a 404; an address other than http or https is refused,
// as the real engine does. A failed, refused, stalled or cancelled fetch writes nothing.
class FakeTransfer final : public Transfer {
public:
    struct Reply {
        TransferOutcome outcome = TransferOutcome::Done;
        QByteArray body;
        int httpStatus = 200;
        QString reason;
    };

    FakeTransfer() { Transfer::setInstance(this); }
    ~FakeTransfer() override { Transfer::setInstance(nullptr); }

    void serve(const QString& address, const QByteArray& body) { table[address] = {TransferOutcome::Done, body, 200, {}}; }
    void fail(const QString& address, int httpStatus = 404)
    {
        table[address] = {TransferOutcome::Failed, {}, httpStatus, QStringLiteral("HTTP %1").arg(httpStatus)};
    }
    // The server never answers: the real engine ends such a fetch by its stall time-out.
    void stall(const QString& address) { table[address] = {TransferOutcome::Failed, {}, 0, QStringLiteral("stalled")}; }

    TransferResult fetch(const TransferRequest& request) override
    {
        requests.push_back(request);
        m_cancelled = false;
        if (during)
            during(request);
        if (m_cancelled)
            return {TransferOutcome::Cancelled, QStringLiteral("cancelled"), 0, 0};
        const QString scheme = request.address.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return {TransferOutcome::Refused, QStringLiteral("scheme refused"), 0, 0};
        const auto it = table.constFind(request.address.toString());
        if (it == table.constEnd())
            return {TransferOutcome::Failed, QStringLiteral("HTTP 404"), 0, 404};
        if (it->outcome != TransferOutcome::Done)
            return {it->outcome, it->reason, 0, it->httpStatus};
        QSaveFile out(request.target);
        if (!out.open(QIODevice::WriteOnly) || out.write(it->body) != it->body.size() || !out.commit())
            return {TransferOutcome::Failed, QStringLiteral("disk error"), 0, it->httpStatus};
        QFile::setPermissions(request.target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return {TransferOutcome::Done, QString(), it->body.size(), it->httpStatus};
    }
    void cancel() override { m_cancelled = true; }

    int count(const QString& address) const
    {
        int n = 0;
        for (const TransferRequest& r : requests)
            n += r.address.toString() == address;
        return n;
    }

    QHash<QString, Reply> table;
    QVector<TransferRequest> requests;
    // Runs inside fetch, as if during the transfer (a test may cancel here).
    std::function<void(const TransferRequest&)> during;

private:
    bool m_cancelled = false;
};
