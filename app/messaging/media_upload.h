// The upload of an encrypted media file as the prepare reply asks: one streamed PUT, or a multipart
// upload whose acknowledged parts are kept so that a later attempt sends only the parts still missing.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class ApiClient;

inline constexpr std::int64_t minUploadPartBytes = 5'242'880;
inline constexpr std::int64_t maxUploadPartBytes = 67'108'864;
inline constexpr std::chrono::seconds multipartCompleteTimeout{300};

// The server's acknowledged parts of one multipart upload, each reply object as the server returned it.
struct MediaUploadProgress final {
    std::optional<QString> uploadId;
    std::int64_t partBytes = 0;
    std::vector<Json> parts;
};

// Told after every acknowledged part and after the completion (parts empty again).
using UploadProgressChanged = std::function<void(const MediaUploadProgress&)>;

// Completes when the server holds the whole file. Nothing is retried here: the caller retries the whole
// attempt, and acknowledged parts are skipped when the server hands out the same upload id and part size.
QCoro::Task<void> uploadPreparedMedia(ApiClient client, QString mediaPath, QString file, Json prepareReply,
                                      std::shared_ptr<MediaUploadProgress> progress,
                                      UploadProgressChanged changed = {});

// Where the progress of an encrypted file's upload is kept: beside it, with ".upload" added.
[[nodiscard]] QString uploadProgressFile(const QString& encryptedFile);

// The progress kept beside an encrypted file, so an upload resumes after a restart; none when the file is
// missing or unreadable. Writing replaces the file in one step; an empty progress removes it.
[[nodiscard]] std::optional<MediaUploadProgress> readUploadProgress(const QString& path);
void writeUploadProgress(const QString& path, const MediaUploadProgress& progress);

} // namespace kavo
