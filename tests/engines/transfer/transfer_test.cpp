#include "engines/transfer/CurlTransfer.h"
#include "engines/transfer/AuthChallenges.h"
#include "engines/files/PartFile.h"
#include "platform/FormTimer.h"
#include "platform/TimerHold.h"
#include "tests/support/HangGuard.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/OutsidePrograms.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslSocket>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Server = LoopbackServer;

// How long a wait for an event may last before it counts as a hang.
constexpr int kHangMs = 120000;

// Bytes that start like a JPEG file; `seed` makes two pictures differ.
QByteArray picture(int size, char seed = 'p')
{
    QByteArray b(size, seed);
    b[0] = char(0xFF);
    b[1] = char(0xD8);
    for (int i = 2; i < size; ++i)
        b[i] = char((i * 31 + seed) & 0xFF);
    return b;
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TransferTest : public ::testing::Test {
protected:
    // A stall fails after the engine's own minute: a server thread that a busy machine holds up
    // for a while is no stall. Tests of stalls ask for a second. A connection (with its TLS
    // handshake, which needs the server's thread) times out only in a hang.
    TransferRequest request(const QString& path, const QString& name = QStringLiteral("saved.jpg"))
    {
        TransferRequest r;
        r.address = server.url(path);
        r.target = folder + QLatin1Char('/') + name;
        r.connectTimeoutSeconds = kHangMs / 1000;
        return r;
    }
    Server server;
    QString folder = TestEnv::makeDir(QStringLiteral("save"));
    CurlTransfer transfer;
};

TEST_F(TransferTest, EachResponseGivesItsOutcomeAndOnlyADoneTransferLeavesAFile)
{
    const QByteArray pic = picture(3000);
    const QByteArray big = picture(5000, 'b');
    const QByteArray errorPage = "<html><body><h1>404 Not Found</h1></body></html>";
    struct Row {
        const char* what;
        Server::Response response;
        qint64 sizeCap;
        TransferOutcome outcome;
        int status;
        QByteArray saved; // empty: no file at all afterwards
        QString reason = {};
    };
    const qint64 cap = TransferRequest().sizeCap;
    // As many redirects as a browser follows: `hops(n)` leads to /hop/n-1, which leads on to /hop/0,
    // the picture: n redirects in all.
    constexpr int kBrowserRedirects = 20;
    const auto hops = [](int n) { return Server::redirect("/hop/" + QByteArray::number(n - 1)); };
    const std::vector<Row> rows = {
        {"a picture", Server::bytes(pic), cap, TransferOutcome::Done, 200, pic},
        {"a body without length", Server::unsized(pic), cap, TransferOutcome::Done, 200, pic},
        {"404", Server::status(404), cap, TransferOutcome::Failed, 404, {}},
        {"500", Server::status(500, "oops"), cap, TransferOutcome::Failed, 500, {}},
        {"an HTML error page", Server::status(404, errorPage), cap, TransferOutcome::Failed, 404, {}},
        {"an empty body", Server::bytes({}), cap, TransferOutcome::Failed, 200, {}},
        {"a redirect to a picture", Server::redirect(server.url(QStringLiteral("/pic.jpg")).toEncoded()), cap,
         TransferOutcome::Done, 200, pic},
        {"a relative redirect", Server::redirect("/pic.jpg", 301), cap, TransferOutcome::Done, 200, pic},
        {"a redirect to a local file", Server::redirect("file:///etc/passwd"), cap, TransferOutcome::Refused, 302, {}},
        {"a redirect to another scheme", Server::redirect("ftp://127.0.0.1/x.jpg"), cap, TransferOutcome::Refused, 302,
         {}},
        {"a redirect to itself", Server::redirect("/case"), cap, TransferOutcome::Failed, 302, {},
         QStringLiteral("more than %1 redirects").arg(kBrowserRedirects)},
        {"a chain of as many redirects as a browser follows", hops(kBrowserRedirects), cap, TransferOutcome::Done, 200, pic},
        {"a chain of one redirect more", hops(kBrowserRedirects + 1), cap, TransferOutcome::Failed, 302, {},
         QStringLiteral("more than %1 redirects").arg(kBrowserRedirects)},
        // A few bytes, then nothing: the rate over the last seconds falls below 1 byte/s at once.
        {"a stall mid-body", Server::stall(pic, 2), cap, TransferOutcome::Failed, 200, {}},
        {"a server that never answers", Server::silent(), cap, TransferOutcome::Failed, 0, {}},
        {"a connection cut mid-body", Server::cut(pic, 1000), cap, TransferOutcome::Failed, 200, {}},
        {"a declared body over the cap", Server::bytes(big), 4096, TransferOutcome::TooLarge, 200, {}},
        {"an undeclared body over the cap", Server::unsized(big), 4096, TransferOutcome::TooLarge, 200, {}},
        {"a body at the cap", Server::bytes(big), 5000, TransferOutcome::Done, 200, big},
    };
    server.serve(QStringLiteral("/pic.jpg"), Server::bytes(pic));
    server.serve(QStringLiteral("/hop/0"), Server::bytes(pic));
    for (int n = 1; n <= kBrowserRedirects; ++n)
        server.serve(QStringLiteral("/hop/%1").arg(n), hops(n));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        folder = TestEnv::makeDir(QStringLiteral("save"));
        server.serve(QStringLiteral("/case"), row.response);
        TransferRequest r = request(QStringLiteral("/case"));
        r.sizeCap = row.sizeCap;
        // Stalls and dead servers end in about a second.
        if (row.response.mode == Server::Response::Mode::Stall || row.response.mode == Server::Response::Mode::Silent)
            r.stallSeconds = 1;
        const TransferResult result = transfer.fetch(r);
        EXPECT_EQ(result.outcome, row.outcome) << result.reason.toStdString();
        EXPECT_EQ(result.httpStatus, row.status);
        EXPECT_EQ(result.reason.isEmpty(), result.ok());
        if (!row.reason.isEmpty()) {
            EXPECT_EQ(result.reason, row.reason);
        }
        if (row.saved.isEmpty()) {
            EXPECT_EQ(filesIn(folder), QStringList());
        } else {
            EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("saved.jpg")});
            EXPECT_EQ(contents(r.target), row.saved);
            EXPECT_EQ(result.bytes, row.saved.size());
        }
    }
}

TEST_F(TransferTest, AddressesOutsideHttpAreRefusedUntouched)
{
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/a.jpg", "javascript:alert(1)", "", "http://"}) {
        TransferRequest r = request(QStringLiteral("/x"));
        r.address = QUrl(QString::fromLatin1(address));
        EXPECT_EQ(transfer.fetch(r).outcome, TransferOutcome::Refused) << address;
    }
    EXPECT_EQ(filesIn(folder), QStringList());
    EXPECT_EQ(server.connections(), 0);
}

// A login handed with a request goes to the server its address names, as a login typed into the
// address does: again after a redirect within that origin to the address's folder or below, never
// after one to another port or another host name (the same server named otherwise), and not in
// place of the address's own.
TEST_F(TransferTest, ALoginGoesOnlyToTheOriginItWasGivenFor)
{
    Server other;
    Server::Response guarded = Server::bytes(picture(900));
    guarded.authenticate = "Basic realm=\"files\"";
    guarded.login = "u:Pw-271";
    server.serve(QStringLiteral("/auth/a.jpg"), guarded);
    Server::Response own = guarded;
    own.login = "own:pw";
    server.serve(QStringLiteral("/auth/own.jpg"), own);
    server.serve(QStringLiteral("/to-self.jpg"), Server::redirect("/auth/a.jpg"));
    server.serve(QStringLiteral("/to-port.jpg"), Server::redirect(other.url(QStringLiteral("/b.jpg")).toEncoded()));
    server.serve(QStringLiteral("/to-host.jpg"),
                 Server::redirect(QStringLiteral("http://localhost:%1/open.jpg").arg(server.port()).toUtf8()));
    server.serve(QStringLiteral("/open.jpg"), Server::bytes(picture(700)));
    other.serve(QStringLiteral("/b.jpg"), Server::bytes(picture(800)));
    const QString ownAddress = QStringLiteral("http://own:pw@127.0.0.1:%1/auth/own.jpg").arg(server.port());

    const struct {
        const char* name;
        QString address;
        QList<QByteArray> here;    // the logins of the requests this server got
        QList<QByteArray> there;   // of those the other server got
    } rows[] = {
        {"its own file", server.url(QStringLiteral("/auth/a.jpg")).toString(), {"u:Pw-271"}, {}},
        {"a redirect within its origin", server.url(QStringLiteral("/to-self.jpg")).toString(), {"u:Pw-271", "u:Pw-271"}, {}},
        {"a redirect to another port", server.url(QStringLiteral("/to-port.jpg")).toString(), {"u:Pw-271"}, {""}},
        {"a redirect to another host name", server.url(QStringLiteral("/to-host.jpg")).toString(), {"u:Pw-271", ""}, {}},
        {"an address with a login of its own", ownAddress, {"own:pw"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype here = server.logins().size(), there = other.logins().size();
        TransferRequest r = request(QStringLiteral("/x"));
        r.address = QUrl(row.address);
        r.user = QStringLiteral("u");
        r.password = QStringLiteral("Pw-271");
        EXPECT_TRUE(transfer.fetch(r).ok());
        EXPECT_EQ(server.logins().mid(here), row.here);
        EXPECT_EQ(other.logins().mid(there), row.there);
    }
}

// The certificate a TLS loopback server shows, read by a handshake that checks nothing.
QByteArray certificateOf(const Server& tls)
{
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), tls.port());
    const HangGuard guard("a handshake with the loopback server");
    return socket.waitForEncrypted(-1) ? socket.peerCertificate().toPem() : QByteArray();
}

// Several protected areas of two sites (two ports of one host), each with its realm and login: a
// file is asked for with the login sent up front, or none; a 401 that names a realm of its own
// site's areas is asked once more with that area's login, by Digest where the server offers it. A
// realm is matched by its bytes, UTF-8 or not, each a character as the web engine names it (the
// logins are kept under the engine's name). Each address a redirect leads to is asked on its own:
// it gets the login sent up front only where it lies in that login's folders, and the login of its
// own area, of whatever site, once it asks, never the one of the area it came from nor one of
// another site's area of the same realm; the address it came from is not asked again. A login
// refused, a realm nobody answered, a site with no login for the realm it names, and an address
// with a login of its own get no other login. The same over http and https.
TEST_F(TransferTest, A401GetsTheLoginOfTheRealmItsServerNames)
{
    const QByteArray escaped = "q \"x\" \\";   // a realm with a quote and a backslash
    const auto guarded = [](const QByteArray& body, const QByteArray& challenge, const QByteArray& login) {
        Server::Response r = Server::bytes(body);
        r.authenticate = challenge;
        r.login = login;
        return r;
    };
    const QByteArray one = picture(900, '1'), two = picture(901, '2'), three = picture(902, '3'), four = picture(903, '4'),
                     five = picture(904, '5'), six = picture(905, '6'), seven = picture(906, '7');
    for (const Server::Tls tls : {Server::Tls::None, Server::Tls::SelfSigned}) {
        const bool https = tls == Server::Tls::SelfSigned;
        SCOPED_TRACE(https ? "https" : "http");
        Server site(tls), other(tls);
        ASSERT_TRUE(site.listening() && other.listening());
        transfer.setTrustedCertificates(https ? certificateOf(site) + certificateOf(other) : QByteArray());
        site.serve(QStringLiteral("/r1/a.jpg"), guarded(one, "Basic realm=\"r1\"", "u1:p1"));
        site.serve(QStringLiteral("/r2/a.jpg"), guarded(two, "Basic realm=\"r2\"", "u2:p2"));
        site.serve(QStringLiteral("/r3/a.jpg"), guarded(two, "Basic realm=\"r3\"", "u3:p3"));
        site.serve(QStringLiteral("/moved/a.jpg"), guarded(two, "Basic realm=\"r1\"", "u1:changed"));
        Server::Response digest = Server::bytes(three);
        digest.digestRealm = "dg";
        digest.login = "ud:pd";
        site.serve(QStringLiteral("/dg/a.jpg"), digest);
        // The same realm offered by Basic first, then Digest; either login is taken.
        digest.authenticate = "Basic realm=\"dg\"";
        site.serve(QStringLiteral("/both/a.jpg"), digest);
        // A scheme of no use first, whose title reads like another realm, then the one to answer,
        // in a field of its own.
        site.serve(QStringLiteral("/many/a.jpg"),
                   guarded(four, "Newauth realm=\"apps\", type=1, title=\"Basic realm=\\\"r1\\\"\"\nBasic realm=\"q \\\"x\\\" \\\\\"",
                           "ue:pe"));
        // "Zoë" in UTF-8 and in Latin-1: two realms, each with a login of its own, Basic and Digest.
        const QByteArray utf8 = "Zo\xc3\xab", latin1 = "Zo\xeb";
        site.serve(QStringLiteral("/u8/a.jpg"), guarded(five, "Basic realm=\"" + utf8 + "\"", "u8:p8"));
        site.serve(QStringLiteral("/l1/a.jpg"), guarded(six, "Basic realm=\"" + latin1 + "\"", "l1:pl"));
        Server::Response utf8Digest = Server::bytes(five);
        utf8Digest.digestRealm = utf8;
        utf8Digest.login = "u8:p8";
        site.serve(QStringLiteral("/d8/a.jpg"), utf8Digest);
        // Zone A and Zone B: a redirect from an open address of one to the other, one from a
        // protected address of one to the other, one from a protected address to an open one, and
        // redirects within Zone A, into a folder below and out of one.
        site.serve(QStringLiteral("/za/to.jpg"), Server::redirect("/zb/z3.jpg"));
        Server::Response zoneA = Server::redirect("/zb/z3.jpg");
        zoneA.authenticate = "Basic realm=\"Zone A\"";
        zoneA.login = "ua:pa";
        site.serve(QStringLiteral("/za/top.jpg"), zoneA);
        zoneA.location = "/open/b.jpg";
        site.serve(QStringLiteral("/za/out.jpg"), zoneA);
        zoneA.location = "/za/big/z.jpg";
        site.serve(QStringLiteral("/za/in.jpg"), zoneA);
        zoneA.location = "/za/z.jpg";
        site.serve(QStringLiteral("/za/big/up.jpg"), zoneA);
        site.serve(QStringLiteral("/za/big/z.jpg"), guarded(five, "Basic realm=\"Zone A\"", "ua:pa"));
        site.serve(QStringLiteral("/za/z.jpg"), guarded(four, "Basic realm=\"Zone A\"", "ua:pa"));
        site.serve(QStringLiteral("/zb/z3.jpg"), guarded(seven, "Basic realm=\"Zone B\"", "ub:pb"));
        site.serve(QStringLiteral("/open/b.jpg"), Server::bytes(six));
        site.serve(QStringLiteral("/to-r1.jpg"), Server::redirect("/r1/a.jpg"));
        // The other site: an area of its own named as one of the first site's, with another login,
        // and a realm only the first site has a login for.
        other.serve(QStringLiteral("/r1/a.jpg"), guarded(one, "Basic realm=\"r1\"", "uo:po"));
        other.serve(QStringLiteral("/r2/a.jpg"), guarded(two, "Basic realm=\"r2\"", "u2:p2"));
        site.serve(QStringLiteral("/to-port.jpg"), Server::redirect(other.url(QStringLiteral("/r1/a.jpg")).toEncoded()));
        site.serve(QStringLiteral("/to-port-r2.jpg"), Server::redirect(other.url(QStringLiteral("/r2/a.jpg")).toEncoded()));
        Server::Response r1ToPort = Server::redirect(other.url(QStringLiteral("/r1/a.jpg")).toEncoded());
        r1ToPort.authenticate = "Basic realm=\"r1\"";
        r1ToPort.login = "u1:p1";
        site.serve(QStringLiteral("/r1/rp.jpg"), r1ToPort);
        site.serve(QStringLiteral("/to-host.jpg"),
                   Server::redirect(QStringLiteral("http://localhost:%1/r1/a.jpg").arg(site.port()).toUtf8()));
        const QList<TransferRequest::RealmLogin> areas = {
            {QStringLiteral("apps"), QStringLiteral("ua"), QStringLiteral("pa")},
            {QStringLiteral("r1"), QStringLiteral("u1"), QStringLiteral("p1")},
            {QStringLiteral("r2"), QStringLiteral("u2"), QStringLiteral("p2"), site.url(QStringLiteral("/"))},
            {QStringLiteral("dg"), QStringLiteral("ud"), QStringLiteral("pd")},
            {QString::fromLatin1(escaped), QStringLiteral("ue"), QStringLiteral("pe")},
            {QString::fromLatin1(utf8), QStringLiteral("u8"), QStringLiteral("p8")},
            {QString::fromLatin1(latin1), QStringLiteral("l1"), QStringLiteral("pl")},
            {QStringLiteral("Zone A"), QStringLiteral("ua"), QStringLiteral("pa")},
            {QStringLiteral("Zone B"), QStringLiteral("ub"), QStringLiteral("pb")},
            {QStringLiteral("r1"), QStringLiteral("uo"), QStringLiteral("po"), other.url(QStringLiteral("/"))},
        };

        const struct {
            const char* name;
            QString path;              // of the first site
            QByteArray upFront;        // "user:password" sent with the first request, or none
            QStringList folders;       // where else it goes unasked
            QByteArray saved;          // none: the transfer fails with 401
            QList<QByteArray> here;    // the logins of the requests this site got
            QList<QByteArray> there;   // of those the other site got
            bool httpOnly = false;     // the certificate names 127.0.0.1 alone
            QString typed = {};        // a login of the address's own
        } rows[] = {
            {"none up front", QStringLiteral("/r1/a.jpg"), {}, {}, one, {"", "u1:p1"}, {}},
            {"its own up front", QStringLiteral("/r1/a.jpg"), "u1:p1", {}, one, {"u1:p1"}, {}},
            {"another area's up front", QStringLiteral("/r2/a.jpg"), "u1:p1", {}, two, {"u1:p1", "u2:p2"}, {}},
            {"a realm nobody answered", QStringLiteral("/r3/a.jpg"), "u1:p1", {}, {}, {"u1:p1"}, {}},
            {"the realm's login refused", QStringLiteral("/moved/a.jpg"), {}, {}, {}, {"", "u1:p1"}, {}},
            {"Digest", QStringLiteral("/dg/a.jpg"), {}, {}, three, {"", "", "digest:ud"}, {}},
            {"Digest after the same login by Basic", QStringLiteral("/dg/a.jpg"), "ud:pd", {}, three,
             {"ud:pd", "", "digest:ud"}, {}},
            {"Basic and Digest offered", QStringLiteral("/both/a.jpg"), {}, {}, three, {"", "", "digest:ud"}, {}},
            {"several challenges, an escaped realm", QStringLiteral("/many/a.jpg"), {}, {}, four, {"", "ue:pe"}, {}},
            {"a UTF-8 realm", QStringLiteral("/u8/a.jpg"), {}, {}, five, {"", "u8:p8"}, {}},
            {"a Latin-1 realm", QStringLiteral("/l1/a.jpg"), {}, {}, six, {"", "l1:pl"}, {}},
            {"a UTF-8 realm by Digest", QStringLiteral("/d8/a.jpg"), {}, {}, five, {"", "", "digest:u8"}, {}},
            {"a redirect within the origin", QStringLiteral("/to-r1.jpg"), {}, {}, one, {"", "", "u1:p1"}, {}},
            {"a redirect from an open address to another area", QStringLiteral("/za/to.jpg"), {}, {}, seven,
             {"", "", "ub:pb"}, {}},
            {"a redirect from one area to another", QStringLiteral("/za/top.jpg"), {}, {}, seven,
             {"", "ua:pa", "", "ub:pb"}, {}},
            {"a redirect from an area to an open address", QStringLiteral("/za/out.jpg"), {}, {}, six, {"", "ua:pa", ""}, {}},
            {"a redirect to another area, a login up front", QStringLiteral("/za/top.jpg"), "ua:pa", {}, seven,
             {"ua:pa", "", "ub:pb"}, {}},
            {"a redirect to a folder below, a login up front", QStringLiteral("/za/in.jpg"), "ua:pa", {}, five,
             {"ua:pa", "ua:pa"}, {}},
            {"a redirect to a folder above, a login up front", QStringLiteral("/za/big/up.jpg"), "ua:pa", {}, four,
             {"ua:pa", "", "ua:pa"}, {}},
            {"a redirect to a folder answered with the login up front", QStringLiteral("/za/big/up.jpg"), "ua:pa",
             {QStringLiteral("/za/")}, four, {"ua:pa", "ua:pa"}, {}},
            {"a redirect to another port's area", QStringLiteral("/to-port.jpg"), {}, {}, one, {""}, {"", "uo:po"}},
            {"a redirect from an area to another port's", QStringLiteral("/r1/rp.jpg"), {}, {}, one, {"", "u1:p1"},
             {"", "uo:po"}},
            {"a redirect from an area to another port's, a login up front", QStringLiteral("/r1/rp.jpg"), "u1:p1",
             {QStringLiteral("/")}, one, {"u1:p1"}, {"", "uo:po"}},
            {"a redirect to another port with no login for its realm", QStringLiteral("/to-port-r2.jpg"), {}, {}, {}, {""},
             {""}},
            {"a redirect to another host name", QStringLiteral("/to-host.jpg"), {}, {}, {}, {"", ""}, {}, true},
            {"an address with a login of its own", QStringLiteral("/r1/a.jpg"), {}, {}, {}, {"own:pw"}, {}, false,
             QStringLiteral("own:pw")},
        };
        for (const auto& row : rows) {
            if (https && row.httpOnly)
                continue;
            SCOPED_TRACE(row.name);
            folder = TestEnv::makeDir(QStringLiteral("save"));
            const qsizetype here = site.logins().size(), there = other.logins().size();
            TransferRequest r = request(QStringLiteral("/x"));
            r.address = site.url(row.path);
            r.address.setUserInfo(row.typed);
            if (!row.upFront.isEmpty()) {
                r.user = QString::fromLatin1(row.upFront.split(':').at(0));
                r.password = QString::fromLatin1(row.upFront.split(':').at(1));
            }
            r.loginFolders = row.folders;
            r.realmLogins = areas;
            const TransferResult result = transfer.fetch(r);
            if (row.saved.isEmpty()) {
                EXPECT_EQ(result.outcome, TransferOutcome::Failed) << result.reason.toStdString();
                EXPECT_EQ(result.httpStatus, 401);
                EXPECT_EQ(filesIn(folder), QStringList());
            } else {
                EXPECT_TRUE(result.ok()) << result.reason.toStdString();
                EXPECT_EQ(contents(r.target), row.saved);
            }
            EXPECT_EQ(site.logins().mid(here), row.here);
            EXPECT_EQ(other.logins().mid(there), row.there);
        }
    }
}

} // namespace

namespace AuthChallenges {
void PrintTo(const Challenge& challenge, std::ostream* os)
{
    *os << challenge.scheme.toStdString() << " \"" << challenge.realm.toStdString() << '"';
}
} // namespace AuthChallenges

namespace {

// The challenges of "WWW-Authenticate" fields as servers write them, and as they may.
TEST(AuthChallenges, EachChallengeWithItsRealm)
{
    using AuthChallenges::Challenge;
    const struct {
        QByteArray field;
        QList<Challenge> challenges;
    } rows[] = {
        {"Basic realm=\"r1\"", {{"basic", "r1"}}},
        {"Digest realm=\"dg\", nonce=\"n\", qop=\"auth,auth-int\", algorithm=MD5", {{"digest", "dg"}}},
        {"Newauth realm=\"apps\", type=1, title=\"Login to \\\"apps\\\"\", Basic realm=\"simple\"",
         {{"newauth", "apps"}, {"basic", "simple"}}},
        {"Basic realm=\"a \\\"quoted\\\" \\\\ back\"", {{"basic", "a \"quoted\" \\ back"}}},
        {"BASIC REALM=plain", {{"basic", "plain"}}},
        {"Basic realm = \"spaced\" , charset=\"UTF-8\"", {{"basic", "spaced"}}},
        {"Basic charset=\"UTF-8\", realm=\"second\"", {{"basic", "second"}}},
        {"Basic realm=\"r1\", realm=\"r2\"", {{"basic", "r1"}}},
        {"Digest title=\"realm=\\\"fake\\\", Basic realm=\\\"fake\\\"\", realm=\"real\"", {{"digest", "real"}}},
        {"Negotiate, Basic realm=\"x\"", {{"negotiate", ""}, {"basic", "x"}}},
        {"Negotiate abc123/+==, Basic realm=\"x\"", {{"negotiate", ""}, {"basic", "x"}}},
        {"Basic", {{"basic", ""}}},
        {", , Basic realm=\"x\",", {{"basic", "x"}}},
        {"Basic realm=\"x\"junk, Digest realm=\"y\"", {{"basic", "x"}, {"digest", "y"}}},
        {"Basic realm=\"unclosed", {{"basic", "unclosed"}}},
        // A byte a character, as the web engine names a realm: UTF-8 bytes are not read as UTF-8.
        {"Basic realm=\"caf\xc3\xa9\"", {{"basic", QStringLiteral("caf\u00c3\u00a9")}}},
        {"Basic realm=\"caf\xe9\"", {{"basic", QStringLiteral("caf\u00e9")}}},
        {"Basic realm=\"\x80\x93\x9f\"", {{"basic", QStringLiteral("\u0080\u0093\u009f")}}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AuthChallenges::parse(row.field), row.challenges) << row.field.toStdString();
}

TEST_F(TransferTest, AnExistingFileIsReplacedOnlyBySuccessAndSavedFilesHaveTheModeTheUmaskGives)
{
    const QString target = folder + QStringLiteral("/saved.jpg");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    server.serve(QStringLiteral("/missing.jpg"), Server::status(404));
    EXPECT_EQ(transfer.fetch(request(QStringLiteral("/missing.jpg"))).outcome, TransferOutcome::Failed);
    EXPECT_EQ(contents(target), QByteArray("old"));

    // A saved file has the mode of any file the program makes: 0666 less the user's umask.
    const struct { mode_t mask; mode_t mode; } cases[] = {{077, 0600}, {022, 0644}, {027, 0640}};
    char seed = 'a';
    for (const auto& c : cases) {
        SCOPED_TRACE(seed);
        const QByteArray pic = picture(2000, ++seed);
        server.serve(QStringLiteral("/pic.jpg"), Server::bytes(pic));
        const mode_t before = ::umask(c.mask);
        const TransferResult result = transfer.fetch(request(QStringLiteral("/pic.jpg")));
        ::umask(before);
        EXPECT_TRUE(result.ok()) << result.reason.toStdString();
        EXPECT_EQ(contents(target), pic);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("saved.jpg")});
    }
}

TEST_F(TransferTest, AMissingFolderFailsWithoutCreatingIt)
{
    server.serve(QStringLiteral("/pic.jpg"), Server::bytes(picture(100)));
    TransferRequest r = request(QStringLiteral("/pic.jpg"));
    r.target = folder + QStringLiteral("/none/saved.jpg");
    EXPECT_EQ(transfer.fetch(r).outcome, TransferOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/none")));
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(TransferTest, FetchesReuseOneConnectionAndSendABrowserAgent)
{
    for (int i = 0; i < 3; ++i) {
        const QString path = QStringLiteral("/%1.jpg").arg(i);
        server.serve(path, Server::bytes(picture(1000 + i, char('a' + i))));
        EXPECT_TRUE(transfer.fetch(request(path, QStringLiteral("%1.jpg").arg(i))).ok());
    }
    // An error page in between keeps the connection too.
    EXPECT_EQ(transfer.fetch(request(QStringLiteral("/gone.jpg"))).outcome, TransferOutcome::Failed);
    EXPECT_TRUE(transfer.fetch(request(QStringLiteral("/0.jpg"), QStringLiteral("again.jpg"))).ok());
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(filesIn(folder), (QStringList{"0.jpg", "1.jpg", "2.jpg", "again.jpg"}));
    EXPECT_TRUE(server.lastUserAgent().startsWith("Mozilla/5.0 ("));
    EXPECT_EQ(server.lastUserAgent(), CurlTransfer::userAgent());
}

TEST_F(TransferTest, CancelEndsTheTransferAtOnceAndLeavesNoFile)
{
    // 1 MB at 1 KB every 20 ms: twenty seconds if nobody cancels. Told by the bytes that came: a
    // cancel that takes at once stops a few KB past the 2 KB it saw, one that waits for the end
    // has the whole body; half of it would take ten seconds of a held-up transfer thread.
    const qint64 whole = 1000000;
    server.serve(QStringLiteral("/slow.jpg"), Server::slow(picture(int(whole)), 1000, 20));
    QList<qint64> seen;
    QObject::connect(&transfer, &Transfer::progress, &transfer, [&](qint64 received, qint64 total) {
        seen << received;
        EXPECT_TRUE(total == 0 || total == whole) << total;
        if (received >= 2000)
            transfer.cancel(); // from a handler that runs while the caller waits
    });
    const TransferResult result = transfer.fetch(request(QStringLiteral("/slow.jpg")));
    EXPECT_EQ(result.outcome, TransferOutcome::Cancelled);
    EXPECT_LT(result.bytes, whole / 2);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(filesIn(folder), QStringList());

    // The next fetch starts afresh.
    QObject::disconnect(&transfer, &Transfer::progress, nullptr, nullptr);
    server.serve(QStringLiteral("/pic.jpg"), Server::bytes(picture(500)));
    EXPECT_TRUE(transfer.fetch(request(QStringLiteral("/pic.jpg"))).ok());
    transfer.cancel(); // nothing runs: no effect on the next one
    EXPECT_TRUE(transfer.fetch(request(QStringLiteral("/pic.jpg"), QStringLiteral("b.jpg"))).ok());
}

TEST_F(TransferTest, TheProgramsQuitEndsASlowTransferAtOnce)
{
    // 100 KB at 100 bytes every 50 ms: nearly a minute if nothing stops it. The quit comes with
    // the first bytes; a transfer that went on to the end would have them all.
    const qint64 whole = 100000;
    server.serve(QStringLiteral("/slow.jpg"), Server::slow(picture(int(whole)), 100, 50));
    TransferResult result;
    QObject::connect(&transfer, &Transfer::progress, &transfer, [](qint64 received, qint64) {
        if (received > 0)
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, [&] { result = transfer.fetch(request(QStringLiteral("/slow.jpg"))); });
    {
        const HangGuard guard("the first bytes of a slow transfer, and the program's quit");
        QCoreApplication::exec();
    }
    EXPECT_EQ(result.outcome, TransferOutcome::Cancelled);
    EXPECT_LT(result.bytes, whole / 2);
    EXPECT_EQ(filesIn(folder), QStringList());
}

// Part files that nobody writes any more (a run ended outright) go at the first fetch into
// their folder; a part file another transfer holds, and everything that only looks like one,
// stays; a link under such a name is not followed.
TEST_F(TransferTest, TheFirstFetchIntoAFolderRemovesOnlyPartFilesNobodyWrites)
{
    const QString user = TestEnv::makeDir(QStringLiteral("user")) + QStringLiteral("/mine.jpg");
    const QByteArray mine = picture(700, 'u');
    const auto put = [&](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    put(user, mine);
    const QString stale1 = QStringLiteral(".tarvek-Ab3dE9.part"), stale2 = QStringLiteral(".tarvek-000000.part");
    const QStringList lookAlikes = {QStringLiteral(".tarvek-Ab3dE9.keep"), QStringLiteral(".tarvek-abc.part"),
                                    QStringLiteral("tarvek-Ab3dE9.part"), QStringLiteral("holiday.part"),
                                    QStringLiteral(".tarvek-Ab3dE9.part.jpg")};
    for (const QString& name : QStringList{stale1, stale2} + lookAlikes)
        put(folder + QLatin1Char('/') + name, "left over");
    const QString live = QStringLiteral(".tarvek-LiVe01.part");
    put(folder + QLatin1Char('/') + live, "being written");
    const QByteArray linkName = QFile::encodeName(folder + QStringLiteral("/.tarvek-LiNk01.part"));
    ASSERT_EQ(::symlink(QFile::encodeName(user).constData(), linkName.constData()), 0);
    const QByteArray fifoName = QFile::encodeName(folder + QStringLiteral("/.tarvek-FiFo01.part"));
    ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
    // Another transfer's lock on its own open file.
    const int held = ::open(QFile::encodeName(folder + QLatin1Char('/') + live).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    server.serve(QStringLiteral("/pic.jpg"), Server::bytes(picture(500)));
    ASSERT_TRUE(transfer.fetch(request(QStringLiteral("/pic.jpg"))).ok());
    QStringList expected = lookAlikes + QStringList{live, QStringLiteral(".tarvek-LiNk01.part"),
                                                    QStringLiteral(".tarvek-FiFo01.part"), QStringLiteral("saved.jpg")};
    expected.sort();
    QStringList found = filesIn(folder);
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(contents(user), mine);

    // Once per folder: a part file left there later waits for the next run.
    ::close(held);
    ASSERT_TRUE(transfer.fetch(request(QStringLiteral("/pic.jpg"), QStringLiteral("b.jpg"))).ok());
    EXPECT_TRUE(filesIn(folder).contains(live));
    CurlTransfer nextRun;
    ASSERT_TRUE(nextRun.fetch(request(QStringLiteral("/pic.jpg"), QStringLiteral("c.jpg"))).ok());
    EXPECT_FALSE(filesIn(folder).contains(live));
    EXPECT_TRUE(filesIn(folder).contains(QStringLiteral(".tarvek-LiNk01.part")));
}

// Where the file system keeps no locks (flock(2) says ENOLCK, as NFS without its lock service
// does), a download is saved all the same and leaves no part file; a new part a run left there
// stays, for no fetch can tell it by its lock from one being written.
TEST_F(TransferTest, WhereTheFileSystemKeepsNoLocksTheFileIsSavedAllTheSame)
{
    const QString left = folder + QStringLiteral("/.tarvek-LeFt01.part");
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left over");
    }
    const QByteArray pic = picture(4000);
    server.serve(QStringLiteral("/pic.jpg"), Server::bytes(pic));
    PartFile::setLockCall([](int, int) {
        errno = ENOLCK;
        return -1;
    });
    const TransferResult r = transfer.fetch(request(QStringLiteral("/pic.jpg")));
    PartFile::setLockCall(nullptr);
    EXPECT_TRUE(r.ok()) << r.reason.toStdString();
    EXPECT_EQ(contents(folder + QStringLiteral("/saved.jpg")), pic);
    EXPECT_EQ(filesIn(folder), (QStringList{QStringLiteral(".tarvek-LeFt01.part"), QStringLiteral("saved.jpg")}));
}

TEST_F(TransferTest, LocalWriteFailuresCarryTheSystemsReasonAndLeaveNoFile)
{
    server.serve(QStringLiteral("/big.jpg"), Server::bytes(picture(300000)));
    auto fetchInto = [&](const QString& dir) {
        TransferRequest r = request(QStringLiteral("/big.jpg"));
        r.target = dir + QStringLiteral("/saved.jpg");
        return transfer.fetch(r);
    };
    {
        const QString full = folder + QStringLiteral("/full");
        const SmallDisk disk(full, 64 * 1024);
        const TransferResult r = fetchInto(full);
        EXPECT_EQ(r.outcome, TransferOutcome::Failed);
        EXPECT_EQ(r.localError, disk.error());
        EXPECT_EQ(r.reason, QString::fromLocal8Bit(std::strerror(disk.error())));
        EXPECT_EQ(filesIn(full), QStringList());
    }
    {
        const QString locked = folder + QStringLiteral("/locked");
        const ReadOnlyFolder ro(locked);
        if (ro.usable()) {
            const TransferResult r = fetchInto(locked);
            EXPECT_EQ(r.outcome, TransferOutcome::Failed);
            EXPECT_EQ(r.localError, ro.error());
            EXPECT_EQ(r.reason, QString::fromLocal8Bit(std::strerror(ro.error())));
        }
    }
    // The server's failures are not the disk's.
    const TransferResult gone = transfer.fetch(request(QStringLiteral("/gone.jpg")));
    EXPECT_EQ(gone.outcome, TransferOutcome::Failed);
    EXPECT_EQ(gone.localError, 0);
}

TEST_F(TransferTest, TheCallerKeepsHandlingEventsWhileFormTimersHoldTheirTicks)
{
    // Nearly a second, paced by the server: the caller's events are due many times meanwhile.
    server.serve(QStringLiteral("/slow.jpg"), Server::slow(picture(4000), 500, 100));
    QTimer repaint; // stands for the window system's paint and timer events
    int repaints = 0;
    QObject::connect(&repaint, &QTimer::timeout, [&] { ++repaints; });
    repaint.start(10);
    FormTimer formTimer(nullptr, 10, true);
    int ticks = 0;
    QObject::connect(&formTimer, &FormTimer::timeout, [&] { ++ticks; });
    QList<qint64> progress;
    QObject::connect(&transfer, &Transfer::progress, &transfer, [&](qint64 received, qint64) { progress << received; });

    TransferResult result;
    {
        TimerHold hold;
        result = transfer.fetch(request(QStringLiteral("/slow.jpg")));
    }
    EXPECT_TRUE(result.ok()) << result.reason.toStdString();
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(ticks, 0);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 4000);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    formTimer.setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0); // disabled before its held tick came due
    formTimer.setEnabled(true);
    {
        TimerHold hold;
        result = transfer.fetch(request(QStringLiteral("/slow.jpg"), QStringLiteral("b.jpg")));
    }
    formTimer.setInterval(100000); // no tick of its own comes due now: what arrives is the held one
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

// A server over TLS, under a certificate nobody trusts, answering from a thread of its own: the
// transfer refuses it, asks nothing and leaves no file. Trusted, the same server's picture is saved.
TEST_F(TransferTest, AnUntrustedCertificateFailsTheTransfer)
{
    Server tls(Server::Tls::SelfSigned);
    ASSERT_TRUE(tls.listening()) << "no certificate for the test server";
    const QByteArray pic = picture(300);
    tls.serve(QStringLiteral("/pic.jpg"), Server::bytes(pic));
    TransferRequest r = request(QStringLiteral("/pic.jpg"));
    r.address = tls.url(QStringLiteral("/pic.jpg"));
    const TransferResult result = transfer.fetch(r);
    EXPECT_EQ(result.outcome, TransferOutcome::Failed);
    EXPECT_TRUE(result.reason.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << result.reason.toStdString();
    EXPECT_EQ(filesIn(folder), QStringList());
    EXPECT_EQ(tls.requests(), QStringList());

    transfer.setTrustedCertificates(certificateOf(tls));
    const TransferResult trusted = transfer.fetch(r);
    EXPECT_TRUE(trusted.ok()) << trusted.reason.toStdString();
    EXPECT_EQ(contents(r.target), pic);
}

} // namespace

namespace {
// What each open descriptor of this process refers to ("socket:[123]", a path), by number.
std::map<int, QString> openDescriptors()
{
    std::map<int, QString> fds;
    const QDir dir(QStringLiteral("/proc/self/fd"));
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(dir.filePath(name)).constData(), target, sizeof target);
        if (n > 0)
            fds[name.toInt()] = QString::fromLocal8Bit(target, int(n));
    }
    return fds;
}
} // namespace

// A program started while a download runs (the user's browser, a companion) inherits none of the
// transfer's descriptors: not its connection, not the library's own sockets, not the part file.
TEST(TransferDescriptors, AProgramStartedDuringATransferInheritsNoneOfThem)
{
    const std::map<int, QString> before = openDescriptors();
    Server server;
    const QString folder = TestEnv::makeDir(QStringLiteral("inherit"));
    CurlTransfer transfer;
    server.serve(QStringLiteral("/slow.jpg"), Server::slow(picture(100000), 1000, 20));
    TransferRequest r;
    r.address = server.url(QStringLiteral("/slow.jpg"));
    r.target = folder + QStringLiteral("/saved.jpg");
    std::set<QString> ours;
    QStringList inherited;
    QObject::connect(&transfer, &Transfer::progress, &transfer, [&](qint64 received, qint64) {
        if (received == 0 || !ours.empty())
            return;
        for (const auto& [fd, target] : openDescriptors())
            if (!before.count(fd))
                ours.insert(target);
        QProcess child;
        child.start(OutsidePrograms::path(QStringLiteral("ls")), {QStringLiteral("-l"), QStringLiteral("/proc/self/fd/")});
        child.waitForFinished(kHangMs);
        for (const QString& line : QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (const qsizetype arrow = line.indexOf(QStringLiteral(" -> ")); arrow >= 0)
                inherited << line.mid(arrow + 4).trimmed();
        transfer.cancel();
    });
    EXPECT_EQ(transfer.fetch(r).outcome, TransferOutcome::Cancelled);
    // The transfer had its connection, the library's sockets and its part file open.
    EXPECT_GE(std::count_if(ours.begin(), ours.end(), [](const QString& t) { return t.startsWith("socket:"); }), 2);
    EXPECT_EQ(std::count_if(ours.begin(), ours.end(), [](const QString& t) { return t.endsWith(".part"); }), 1);
    ASSERT_FALSE(inherited.isEmpty());   // the child's own standard descriptors at least
    for (const QString& target : inherited)
        EXPECT_FALSE(ours.count(target)) << target.toStdString();
}
