// Fuzzes the development server: any sequence of requests and operator lines leaves it running, and every
// request gets a JSON object with an HTTP status. One line per step: a first byte 'C' runs the rest as an
// operator line ("{code}" becomes the last pairing code shown); any other first byte sends a request
// "METHOD PATH[?QUERY] BODY", with no bearer, the pending token or the session token by that byte.
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/request_line.h"
#include "tools/kavos_devserver/dev_relay.h"


namespace {

using namespace kavo;
using devserver::DevReply;
using devserver::DevRequest;

struct Run {
    QString code;
    QByteArray pendingToken;
    QByteArray sessionToken;
    std::int64_t now = 1'800'000'000;
    devserver::DevRelay relay{[this](const QString& line) { heard(line); }, [this] { return now; },
                              QStringLiteral("pw")};

    void heard(const QString& line) { code = fuzz::pairingCodeIn(line).value_or(code); }

    void remember(const Json& answer)
    {
        if (const auto token = jsonString(answer.value("pending_token", Json()))) pendingToken = token->toUtf8();
        if (const auto token = jsonString(answer.value("token", Json()))) sessionToken = token->toUtf8();
    }

    void request(char selector, const QByteArray& line)
    {
        DevRequest request = fuzz::requestOfLine<DevRequest>(line);
        const int bearer = static_cast<unsigned char>(selector) % 3;
        if (bearer == 1) request.authorization = "Bearer " + pendingToken;
        if (bearer == 2) request.authorization = "Bearer " + sessionToken;
        const DevReply reply = relay.handle(request);
        fuzz::check(reply.status >= 200 && reply.status <= 599, "a reply has an HTTP status");
        Json answer;
        try {
            answer = parseJson(reply.body);
        } catch (const FormatError&) {
            fuzz::finding("a reply is JSON");
        }
        fuzz::check(answer.is_object(), "a reply is a JSON object");
        remember(answer);
        now += 1;
    }
};

QByteArray goodKey()
{
    return toBase64(crypto::x25519PublicKey(crypto::x25519ClampPrivateKey(QByteArray(32, '\x05')))).toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Run run;
    for (const QByteArray& line : fuzz::bytesOf(data, size).split('\n')) {
        if (line.isEmpty()) continue;
        if (line[0] == 'C')
            run.relay.command(QString::fromUtf8(line.mid(1)).replace(QStringLiteral("{code}"), run.code));
        else
            run.request(line[0], line.mid(1));
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QByteArray login = R"({"username":"mia","password":"pw","device_id":"d","platform":"windows",)"
                             R"("device_name":"Desk","public_key":")" + goodKey() + "\"}";
    const QByteArray signIn = "0POST /auth/devices/login " + login + "\nCapprove {code}\n1GET /auth/devices/status\n";
    return {
        signIn + "2GET /devices/directory?user_ids=pat,kim\nCsend pat hello\nCfrom kim hi there\n2GET /devices/sync\n"
                 "2POST /devices/ack {\"ids\":[1,\"x\"]}\n2POST /devices/messages/send {\"client_message_id\":\"c1\"}\n"
                 "2POST /devices/messages/edit {}\n2POST /auth/devices/refresh\n2GET /devices\n2GET /users/me\n",
        signIn + "2GET /devices\nCreject {code}\n2POST /devices/x/revoke\nCsend pat after\n",
        "0POST /auth/devices/login {\"username\":\"mia\",\"password\":\"pw\",\"public_key\":\"AAAA\"}\nChelp\n"
        "0POST /auth/devices/login " + fuzz::deepJson(1000) + "\n",
    };
}
