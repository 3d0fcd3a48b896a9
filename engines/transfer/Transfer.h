#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// One file download: the address goes in, the body lands under `target` or nowhere.
struct TransferRequest {
    QUrl address;
    QString target;                               // final path; written only on success
    qint64 sizeCap = qint64(2) * 1024 * 1024 * 1024;
    int connectTimeoutSeconds = 30;
    int stallSeconds = 60;                        // less than 1 byte/s for this long fails
    int maxRedirects = 20;                        // as many as a browser follows
    // false: the caller's wait delivers no user input until the fetch returns. true: input is
    // delivered too, and the caller decides what of it is handled (a stop button, say).
    bool deliverInput = false;
    // A login for `address`, sent with the first request as a login typed into the address is:
    // to `address`, and to an address a redirect leads to of its origin (scheme, host and port)
    // that lies in the folder of `address` or in one of `loginFolders`, or below (the protection
    // space a browser sends a known login to unasked); never to another address.
    // Ignored when the address names a login of its own, which goes the same way; none when both
    // are empty.
    QString user;
    QString password;
    QStringList loginFolders;   // paths of `address`'s origin, each ending in "/"
    // Logins of protected areas, each for its realm of its site. When an address (the first, or
    // one a redirect leads to) answers 401 and names in its challenge (Basic or Digest) a realm of
    // an area of its own site, that address is asked once more with that area's login, unless that
    // login was just sent to it by that scheme. Never sent to another site, to an address that did
    // not ask, nor to an address that was sent the login typed into `address`.
    struct RealmLogin {
        QString realm;   // the realm's bytes a character each, as the web engine names it
        QString user;
        QString password;
        QUrl site = {};  // the area's scheme, host and port (its path is not read); none: `address`'s
        bool operator==(const RealmLogin&) const = default;
    };
    QList<RealmLogin> realmLogins;
    bool operator==(const TransferRequest&) const = default;
};

enum class TransferOutcome {
    Done,       // the body is under `target`
    Cancelled,  // cancel() was called
    Refused,    // not http/https, or a redirect left http/https
    TooLarge,   // the body passed sizeCap
    Failed,     // transport error, HTTP status >= 400, empty body, stall, disk error
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Failed;
    QString reason;      // for the log and the user; empty when Done
    qint64 bytes = 0;    // body bytes received
    int httpStatus = 0;  // last status seen, 0 when none
    int localError = 0;  // errno when the local file could not be made or written, else 0
    bool ok() const { return outcome == TransferOutcome::Done; }
    bool operator==(const TransferResult&) const = default;
};

// Downloads one file at a time. fetch() returns when the transfer has ended; the caller
// does not see events of its own in between (the real engine works on a worker thread and
// keeps the caller's windows painted). A failed or cancelled fetch leaves no file under
// the target name and no temporary file behind.
class Transfer : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Transfer)
public:
    Transfer() = default;
    ~Transfer() override = default;

    virtual TransferResult fetch(const TransferRequest& request) = 0;
    // Ends the running fetch as Cancelled at once, whatever the server does; the partial body
    // is removed. May be called from a handler that runs during the fetch's wait. Does nothing
    // when no fetch runs.
    virtual void cancel() = 0;

    static Transfer& instance();
    static void setInstance(Transfer* t); // not owned; nullptr restores the real one

signals:
    void progress(qint64 received, qint64 total); // total 0 when unknown
};
