// Streaming encryption and decryption of media files: one chunk and its record in memory at a time.
#include "crypto/media_file_codec.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <string>

namespace kavo::crypto {
namespace {

constexpr qint64 kRecordOverhead = mediaLengthFieldBytes + gcmTagBytes;

[[noreturn]] void fileFailure(const char* what, const QString& path, const QFileDevice& file)
{
    throw StateError(std::string(what) + " " + path.toStdString() + ": " + file.errorString().toStdString());
}

void openForReading(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly)) fileFailure("Cannot open", file.fileName(), file);
}

// The target is written to a temporary file beside it and renamed into place only when complete.
void openTarget(QSaveFile& target)
{
    const QString folder = QFileInfo(target.fileName()).absolutePath();
    if (!QDir().mkpath(folder)) throw StateError("Cannot create the folder " + folder.toStdString());
    if (!target.open(QIODevice::WriteOnly)) fileFailure("Cannot create", target.fileName(), target);
}

void writeAll(QSaveFile& target, const char* data, qint64 size)
{
    if (target.write(data, size) != size) fileFailure("Cannot write", target.fileName(), target);
}

void commit(QSaveFile& target)
{
    if (!target.commit()) fileFailure("Cannot complete", target.fileName(), target);
}

// Up to count bytes; fewer only at the end of the file.
QByteArray readUpTo(QFile& file, qint64 count)
{
    QByteArray out(count, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < count) {
        const qint64 got = file.read(out.data() + filled, count - filled);
        if (got < 0) fileFailure("Cannot read", file.fileName(), file);
        if (got == 0) break;
        filled += got;
    }
    out.truncate(filled);
    return out;
}

// Exactly count bytes into out, or "Truncated encrypted media".
void readExact(QFile& file, qint64 count, QByteArray& out)
{
    out.resize(count);
    qint64 filled = 0;
    while (filled < count) {
        const qint64 got = file.read(out.data() + filled, count - filled);
        if (got < 0) fileFailure("Cannot read", file.fileName(), file);
        if (got == 0) throw FormatError("Truncated encrypted media");
        filled += got;
    }
}

void putBigEndian32(char* out, std::uint32_t value)
{
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
}

std::uint32_t bigEndian32(const QByteArray& bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

QByteArrayView magicBytes()
{
    return QByteArrayView(mediaFileMagic.data(), static_cast<qsizetype>(mediaFileMagic.size()));
}

// Plaintext chunks of the source, with the location plan applied.
class ChunkSource final {
public:
    ChunkSource(QFile& source, std::optional<MediaLocationPlan> plan) : source_(source), plan_(std::move(plan)) {}

    // The next chunk of at most one chunk size; empty at the end.
    QByteArray next()
    {
        QByteArray chunk;
        if (plan_ && plan_->cleanedBytes) {
            const QByteArray& cleaned = *plan_->cleanedBytes;
            chunk = cleaned.mid(offset_, std::min<qint64>(mediaChunkSize, cleaned.size() - offset_));
        } else {
            qint64 want = mediaChunkSize;
            MediaLocationEdits* edits = plan_ && plan_->edits ? &*plan_->edits : nullptr;
            if (edits && edits->endOffset()) want = std::clamp<qint64>(*edits->endOffset() - offset_, 0, want);
            chunk = readUpTo(source_, want);
            if (edits) edits->applyTo(chunk, offset_);
        }
        offset_ += chunk.size();
        return chunk;
    }

private:
    QFile& source_;
    std::optional<MediaLocationPlan> plan_;
    qint64 offset_ = 0;
};

} // namespace

QByteArray mediaChunkNonce(const QByteArray& noncePrefix, std::uint32_t index)
{
    if (noncePrefix.size() != mediaNoncePrefixBytes) throw FormatError("Invalid media key material");
    QByteArray nonce = noncePrefix;
    nonce.resize(gcmNonceBytes);
    putBigEndian32(nonce.data() + mediaNoncePrefixBytes, index);
    return nonce;
}

EncryptedFileDraft encryptMediaFileNow(const QString& kind, const QString& sourcePath, const QString& targetPath,
                                       const MediaLocationPlanner& planner, const RandomSource& random)
{
    const bool picture = kind == QLatin1String("image") || kind == QLatin1String("video");
    if (!picture && kind != QLatin1String("file"))
        throw ArgumentError("kind: media must be an image, a video or a file, not " + kind.toStdString());
    const QByteArray key = drawRandom(random, mediaKeyBytes);
    const QByteArray noncePrefix = drawRandom(random, mediaNoncePrefixBytes);

    QFile source(sourcePath);
    openForReading(source);
    QSaveFile target(targetPath);
    openTarget(target);
    Sha256 hash;
    writeAll(target, mediaFileMagic.data(), static_cast<qint64>(mediaFileMagic.size()));
    hash.update(magicBytes());

    std::optional<MediaLocationPlan> plan;
    if (picture && planner) {
        plan = planner(source);
        if (!source.seek(0)) fileFailure("Cannot rewind", sourcePath, source);
    }
    ChunkSource chunks(source, std::move(plan));
    AesGcm cipher(key);
    QByteArray record(mediaChunkSize + kRecordOverhead, Qt::Uninitialized);
    std::uint64_t index = 0;
    qint64 plaintextSize = 0;
    qint64 encryptedSize = static_cast<qint64>(mediaFileMagic.size());
    for (QByteArray chunk = chunks.next(); !chunk.isEmpty(); chunk = chunks.next(), ++index) {
        if (index > mediaMaxChunkIndex) throw FormatError("Media has too many chunks");
        const QByteArray nonce = mediaChunkNonce(noncePrefix, static_cast<std::uint32_t>(index));
        putBigEndian32(record.data(), static_cast<std::uint32_t>(chunk.size()));
        cipher.sealInto(nonce, chunk, reinterpret_cast<unsigned char*>(record.data() + mediaLengthFieldBytes));
        const qint64 recordSize = chunk.size() + kRecordOverhead;
        writeAll(target, record.constData(), recordSize);
        hash.update(QByteArrayView(record.constData(), recordSize));
        plaintextSize += chunk.size();
        encryptedSize += recordSize;
    }
    source.close();
    if (plaintextSize == 0) {
        target.cancelWriting();
        throw FormatError("Media file is empty");
    }
    commit(target);

    EncryptedFileDraft draft;
    draft.facts.key = toBase64(key);
    draft.facts.noncePrefix = toBase64(noncePrefix);
    draft.facts.chunkSize = mediaChunkSize;
    draft.facts.plaintextSize = plaintextSize;
    draft.facts.encryptedSize = encryptedSize;
    draft.facts.encryptedSha256 = toHex(hash.finish());
    draft.encryptedPath = targetPath;
    return draft;
}

void decryptMediaFileNow(const EncryptedFileFacts& facts, const QString& encryptedPath, const QString& targetPath)
{
    QFile encrypted(encryptedPath);
    openForReading(encrypted);
    const qint64 size = encrypted.size();
    if (size != facts.encryptedSize) throw FormatError("Encrypted media size mismatch");
    if (sha256FileNow(encryptedPath).compare(facts.encryptedSha256, Qt::CaseInsensitive) != 0)
        throw FormatError("Encrypted media hash mismatch");
    const QByteArray key = fromBase64(facts.key);
    const QByteArray noncePrefix = fromBase64(facts.noncePrefix);
    if (key.size() != mediaKeyBytes || noncePrefix.size() != mediaNoncePrefixBytes)
        throw FormatError("Invalid media key material");

    QSaveFile target(targetPath);
    openTarget(target);
    QByteArray field;
    readExact(encrypted, static_cast<qint64>(mediaFileMagic.size()), field);
    if (!bytesEqual(field, magicBytes())) throw FormatError("Invalid encrypted media header");

    AesGcm cipher(key);
    QByteArray ciphertext;
    QByteArray tag;
    QByteArray plaintext(mediaChunkSize, Qt::Uninitialized);
    qint64 position = static_cast<qint64>(mediaFileMagic.size());
    qint64 total = 0;
    std::uint64_t index = 0;
    for (; position < size; ++index) {
        readExact(encrypted, mediaLengthFieldBytes, field);
        position += mediaLengthFieldBytes;
        const qint64 length = bigEndian32(field);
        if (length == 0 || length > facts.chunkSize || length > mediaChunkSize || length + gcmTagBytes > size - position)
            throw FormatError("Invalid encrypted media chunk");
        readExact(encrypted, length, ciphertext);
        readExact(encrypted, gcmTagBytes, tag);
        position += length + gcmTagBytes;
        if (index > mediaMaxChunkIndex) throw FormatError("Media has too many chunks");
        const QByteArray nonce = mediaChunkNonce(noncePrefix, static_cast<std::uint32_t>(index));
        // Nothing of the chunk reaches the target before its tag has checked out.
        cipher.openInto(nonce, ciphertext, tag, reinterpret_cast<unsigned char*>(plaintext.data()));
        writeAll(target, plaintext.constData(), length);
        total += length;
    }
    if (total != facts.plaintextSize) throw FormatError("Decrypted media size mismatch");
    commit(target);
}

QString sha256FileNow(const QString& path)
{
    QFile file(path);
    openForReading(file);
    Sha256 hash;
    for (QByteArray block = readUpTo(file, mediaChunkSize); !block.isEmpty(); block = readUpTo(file, mediaChunkSize))
        hash.update(block);
    return toHex(hash.finish());
}

} // namespace kavo::crypto
