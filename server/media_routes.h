// The media routes of the server: prepare, the single PUT, the multipart upload (start, parts,
// complete, abandon) and the download, under "/media/" and "/devices/media/". Uploaded bytes go to files
// in a folder of the test, so large transfers do not sit in the server's memory between requests.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace kavo::server {

class MediaRoutes final {
public:
    struct Upload {
        QString mediaId;
        QString clientMediaId;
        QString receiverId;
        // A group's prepare: its id and membership revision.
        QString groupId;
        Json groupRevision;
        QString mediaType;
        bool isVoice = false;
        qint64 encryptedSize = 0;
        QString encryptedSha256;
        QString uploadId;   // the open multipart upload, empty when none
        qint64 partBytes = 0;
        QMap<int, QString> partEtags;
        bool uploaded = false;
        int prepares = 0;
        QString uploader; // who prepared it, when the routes know
        // Who may fetch it besides its uploader: the receiver, or the group's members when it was prepared.
        QStringList readers;
    };

    // storageFolder holds the uploaded objects and parts.
    MediaRoutes(RouteTable& server, QString storageFolder);

    // Prepare answers "uploaded" when it holds the announced file (same size and SHA-256), else "prepared";
    // "upload_mode" "multipart" with this part size; otherwise a single PUT.
    bool multipart = false;
    qint64 partBytes = 5'242'880;
    // Overrides the prepare reply's "status" (e.g. "uploaded").
    std::optional<QString> prepareStatus;
    // The next multipart start hands out a new upload id even when one is open.
    bool newUploadIdNext = false;
    // The PUT of part n fails with failPartStatus this many times.
    QMap<int, int> failPart;
    int failPartStatus = 500;
    // The next multipart completion answers this status.
    std::optional<int> failComplete;

    // Who a request comes from; when set, a prepared upload is its preparer's to write.
    std::function<QString(const Request&)> uploaderOf;
    // The active members of a group, for who may fetch its media; unset, a group's media has no readers
    // but its uploader and receiver.
    std::function<QStringList(const QString& groupId)> groupMembersOf;
    // The largest file a prepare may announce, in bytes.
    static constexpr qint64 maxUploadBytes = 268'435'456;

    // The media id the server gives a client media id.
    [[nodiscard]] static QString mediaIdFor(const QString& clientMediaId);
    // A stored object for the download routes; the reply may be shaped (cut off, stalled, refused).
    void putObject(const QString& mediaId, const QByteArray& bytes);
    std::optional<Reply> nextDownloadReply;

    [[nodiscard]] const std::map<QString, Upload>& uploads() const { return uploads_; }
    // The object as the server holds it after a single PUT or a completed multipart upload.
    [[nodiscard]] QByteArray object(const QString& mediaId) const;
    [[nodiscard]] int partPuts(int partNumber) const { return partPuts_.value(partNumber); }
    [[nodiscard]] int abandoned() const { return abandoned_; }
    [[nodiscard]] int downloads() const { return downloads_; }
    [[nodiscard]] QByteArray lastCompleteBody() const { return lastCompleteBody_; }

private:
    // The path below the family's prefix: its segments, the decoded media id and its upload, if prepared.
    struct Target {
        QStringList rest;
        QString mediaId;
        Upload* upload = nullptr;
    };
    Target target(const Request& request, const QString& base);
    // The refusal of a write to the upload by the request's sender, if it is another's.
    [[nodiscard]] std::optional<Reply> strangerRefusal(const Request& request, const Upload& upload) const;
    Reply prepare(const Request& request);
    Reply put(const Request& request, const QString& base);
    Reply post(const Request& request, const QString& base);
    Reply remove(const Request& request, const QString& base);
    Reply get(const Request& request, const QString& base);
    [[nodiscard]] QString objectFile(const QString& mediaId) const;
    [[nodiscard]] QString partFile(const QString& mediaId, int part) const;

    QString folder_;
    std::map<QString, Upload> uploads_;
    QMap<int, int> partPuts_;
    int abandoned_ = 0;
    int downloads_ = 0;
    int uploadSerial_ = 0;
    QByteArray lastCompleteBody_;
};

} // namespace kavo::server
