// Format detection reads only the leading bytes; preparation asks the native encoder and keeps its file
// only when it is worth sending, else falls back to a location-free copy of the picked picture.
#include "media/chat_image_compress.h"

#include "base/errors.h"
#include "base/resource_work.h"
#include "media/chat_image_location.h"
#include "media/image_bytes.h"
#include "model/media_file_name.h"
#include "platform/notifications_channel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

namespace kavo::media {
namespace {

// Bounds what detection can see: a PNG whose acTL chunk starts beyond this many bytes counts as
// not animated.
constexpr qint64 kHeaderBytes = 65536;

bool at(QByteArrayView bytes, qint64 offset, QByteArrayView text)
{
    return hasPrefixAt(bytes, offset, text, bytes.size());
}

ChatImageHeader pngHeader(QByteArrayView bytes)
{
    // The walk stops at the first picture data: an animation control chunk after it does not count.
    for (qint64 pos = 8; pos + 8 <= bytes.size();) {
        // A chunk is a 4-byte big-endian data length, a 4-byte type, the data and a 4-byte
        // checksum.
        const qint64 length = bigEndian32(bytes.data(), pos);
        const QByteArrayView type = bytes.sliced(pos + 4, 4);
        if (type == QByteArrayView("acTL")) return {ChatImageFormat::png, true};
        if (type == QByteArrayView("IDAT")) break;
        // The 12 bytes are length, type and checksum. The 13-byte IHDR chunk at 8 thus leads to
        // the next chunk at 33.
        pos += length + 12;
    }
    return {ChatImageFormat::png, false};
}

// Needs at least 12 bytes, which parseChatImageHeader checks, because the major brand is read from
// offset 8 unconditionally.
ChatImageFormat isoFormat(QByteArrayView bytes)
{
    // The compatible brands start at 16, after the minor version at 12. A box size below 16 is
    // raised to 16, so the loop adds nothing and the major brand decides alone; a size of 24 adds
    // the brands at 16 and 20.
    const qint64 boxSize = std::max<qint64>(bigEndian32(bytes.data(), 0), 16);
    std::vector<QByteArrayView> brands{bytes.sliced(8, 4)};
    for (qint64 pos = 16; pos + 4 <= boxSize && pos + 4 <= bytes.size(); pos += 4) brands.push_back(bytes.sliced(pos, 4));
    const auto any = [&brands](std::initializer_list<const char*> names) {
        return std::any_of(brands.begin(), brands.end(), [names](QByteArrayView brand) {
            return std::any_of(names.begin(), names.end(), [brand](const char* name) { return brand == QByteArrayView(name, 4); });
        });
    };
    // Tested before the HEIF names because an AVIF file may also list the general brand mif1,
    // which would otherwise make it HEIF.
    if (any({"avif", "avis"})) return ChatImageFormat::avif;
    if (any({"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"})) return ChatImageFormat::heif;
    return ChatImageFormat::unknown;
}

// Decides which formats chatImageWithoutLocation attempts, and later the extension of the cleaned
// copy. BMP and unknown give none, which ends the attempt.
std::optional<QString> fallbackMime(ChatImageFormat format)
{
    switch (format) {
    case ChatImageFormat::jpeg: return QStringLiteral("image/jpeg");
    case ChatImageFormat::png: return QStringLiteral("image/png");
    case ChatImageFormat::webp: return QStringLiteral("image/webp");
    case ChatImageFormat::heif: return QStringLiteral("image/heic");
    case ChatImageFormat::avif: return QStringLiteral("image/avif");
    // Not prepared by the encoder, but cleaned all the same.
    case ChatImageFormat::gif: return QStringLiteral("image/gif");
    case ChatImageFormat::tiff: return QStringLiteral("image/tiff");
    default: return std::nullopt;
    }
}

// An integer of the standard codec (int32 or int64) that fits an int.
std::optional<int> integerOf(const QVariant& value)
{
    const int type = value.metaType().id();
    // toLongLong would also convert strings and floating-point numbers, so the type is checked
    // before the value.
    if (type != QMetaType::Int && type != QMetaType::LongLong) return std::nullopt;
    const qlonglong number = value.toLongLong();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

// Accepts a reply only when it names exactly the requested target, has a JPEG or PNG type and a
// width and height above zero. The source sizes need only be integers; zero passes.
std::optional<ChatImageResult> acceptedReply(const QVariant& reply, const QString& target)
{
    // A reply of another type becomes an empty map here, so the fields can be read before the type
    // itself is tested below.
    const QVariantMap map = reply.toMap();
    const QVariant path = map.value(QStringLiteral("path"));
    const QString mime = map.value(QStringLiteral("mime")).toString();
    const std::optional<int> width = integerOf(map.value(QStringLiteral("width")));
    const std::optional<int> height = integerOf(map.value(QStringLiteral("height")));
    const std::optional<int> sourceWidth = integerOf(map.value(QStringLiteral("sourceWidth")));
    const std::optional<int> sourceHeight = integerOf(map.value(QStringLiteral("sourceHeight")));
    const bool known = mime == QStringLiteral("image/jpeg") || mime == QStringLiteral("image/png");
    if (reply.metaType().id() != QMetaType::QVariantMap || path.metaType().id() != QMetaType::QString
        || path.toString() != target || !width || !height || !sourceWidth || !sourceHeight || *width <= 0
        || *height <= 0 || !known || map.value(QStringLiteral("mime")).metaType().id() != QMetaType::QString)
        return std::nullopt;
    return ChatImageResult{target, mime, *width, *height, *sourceWidth, *sourceHeight};
}

// Whether a compressed picture is worth sending instead of the source.
bool worthSending(const ChatImageResult& result, qint64 produced, qint64 sourceLength)
{
    // A scaled picture is sent even when it is not shorter, except for a PNG that outgrew a source
    // of at most 4096 on its longer side. A 3 MB PNG from a 2 MB source is refused at 4000 pixels
    // and accepted at 5000.
    if (result.scaled())
        return !(result.mime == QStringLiteral("image/png") && produced > sourceLength
                 && std::max(result.sourceWidth, result.sourceHeight) <= 4096);
    // Without scaling, a new encoding must save at least a tenth: 900 bytes for a source of 1000
    // pass, 901 do not.
    return produced * 10 <= sourceLength * 9;
}

void removeQuietly(const QString& path)
{
    // The path is empty when the caller failed before choosing a working name. A failed removal is
    // ignored.
    if (!path.isEmpty()) QFile::remove(path);
}

// Yields a finished, named picture or none; on none, prepareChatImageFile goes on to the
// location-only copy. The strings are taken by value because the coroutine uses them after it has
// been suspended.
QCoro::Task<std::optional<ChatImageResult>> encodeChatImage(QString source, QString directory, ChatImageHeader header,
                                                            qint64 sourceLength, bool original,
                                                            NativeChatImageEncoder encoder)
{
    const ChatImageWork work = chatImageWork(header, original);
    if (work == ChatImageWork::keep) co_return std::nullopt;
    const bool converting = work == ChatImageWork::convert;
    // Only HEIF and AVIF get here with original set, since chatImageWork keeps the other formats
    // then. They are converted at the larger limit and higher quality used below.
    const bool asOriginal = converting && original;
    const QString stem = chatImageStem();
    // A provisional name: the extension depends on the type the encoder reports, so the file is
    // renamed once that is known.
    const QString target = QDir(directory).filePath(stem + QStringLiteral(".prepared"));
    // Declared outside the try block so that the cleanup after it can still reach the file.
    std::optional<ChatImageResult> answer;
    try {
        auto encoding = encoder.encode(asOriginal ? 4096 : 2560, asOriginal ? 92 : 85, source, target);
        answer = co_await std::move(encoding);
        if (!answer) {
            removeQuietly(target);
            co_return std::nullopt;
        }
        const QFileInfo produced(answer->file);
        if (!produced.exists()) throw StateError("The prepared picture was not written");
        // A conversion skips this test and is used at any size, because its purpose is the change
        // of format.
        if (!converting && !worthSending(*answer, produced.size(), sourceLength)) {
            removeQuietly(answer->file);
            co_return std::nullopt;
        }
        const QString named = QDir(directory).filePath(stem + u'.' + pictureExtensionOfMime(answer->mime));
        // QFile::rename does not overwrite: an existing file of that name makes it fail, and the
        // cleanup below then removes the prepared file.
        if (!QFile::rename(answer->file, named)) throw StateError("Cannot name the prepared picture");
        ChatImageResult result = *answer;
        result.file = named;
        co_return result;
    } catch (const std::exception&) {
        // Cleaned up below: the step yields none.
    }
    removeQuietly(target);
    if (answer) removeQuietly(answer->file);
    co_return std::nullopt;
}

} // namespace

// None for the location-only fallback, whose sizes are zero, so the division never meets a zero
// height.
std::optional<double> ChatImageResult::aspectRatio() const
{
    if (width <= 0 || height <= 0) return std::nullopt;
    return double(width) / double(height);
}

bool ChatImageResult::scaled() const
{
    // Compares longer sides, so a mere quarter turn is not scaling: 4000 x 3000 to 2560 x 1920 is
    // scaled, to 3000 x 4000 is not. Zero sizes give false.
    return width > 0 && height > 0 && std::max(width, height) < std::max(sourceWidth, sourceHeight);
}

ChatImageHeader parseChatImageHeader(QByteArrayView bytes)
{
    static constexpr char kPngTail[] = {'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    if (at(bytes, 0, QByteArrayView("\xFF\xD8\xFF", 3))) return {ChatImageFormat::jpeg, false};
    // The first byte is compared as unsigned, since a plain char may be signed and would then
    // never equal 0x89.
    if (bytes.size() >= 8 && static_cast<unsigned char>(bytes[0]) == 0x89 && at(bytes, 1, QByteArrayView(kPngTail, 7)))
        return pngHeader(bytes);
    // GIF frames are not counted; every GIF is reported as animated.
    if (at(bytes, 0, "GIF8")) return {ChatImageFormat::gif, true};
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "WEBP")) {
        // The VP8X chunk starts at 12 and its data at 20, where the first byte holds the flags;
        // 0x02 is the animation flag. Other WebP files count as still.
        const bool animated = at(bytes, 12, "VP8X") && bytes.size() > 20 && (bytes[20] & 0x02);
        return {ChatImageFormat::webp, animated};
    }
    if (at(bytes, 4, "ftyp") && bytes.size() >= 12) return {isoFormat(bytes), false};
    if (at(bytes, 0, "BM")) return {ChatImageFormat::bmp, false};
    // The length is given explicitly because each signature contains a zero byte, which would end
    // an ordinary string early.
    if (at(bytes, 0, QByteArrayView("II*\0", 4)) || at(bytes, 0, QByteArrayView("MM\0*", 4))) return {ChatImageFormat::tiff, false};
    return {ChatImageFormat::unknown, false};
}

// Contains no co_await, so the file is read on the calling thread before the task is returned; an
// exception surfaces when the task is awaited.
QCoro::Task<ChatImageHeader> readChatImageHeader(QString file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw StateError("Cannot open " + file.toStdString() + ": " + in.errorString().toStdString());
    const QByteArray head = in.read(kHeaderBytes);
    // Taken before close(), which may reset the error.
    const bool failed = in.error() != QFileDevice::NoError;
    in.close();
    if (failed) throw StateError("Cannot read " + file.toStdString());
    co_return parseChatImageHeader(head);
}

// HEIF and AVIF are converted even when the original is asked for. JPEG, PNG, WebP and BMP are
// compressed unless they are animated or wanted as original.
ChatImageWork chatImageWork(const ChatImageHeader& header, bool original)
{
    switch (header.format) {
    case ChatImageFormat::heif:
    case ChatImageFormat::avif: return ChatImageWork::convert;
    case ChatImageFormat::gif:
    case ChatImageFormat::tiff:
    case ChatImageFormat::unknown: return ChatImageWork::keep;
    default: return original || header.animated ? ChatImageWork::keep : ChatImageWork::compress;
    }
}

QString chatImageStem()
{
    // Process-wide: the stems name files in folders every program of the process may share.
    static std::uint64_t counter = 0;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const std::uint32_t random = QRandomGenerator::system()->generate();
    // The counter keeps two stems apart even when the clock gives the same microsecond twice, as
    // for the working and final names in chatImageWithoutLocation.
    return QStringLiteral("%1-%2-%3").arg(micros).arg(counter++).arg(random);
}

QCoro::Task<std::optional<ChatImageResult>> NativeChatImageEncoder::encode(int maxSide, int quality, QString source,
                                                                           QString target) const
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("path"), source);
    arguments.insert(QStringLiteral("target"), target);
    arguments.insert(QStringLiteral("maxSide"), maxSide);
    arguments.insert(QStringLiteral("quality"), quality);
    // A local share keeps the channel alive until the reply, even if this encoder object is
    // destroyed while the coroutine waits.
    const std::shared_ptr<NotificationsChannel> channel = channel_;
    QVariant reply;
    try {
        auto call = channel->invoke(QStringLiteral("prepareChatImage"), QVariant(arguments));
        reply = co_await std::move(call);
    } catch (const MissingPluginError&) {
        co_return std::nullopt;
    }
    if (reply.isNull()) co_return std::nullopt;
    std::optional<ChatImageResult> accepted = acceptedReply(reply, target);
    // Thrown rather than returned as none, so that encodeChatImage takes its cleanup path and
    // removes whatever was written to the target.
    if (!accepted) throw FormatError("Prepared picture is invalid");
    co_return accepted;
}

// Tries the encoder first and the location-only copy second. A source that cannot be read ends
// with none at once, without trying either.
QCoro::Task<std::optional<ChatImageResult>> prepareChatImageFile(WorkerPools& workers, QString source, QString directory, bool original,
                                                                 NativeChatImageEncoder encoder)
{
    ChatImageHeader header;
    qint64 length = 0;
    try {
        auto reading = readChatImageHeader(source);
        header = co_await std::move(reading);
        const QFileInfo info(source);
        if (!info.isFile()) throw StateError("The picture is gone");
        length = info.size();
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    auto encoding = encodeChatImage(source, directory, header, length, original, encoder);
    std::optional<ChatImageResult> encoded = co_await std::move(encoding);
    if (encoded) co_return encoded;
    auto cleaning = chatImageWithoutLocation(workers, source, directory);
    co_return co_await std::move(cleaning);
}

QCoro::Task<std::optional<ChatImageResult>> chatImageWithoutLocation(WorkerPools& workers, QString source, QString directory)
{
    // Stays empty until a working name is chosen, so a failure before that removes nothing.
    QString working;
    try {
        auto reading = readChatImageHeader(source);
        const ChatImageHeader header = co_await std::move(reading);
        const std::optional<QString> mime = fallbackMime(header.format);
        if (!mime || QFileInfo(source).size() > maxChatImageCleanedBytes) co_return std::nullopt;
        working = QDir(directory).filePath(chatImageStem() + QStringLiteral(".cleaned"));
        // The job owns copies of both paths because it runs on another thread while this coroutine
        // is suspended.
        auto job = [source, working] { return writeChatImageWithoutLocation(source, working); };
        auto cleaning = runMediaWorker(workers, std::move(job), {}, QStringLiteral("chat-image-location"));
        const bool written = co_await std::move(cleaning);
        if (!written) {
            removeQuietly(working);
            co_return std::nullopt;
        }
        const QString named = QDir(directory).filePath(chatImageStem() + u'.' + pictureExtensionOfMime(*mime));
        if (!QFile::rename(working, named)) throw StateError("Cannot name the cleaned picture");
        // The four sizes stay zero, so aspectRatio() gives none and scaled() false for this
        // result.
        co_return ChatImageResult{named, *mime};
    } catch (const std::exception&) {
        // Cleaned up below: the picture goes as picked.
    }
    removeQuietly(working);
    co_return std::nullopt;
}

} // namespace kavo::media
