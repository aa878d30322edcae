// The rooms, their sockets and the room commands of the development server.
#include "dev_games.h"

#include "base/clock.h"
#include "server/game_referees.h"

#include <QFile>
#include <QNetworkRequest>
#include <QWebSocket>

#include <algorithm>

namespace kavo::devserver {

// Runs the game rooms and tells connected clients when one changes. The constructor gives the
// rooms their referees and registers changed as their listener; from then on a change in rooms_
// goes through changed to the matching sockets in watchers_. A handshake is judged by admit, and
// accept then resolves path and user again and keeps the socket together with what it watches.
// Operator lines enter through command, which reads or alters the same rooms and sockets and
// answers through the log.
DevGames::DevGames(DevRelay::Log log, Clock& clock, std::uint64_t seed) : log_(std::move(log)), rooms_(clock, seed)
{
    gameserver::setEveryReferee(rooms_);
    rooms_.onChange([this](const gameserver::GameRoomsChange& change) { changed(change); });
}

// The listener and the socket handlers capture this, so both are cut before the members go.
// Without disconnect, abort would emit disconnected and queue an erase on a list that is being
// destroyed.
DevGames::~DevGames()
{
    rooms_.onChange({});
    for (Watcher& watcher : watchers_) {
        watcher.socket->disconnect();
        watcher.socket->abort();
    }
}

std::optional<QString> DevGames::userOf(const QByteArray& authorization) const
{
    return rooms_.userOf(authorize_ ? authorize_(authorization) : authorization);
}

// The checks run from path to person to room: an unknown path is 404 even without a user, an
// unknown user 401, and a known user whom the room does not concern 403. A hall's target has an
// empty roomId, so any known user gets 0.
int DevGames::admit(const QString& path, const QByteArray& authorization) const
{
    const std::optional<gameserver::GameRoomsChange> target = rooms_.eventsTarget(path);
    if (!target) return 404;
    const std::optional<QString> user = userOf(authorization);
    if (!user) return 401;
    return target->roomId.isEmpty() || rooms_.concerns(target->roomId, *user) ? 0 : 403;
}

void DevGames::accept(std::unique_ptr<QWebSocket> socket, const QString& path)
{
    const std::optional<gameserver::GameRoomsChange> target = rooms_.eventsTarget(path);
    const std::optional<QString> user = userOf(socket->request().rawHeader("Authorization"));
    // Returning here destroys the socket, since this method owns it by now.
    if (!target || !user) return;
    socket->setMaxAllowedIncomingFrameSize(largestFrame);
    socket->setMaxAllowedIncomingMessageSize(largestFrame);
    QWebSocket* raw = socket.get();
    QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [raw](const QString& text) {
        if (text == u"ping") raw->sendTextMessage(QStringLiteral("pong"));
    });
    QObject::connect(raw, &QWebSocket::disconnected, raw, [this, raw] {
        // Removed later: the socket is inside its own signal now.
        QMetaObject::invokeMethod(raw, [this, raw] {
            std::erase_if(watchers_, [raw](const Watcher& w) { return w.socket.get() == raw; });
        }, Qt::QueuedConnection);
    });
    // Sent before the socket joins watchers_, so "ready" comes ahead of any change notice.
    raw->sendTextMessage(QStringLiteral(R"({"type":"ready"})"));
    watchers_.push_back({std::move(socket), *target, *user});
}

void DevGames::changed(const gameserver::GameRoomsChange& change)
{
    for (const Watcher& watcher : watchers_) {
        // A closed socket stays in the list until its queued erase runs.
        if (watcher.socket->state() != QAbstractSocket::ConnectedState) continue;
        // A hall socket hears of changes in its own hall, a room socket of its own room only.
        // Whether the room concerns the user is asked again at each change, so someone who has
        // left it since the handshake gets no more notices although the socket is still open.
        if (watcher.target.roomId.isEmpty() && watcher.target.hallPath == change.hallPath)
            watcher.socket->sendTextMessage(QStringLiteral(R"({"type":"hall_changed"})"));
        else if (!watcher.target.roomId.isEmpty() && watcher.target.roomId == change.roomId
                 && rooms_.concerns(change.roomId, watcher.userId))
            watcher.socket->sendTextMessage(dumpJsonText(Json{{"type", "room_changed"}, {"room_id", change.roomId}}));
    }
}

// True means the words were recognised, even when the work failed; the reason is then in the log.
bool DevGames::command(const QStringList& words)
{
    // A line of white space names no command.
    if (words.isEmpty()) return false;
    const QString verb = words.first();
    if (verb == u"rooms" && words.size() == 1) {
        if (rooms_.roomIds().isEmpty()) log_(QStringLiteral("no rooms yet"));
        for (const QString& id : rooms_.roomIds()) {
            const Json room = *rooms_.room(id);
            QStringList seats;
            for (const Json& seat : room["seats"]) seats << jsonString(seat).value_or(QStringLiteral("open"));
            const Json* round = room["position"].is_object() ? jsonMember(room["position"], "round") : nullptr;
            // All six values go into one arg call, so a "%1" inside a value is not taken for a
            // placeholder.
            log_(QStringLiteral("%1  %2  %3  revision %4  seats %5  round %6")
                     .arg(id, jsonString(room["game_id"]).value_or(QString()), jsonString(room["phase"]).value_or(QString()),
                          QString::fromUtf8(dumpJson(room["revision"])), seats.join(QLatin1Char(',')),
                          round ? QString::fromUtf8(dumpJson(*round)) : QStringLiteral("1")));
        }
        return true;
    }
    if (verb == u"room" && words.size() == 2) {
        const std::optional<Json> room = rooms_.room(words[1]);
        log_(room ? QString::fromUtf8(room->dump(2)) : QStringLiteral("no room %1").arg(words[1]));
        return true;
    }
    if (verb == u"position" && words.size() >= 3) {
        // The rest of the line names the file, so a path with spaces needs no quoting.
        const QString path = QStringList(words.mid(2)).join(QLatin1Char(' '));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            log_(QStringLiteral("cannot read %1").arg(path));
            return true;
        }
        Json position;
        try {
            position = parseJson(file.readAll());
        } catch (const std::exception& error) {
            log_(QStringLiteral("%1 is not JSON: %2").arg(path, QString::fromUtf8(error.what())));
            return true;
        }
        if (!position.is_object()) {
            log_(QStringLiteral("a position is a JSON object"));
            return true;
        }
        log_(rooms_.setPosition(words[1], std::move(position)) ? QStringLiteral("position of %1 replaced").arg(words[1])
                                                                : QStringLiteral("no room %1").arg(words[1]));
        return true;
    }
    if (verb == u"drop" && words.size() == 2) {
        int dropped = 0;
        for (const Watcher& watcher : watchers_)
            if (watcher.target.roomId == words[1] && watcher.socket->state() == QAbstractSocket::ConnectedState) {
                // Abort drops the connection at once, without a closing handshake. It may emit
                // disconnected right here, and only because the erase is queued does watchers_
                // keep its shape during this loop.
                watcher.socket->abort();
                ++dropped;
            }
        log_(QStringLiteral("dropped %1 socket(s) of %2").arg(dropped).arg(words[1]));
        return true;
    }
    return false;
}

} // namespace kavo::devserver
