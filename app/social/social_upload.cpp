// The upload of a file picked for a circle post: its location-free copy, the announcement with its name,
// type, size and SHA-256, the bytes, and a small preview for pictures and videos.
#include "social/social_controller.h"

#include "base/errors.h"
#include "base/json.h"
#include "media/media_caches.h"
#include "media/media_location.h"
#include "messaging/media_upload.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "profile/profile_background_media.h"
#include "session/app_state.h"
#include "social/social_media_hash.h"
#include "social/social_private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace kavo {
namespace {

// Uploads a picked file in stages, each tied to the session that began it. The entry method strips
// the location into a private temporary copy, or keeps the picked file when no copy was made, and
// hands the path to the sending method. That one hashes the file, announces it, sends the bytes
// under the id the server answers, and then tries to add a preview. The session check made at the
// start travels through the stages and is repeated after waits, while file states are compared to
// notice a source that changes under way. The copy is removed on success and on failure.
QString mimeFor(const QString& name)
{
    // The array has 16 slots for 15 pairs; the last one holds null pointers, which is why the loop
    // tests the extension before using it.
    static const std::array<std::pair<const char*, const char*>, 16> table{{
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".webp", "image/webp"},
        {".gif", "image/gif"},
        {".heic", "image/heic"},
        {".mp4", "video/mp4"},
        {".mov", "video/quicktime"},
        {".webm", "video/webm"},
        {".mp3", "audio/mpeg"},
        {".m4a", "audio/mp4"},
        {".wav", "audio/wav"},
        {".ogg", "audio/ogg"},
        {".pdf", "application/pdf"},
        {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    }};
    // Lower case makes "IMG.JPG" match ".jpg". Only the name decides the type; the bytes are not
    // looked at.
    const QString lower = name.toLower();
    for (const auto& [extension, mime] : table)
        if (extension && lower.endsWith(QLatin1String(extension))) return QString::fromLatin1(mime);
    return QStringLiteral("application/octet-stream");
}

// Leftover copies of earlier runs go before the folder is first used (cleared: whether they went already).
void prepareUploadFolder(const QString& folder, bool& cleared)
{
    if (!cleared) {
        // Set before the removal, so the folder is emptied at most once per flag. A second
        // emptying could delete the copy that another running upload is still sending.
        cleared = true;
        // A link in its place is refused below, never followed into another user's folder.
        if (const QFileInfo info(folder); info.isDir() && !info.isSymLink()) QDir(folder).removeRecursively();
    }
    ensurePrivateMediaFolder(folder);
}

// No value means the picked file itself was sent. Only a copy may be passed here, since the file
// at this path is deleted.
void removeQuietly(const std::optional<QString>& copy)
{
    if (copy) QFile::remove(*copy); // a copy that cannot be removed is cleared at the next run
}

} // namespace

// Returns the server's media id. Throws StateError when the session ends or changes on the way,
// and FormatError when the picked file changes while it is being copied.
QCoro::Task<QString> SocialController::upload(QString spaceId, QString file)
{
    if (!active()) throw StateError("App locked");
    const std::optional<QString> token = state_.session().token;
    const std::uint64_t generation = sessionGeneration_.current();
    const LifeGuard::Watch alive = life_.watch();
    // The life watch is tested first, because the tests after it read members that are gone once
    // the controller is. Token and generation are held by value, so the check compares against the
    // session at the start however late it runs.
    const std::function<void()> check = [this, alive, token, generation] {
        if (!alive.alive() || !active() || state_.session().token != token || !sessionGeneration_.is(generation))
            throw StateError("Session changed");
    };
    // Taken before the copy is made and compared again after it: a file rewritten in between could
    // have given a copy that mixes old and new content.
    const SocialMediaFileStatus picked = socialMediaFileStat(file);
    check();
    const QString folder = QDir(temporaryFolder()).filePath(QStringLiteral("kavos-social-upload"));
    prepareUploadFolder(folder, uploadFolderCleared_);
    std::optional<QString> copy;
    try {
        auto removing = media::mediaWithoutLocation(state_.workers(), file, folder);
        copy = co_await std::move(removing);
        check();
        if (copy) makeMediaFilePrivate(*copy);
        const SocialMediaFileStatus again = socialMediaFileStat(file);
        check();
        if (!sameSocialMediaFile(picked, again)) throw FormatError("Media source changed");
        // Without a copy the picked file is sent as it is.
        const QString sent = copy.value_or(file);
        auto sending = sendUpload(file, sent, spaceId, check);
        QString id = co_await std::move(sending);
        removeQuietly(copy);
        co_return id;
    } catch (...) {
        removeQuietly(copy);
        throw;
    }
}

// The name and the type come from the picked file, the size, hash and bytes from the file really
// sent, so the name of the temporary copy does not reach the server.
QCoro::Task<QString> SocialController::sendUpload(QString pickedFile, QString sendFile, QString spaceId,
                                                  std::function<void()> check)
{
    const SocialMediaFileStatus status = socialMediaFileStat(sendFile);
    check();
    const QString name = QFileInfo(pickedFile).fileName();
    const QString mime = mimeFor(name);
    auto hashing = socialMediaSha256File(state_.workers(), sendFile, status.size, check);
    const QString sha256 = co_await std::move(hashing);
    // The announced size and hash describe the file as it was at the first stat. If it had 1000
    // bytes then and has 1200 after the announcement, the upload stops here before any bytes go
    // out. It captures by reference, so it must not outlive this coroutine.
    const auto sourceCheck = [&] {
        check();
        const SocialMediaFileStatus now = socialMediaFileStat(sendFile);
        check();
        if (!sameSocialMediaFile(status, now)) throw FormatError("Media source changed");
    };
    sourceCheck();
    Json announcement = Json::object();
    announcement["space_id"] = spaceId;
    announcement["name"] = name;
    announcement["mime"] = mime;
    announcement["size"] = status.size;
    announcement["sha256"] = sha256;
    auto announcing = post(QStringLiteral("/social/media"), std::move(announcement));
    const Json answer = co_await std::move(announcing);
    sourceCheck();
    const Json* idMember = jsonMember(answer, "id");
    const QString id = idMember ? jsonString(*idMember).value_or(QString()) : QString();
    // The id becomes part of the paths for the bytes and the preview, so neither can be built
    // without it.
    if (id.isEmpty()) throw FormatError("The server's media answer has no id");
    const QString mediaPath = apiPath({u"social", u"media", id});
    auto uploading = uploadPreparedMedia(api(state_.session().token), mediaPath, sendFile, answer,
                                         std::make_shared<MediaUploadProgress>());
    co_await std::move(uploading);
    // The file may also have changed while its bytes were being read for sending; the upload then
    // fails although the transfer itself came to an end.
    sourceCheck();
    const QString previewPath = apiPath({u"social", u"media", id, u"preview"});
    try {
        // Stays empty for audio, documents and unknown types, and for a video that yields no
        // frame; no preview is posted then.
        std::optional<QString> jpeg;
        if (mime.startsWith(QStringLiteral("image/"))) {
            auto preparing = prepareSocialImagePreviewBase64(state_.workers(), sendFile);
            jpeg = co_await std::move(preparing);
            check();
        } else if (mime.startsWith(QStringLiteral("video/"))) {
            const LifeGuard::Watch alive = life_.watch();
            // The cache may ask this after the controller is gone, so the watch is tested before
            // active() touches it.
            media::VideoPreviewCache::WantedTest wanted = [this, alive] { return alive.alive() && active(); };
            auto taking = media::MediaCaches::of(state_).videos().load(sendFile, std::move(wanted));
            auto frame = co_await std::move(taking);
            check();
            if (frame) {
                auto preparing = prepareSocialVideoPreviewBase64(state_.workers(), frame->bytes);
                jpeg = co_await std::move(preparing);
                check();
            }
        }
        if (jpeg) {
            Json body = Json::object();
            body["jpeg"] = *jpeg;
            auto sendingPreview = post(previewPath, std::move(body));
            (void)co_await std::move(sendingPreview);
        }
    } catch (...) {
        // The media stays without a preview, unless the session went: that fails the upload.
        check();
    }
    // The wait for the preview post has no check behind it inside the try block. This one keeps an
    // id from being returned to a session that ended during that post.
    check();
    co_return id;
}

} // namespace kavo
