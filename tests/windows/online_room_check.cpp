// One player of an online room, as a Windows program: it opens the room's event socket through the game
// event socket the build uses (connectGameEvents) and talks to the server over Qt Network, as Kavos does.
//
//   online_room_check ORIGIN TOKEN ROOM watch           prints the room's position once a change is pushed
//   online_room_check ORIGIN TOKEN ROOM move ROW COL    drops a disc of connect four, then hears its own change
//
// It says "online_room: listening" once the socket is open, and ends with 0 once the pushed change came and
// the room was read again (its position on the last line), 1 on a failure, 2 on bad arguments.
#include "base/clock.h"
#include "social/game_event_adapters.h"
#include "social/game_event_socket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "online_room: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// One request, waited for on a loop of its own; the reply's JSON object, or nothing on a failure.
std::optional<QJsonObject> request(QNetworkAccessManager& http, const QString& origin, const QString& token,
                                   const QByteArray& method, const QString& path, const QJsonObject& body = {})
{
    QNetworkRequest asked(QUrl(origin + path));
    asked.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    asked.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = method == "GET" ? http.get(asked)
                                           : http.sendCustomRequest(asked, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    if (status != 200) {
        say(QStringLiteral("%1 %2 answered %3: %4").arg(QString::fromLatin1(method), path).arg(status).arg(QString::fromUtf8(bytes)));
        return std::nullopt;
    }
    return QJsonDocument::fromJson(bytes).object();
}

struct Player {
    QNetworkAccessManager http;
    QString origin;
    QString token;
    QString room;
    std::unique_ptr<kavo::GameEventSocket> socket;
    bool changed = false;
    bool failed = false;

    std::optional<QJsonObject> readRoom()
    {
        const auto answer = request(http, origin, token, "GET", QStringLiteral("/social/games/") + room);
        if (!answer) return std::nullopt;
        return answer->value(QStringLiteral("room")).toObject();
    }
};

// Opens the socket and listens for the room's change; settles `opened` either way.
QCoro::Task<void> openSocket(Player& player, bool& opened)
{
    QUrl url(player.origin + QStringLiteral("/social/games/") + player.room + QStringLiteral("/events"));
    url.setScheme(QStringLiteral("ws"));
    try {
        player.socket = co_await kavo::connectGameEvents(url, player.token, kavo::systemClock());
        player.socket->listen({
            [&player](const kavo::GameEventFrame& frame) {
                const QJsonObject event = QJsonDocument::fromJson(frame.text.value_or(QString()).toUtf8()).object();
                if (event.value(QStringLiteral("type")) == QStringLiteral("room_changed") &&
                    event.value(QStringLiteral("room_id")).toString() == player.room)
                    player.changed = true;
            },
            [&player] { player.failed = true; },
            [&player] { player.failed = true; },
        });
    } catch (const std::exception& error) {
        say(QStringLiteral("the socket did not open: %1").arg(QString::fromUtf8(error.what())));
        player.failed = true;
    }
    opened = true;
}

// Runs the loop until the condition holds or the limit passes.
bool waitFor(const std::function<bool()>& condition, int limitMs)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(limitMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || !limit.isActive()) loop.quit();
    });
    poll.start(20);
    if (!condition()) loop.exec();
    return condition();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bool move = arguments.size() == 7 && arguments[4] == u"move";
    if (!move && !(arguments.size() == 5 && arguments[4] == u"watch")) {
        std::fprintf(stderr, "usage: online_room_check ORIGIN TOKEN ROOM watch | move ROW COL\n");
        return 2;
    }
    Player player;
    player.origin = arguments[1];
    player.token = arguments[2];
    player.room = arguments[3];

    const std::optional<QJsonObject> before = player.readRoom();
    if (!before) return 1;
    bool opened = false;
    QCoro::Task<void> opening = openSocket(player, opened);
    if (!waitFor([&] { return opened; }, 15'000) || player.failed) return 1;
    say(QStringLiteral("listening over %1").arg(kavo::gameEventAdapters().front().name));

    if (move) {
        const QJsonObject action{{QStringLiteral("type"), QStringLiteral("place")},
                                 {QStringLiteral("row"), arguments[5].toInt()},
                                 {QStringLiteral("col"), arguments[6].toInt()}};
        const QJsonObject body{{QStringLiteral("revision"), before->value(QStringLiteral("revision"))},
                               {QStringLiteral("operation_id"), QStringLiteral("windows-move-1")},
                               {QStringLiteral("action"), action}};
        if (!request(player.http, player.origin, player.token, "POST",
                     QStringLiteral("/social/games/") + player.room + QStringLiteral("/action"), body))
            return 1;
        say(QStringLiteral("played row %1 column %2").arg(arguments[5], arguments[6]));
    }
    if (!waitFor([&] { return player.changed || player.failed; }, 60'000) || !player.changed) {
        say(QStringLiteral("no change of the room was pushed"));
        return 1;
    }
    const std::optional<QJsonObject> after = player.readRoom();
    if (!after) return 1;
    say(QStringLiteral("revision %1 after %2")
            .arg(after->value(QStringLiteral("revision")).toInteger())
            .arg(before->value(QStringLiteral("revision")).toInteger()));
    say(QStringLiteral("position %1")
            .arg(QString::fromUtf8(QJsonDocument(after->value(QStringLiteral("position")).toObject()).toJson(QJsonDocument::Compact))));
    bool closed = false;
    QCoro::Task<void> closing = [](Player& p, bool& done) -> QCoro::Task<void> {
        co_await p.socket->close();
        done = true;
    }(player, closed);
    waitFor([&] { return closed; }, 10'000);
    return 0;
}
