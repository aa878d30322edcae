// Fuzzes the primary road of the development server and its request reader: any sequence of requests and
// operator lines leaves it running, no request is answered 500 (a route that threw on bytes it could not
// read), every refusal is a JSON object naming what was wrong, and the body reader either gives a JSON
// object or refuses with a FormatError. One line per step: a first byte 'C' runs the rest as an operator
// line ("{code}" becomes the last pairing code shown), 'R' hands the rest to the body reader alone; any
// other first byte sends "METHOD PATH[?QUERY] BODY" with no bearer, the pending token or a session token
// of one of two accounts, by that byte.
#include "base/clock.h"
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/request_line.h"
#include "server/request_reader.h"
#include "tools/kavos_devserver/dev_games.h"
#include "tools/kavos_devserver/dev_primary.h"
#include "tools/kavos_devserver/replay_clock.h"


namespace {

using namespace kavo;
using devserver::DevReply;
using devserver::DevRequest;

struct Run {
    QString code;
    QByteArray pendingToken;
    QByteArray sessionTokens[2];
    int signedIn = 0;
    std::int64_t now = 1'800'000'000;
    devserver::ReplayClock clock{systemClock()};
    devserver::DevGames games{[this](const QString& line) { heard(line); }, clock, 7};
    devserver::DevPrimary primary{[this](const QString& line) { heard(line); }, [this] { return now; }, QStringLiteral("pw"),
                                  games.rooms(), clock};

    void heard(const QString& line) { code = fuzz::pairingCodeIn(line).value_or(code); }

    void remember(const Json& answer)
    {
        if (const auto token = jsonString(answer.value("pending_token", Json()))) pendingToken = token->toUtf8();
        if (const auto token = jsonString(answer.value("token", Json()))) sessionTokens[signedIn++ % 2] = token->toUtf8();
    }

    void request(char selector, const QByteArray& line)
    {
        DevRequest request = fuzz::requestOfLine<DevRequest>(line);
        const int bearer = static_cast<unsigned char>(selector) % 4;
        if (bearer == 1) request.authorization = "Bearer " + pendingToken;
        if (bearer >= 2) request.authorization = "Bearer " + sessionTokens[bearer - 2];
        if (!request.authorization.isEmpty()) request.headers.append({"Authorization", request.authorization});
        const DevReply reply = primary.handle(request);
        fuzz::check(reply.status >= 200 && reply.status <= 599, "a reply has an HTTP status");
        fuzz::check(reply.status != 500, "no request makes a route throw");
        if (reply.status >= 400) {
            Json answer;
            try {
                answer = parseJson(reply.body);
            } catch (const FormatError&) {
                fuzz::finding("a refusal is JSON");
            }
            fuzz::check(answer.is_object() && answer.contains("detail"), "a refusal says what was wrong");
        } else if (reply.contentType == "application/json" && !reply.headLength) {
            try {
                remember(parseJson(reply.body));
            } catch (const FormatError&) {
                fuzz::finding("a JSON reply is JSON");
            }
        }
        now += 1;
    }
};

void readBody(const QByteArray& body)
{
    try {
        fuzz::check(server::requestObject(body).is_object(), "the reader gives an object or refuses");
    } catch (const FormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Run run;
    for (const QByteArray& line : fuzz::bytesOf(data, size).split('\n')) {
        if (line.isEmpty()) continue;
        if (line[0] == 'C')
            run.primary.command(QString::fromUtf8(line.mid(1)).replace(QStringLiteral("{code}"), run.code).split(u' ', Qt::SkipEmptyParts));
        else if (line[0] == 'R')
            readBody(line.mid(1));
        else
            run.request(line[0], line.mid(1));
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const auto signIn = [](const char* name) -> QByteArray {
        return QByteArray("0POST /auth/devices/login {\"username\":\"") + name +
               "\",\"password\":\"pw\",\"public_key\":\"a2V5\",\"device_name\":\"Desk\",\"platform\":\"windows\"}\n"
               "Capprove {code}\n1GET /auth/devices/status\n";
    };
    const QByteArray both = signIn("ana") + signIn("ben");
    return {
        both + "2POST /messages/send {\"receiver_id\":\"dev-ben\",\"client_message_id\":\"c1\",\"ciphertext\":\"x\"}\n"
               "3GET /messages/sync\n3POST /messages/recall {\"message_id\":[1],\"peer_id\":2}\n"
               "2POST /groups {\"id\":\"g\",\"title\":\"t\"}\n3POST /groups/g/invite {\"user_id\":\"dev-ben\"}\n"
               "2POST /groups/g/send [1,2]\n2POST /groups/g/rename {\"title\":{}}\n3POST /groups {\"id\":\"g\"}\n",
        both + "2POST /social/spaces/circle-dev-ana/posts {\"kind\":\"post\",\"body\":5,\"operation_id\":\"o\"}\n"
               "2POST /social/spaces/circle-dev-ana/posts {\"kind\":\"post\",\"body\":\"b\",\"operation_id\":\"o\"}\n"
               "2DELETE /social/posts/p1\n2POST /social/spaces/circle-dev-ana/posts {\"kind\":\"post\",\"operation_id\":\"o\"}\n"
               "3POST /social/posts/p1/mark {\"enabled\":\"yes\"}\n3POST /social/media {\"size\":\"big\"}\n"
               "2POST /media/prepare {\"client_media_id\":\"m\",\"encrypted_size\":-1}\n2PUT /media/srv-m 1234\n",
        both + "2POST /auth/logout\n2GET /users/me\n3POST /devices/x/revoke\n3POST /social/games {\"game_id\":3}\n"
               "3POST /collaboration/group/g/tasks {\"operation_id\":\"o\"}\nCfrom zoe hello\nCusers\n",
        "R{\"a\":1}\nR[1]\nR\nR{\"a\":\nR" + QByteArray(200, '[') + "\n2POST /groups " + QByteArray(100, '[') + "\n",
    };
}
