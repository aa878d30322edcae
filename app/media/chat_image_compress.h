// Picture preparation before a send: the real format from the leading bytes, what to do with it (keep,
// convert HEIF or AVIF, compress), the native encoder's call, and the location-only fallback.
#pragma once

#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kavo {
class NotificationsChannel;
class WorkerPools;
}

namespace kavo::media {

enum class ChatImageFormat { jpeg, png, webp, heif, avif, gif, bmp, tiff, unknown };
enum class ChatImageWork { keep, convert, compress };

struct ChatImageHeader {
    ChatImageFormat format = ChatImageFormat::unknown;
    // More than one frame may follow.
    bool animated = false;
    friend bool operator==(const ChatImageHeader&, const ChatImageHeader&) = default;
};

// A prepared picture; the location-only fallback carries zeros in all four sizes.
struct ChatImageResult {
    QString file;
    QString mime;
    int width = 0;
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;

    [[nodiscard]] std::optional<double> aspectRatio() const;
    // Smaller on its longer side than the picked picture.
    [[nodiscard]] bool scaled() const;
};

// How long the outbox waits for a preparation, and again for the fallback after it.
inline constexpr std::chrono::seconds chatImagePrepareTimeout{60};
// Pictures longer than this are sent as picked by the fallback.
inline constexpr qint64 maxChatImageCleanedBytes = 67108864;

[[nodiscard]] ChatImageHeader parseChatImageHeader(QByteArrayView bytes);
// The header of the file's first 65,536 bytes; file errors reach the caller.
[[nodiscard]] QCoro::Task<ChatImageHeader> readChatImageHeader(QString file);
[[nodiscard]] ChatImageWork chatImageWork(const ChatImageHeader& header, bool original);

// The time in microseconds, a process-wide counter and a secure random number below 2^32, with hyphens.
// The counter is touched on the interface thread only.
[[nodiscard]] QString chatImageStem();

// The native picture encoder behind "prepareChatImage" on the notifications channel; stateless.
class NativeChatImageEncoder {
public:
    explicit NativeChatImageEncoder(std::shared_ptr<NotificationsChannel> channel) : channel_(std::move(channel)) {}

    // None when the encoder answers nothing or the build has none; FormatError "Prepared picture is
    // invalid" for a reply that does not describe the target; other channel errors pass through.
    [[nodiscard]] QCoro::Task<std::optional<ChatImageResult>> encode(int maxSide, int quality, QString source,
                                                                     QString target) const;

private:
    std::shared_ptr<NotificationsChannel> channel_;
};

// A prepared picture in directory, or none to send the source as picked. Never fails.
[[nodiscard]] QCoro::Task<std::optional<ChatImageResult>> prepareChatImageFile(WorkerPools& workers, QString source, QString directory,
                                                                               bool original,
                                                                               NativeChatImageEncoder encoder);
// A copy of the picture without location data, or none (BMP and unknown formats, over 64 MiB, nothing to
// remove).
// Never fails.
[[nodiscard]] QCoro::Task<std::optional<ChatImageResult>> chatImageWithoutLocation(WorkerPools& workers, QString source, QString directory);

} // namespace kavo::media
