// The proof of a social media file: its version (size, modification and change time) and its SHA-256,
// hashed on the media worker and answered only when the file stayed the same version throughout.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class WorkerPools;

struct SocialMediaFileStatus {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
};

// Two readings of one version: size, modification time and change time all equal.
[[nodiscard]] bool sameSocialMediaFile(const SocialMediaFileStatus& a, const SocialMediaFileStatus& b);

// The status of a regular file; StateError "Media source unavailable: <path>" for anything else.
[[nodiscard]] SocialMediaFileStatus socialMediaFileStat(const QString& path);
// The same, or none when the path is not a regular file.
[[nodiscard]] std::optional<SocialMediaFileStatus> socialMediaFileStatIfAny(const QString& path);

// The lowercase hex SHA-256 of the file. FormatError "Media length mismatch" when its size is not
// expectedLength, "Media source changed" when it changed while read; checkCurrent (which throws when the
// caller's session is gone) runs before and after every step and before any failure is passed on.
QCoro::Task<QString> socialMediaSha256File(WorkerPools& workers, QString file, std::optional<std::int64_t> expectedLength = std::nullopt,
                                           std::function<void()> checkCurrent = {});

} // namespace kavo
