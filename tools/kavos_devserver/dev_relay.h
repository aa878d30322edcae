// The in-memory server of the linked-computer road: pairing by code, the computer's session, directories,
// the relay and its sync queue, and a phone with its own keys that approves codes and sends copies.
#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::devserver {

class DevMedia;

struct DevRequest {
    QByteArray method;
    QString path;  // percent-encoded, without the query
    QString query; // without the "?"
    QByteArray authorization;
    QByteArray body;
    // Every header as it arrived (the Authorization one too).
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct DevReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // The answer to a HEAD: this Content-Length and no body.
    std::optional<qint64> headLength;
};

class DevRelay final {
public:
    // Lines for the operator (a pairing code to approve, what the computer sent).
    using Log = std::function<void(const QString&)>;
    // Every account signs in with the one password.
    DevRelay(Log log, std::function<std::int64_t()> nowSeconds, QString password);
    ~DevRelay();

    [[nodiscard]] DevReply handle(const DevRequest& request);
    // Where the six-digit pairing codes come from (random by default); a fixed source makes a shown code
    // the same on every run.
    void setPairingCodes(std::function<QString()> next) { codes_ = std::move(next); }
    // Runs one line of the standard input; the answer, or why the line failed, is logged.
    void command(const QString& line);

private:
    struct Pairing {
        QString requestId;
        QString pendingToken;
        QString code;
        QString computerKey;
        QString deviceName;
        std::int64_t expiresAt = 0;
        QString status = QStringLiteral("pending");
    };
    struct Session {
        QString id;
        QString token;
        QString computerKey;
        QString deviceName;
        std::int64_t expiresAt = 0;
        bool revoked = false;
    };

    DevReply login(const Json& body);
    DevReply pairingStatus(const DevRequest& request);
    DevReply sessionRoute(const DevRequest& request, Session& session);
    // The peers known here with their phone keys; requests and blocks stay empty.
    DevReply contacts() const;
    // The key directory's entry of a user: the key of their phone, or none for an unknown user.
    DevReply publicKey(const QString& userId) const;
    DevReply directory(const DevRequest& request, const Session& session);
    DevReply sync(const Session& session) const;
    DevReply acknowledge(const Json& body);
    // Logs the relayed message (with the text the phone read, or for media what its upload holds) and
    // answers the computer.
    DevReply relayed(const QString& what, const Json& body, const std::optional<QString>& text = std::nullopt);
    // The text of the copy the computer sealed for this user's phone, as the phone opens it; none when the
    // send carries no such copy or it does not open.
    [[nodiscard]] std::optional<QString> phoneCopyText(const Json& body, const Session& session);
    // What the upload a media manifest names holds, as the phone opens it.
    [[nodiscard]] QString mediaArrival(const QString& manifestText) const;
    [[nodiscard]] Session* sessionOf(const QByteArray& authorization);
    [[nodiscard]] Json userJson() const;
    [[nodiscard]] QString issueToken(const QString& sessionId, std::int64_t expiresAt) const;
    [[nodiscard]] QString isoTime(std::int64_t seconds) const;
    // A copy of a text sealed by a phone for the computer: the user's own phone writing to the peer, or
    // the peer's phone writing to the user.
    // Of another message type: the body is its media manifest and the copy names the media id.
    void queueCopy(const QString& peerId, const QString& text, bool fromPeer, const QString& type = QStringLiteral("text"),
                   const QString& mediaId = {});
    // The peer's phone sends the picture: encrypted here, its bytes served under "/devices/media/<id>".
    void queuePhoto(const QString& peerId, const QString& file);
    [[nodiscard]] QString phoneKeyOf(const QString& userId);
    void runCommand(const QStringList& words);
    // Base64 of 32 bytes that make a usable X25519 key agreement (no key of small order).
    [[nodiscard]] bool usableComputerKey(const QString& key) const;

    Log log_;
    std::function<std::int64_t()> now_;
    QString password_;
    std::function<QString()> codes_;
    QByteArray probeKey_; // a private key that tries each computer key once
    QString userId_ = QStringLiteral("dev-user");
    QString userName_ = QStringLiteral("dev");
    QMap<QString, QByteArray> phoneKeys_; // private X25519 keys by user id
    std::optional<Pairing> pairing_;
    std::vector<Session> sessions_;
    std::vector<Json> queue_; // copies offered until acknowledged
    QMap<QString, QString> messageIdsByClientId_;
    int nextMessage_ = 1;
    std::unique_ptr<DevMedia> media_; // the uploaded and the phones' encrypted media
};

} // namespace kavo::devserver
