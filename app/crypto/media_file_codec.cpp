// Streaming encryption and decryption of media files: blocks of whole chunks, two blocks in flight.
#include "crypto/media_file_codec.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/media_file_codec_stage.h"
#include "crypto/media_file_writeback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace kavo::crypto {
namespace {

constexpr qint64 kRecordOverhead = mediaLengthFieldBytes + gcmTagBytes;
// Chunks read, sealed or opened, and written per block: large reads and writes, yet small enough that
// the disk starts on the first block while the stages are still busy with the next.
constexpr qint64 kBlockChunks = 2;
// Blocks the sealing stage of a machine with two cores may run behind the thread that reads and writes: a
// stage that did not get its core for a while catches up without holding that thread.
constexpr std::size_t kSealedBlocks = 4;
// Blocks the opening stage may run behind the thread that reads and hashes, each with a buffer of its own.
constexpr std::size_t kOpenedBlocks = 2;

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

// Writes a block and hands it to the disk at once, so that the sync of the final commit finds little left
// to do.
void writeBlock(QSaveFile& target, MediaFileWriteback& writeback, const char* data, qint64 size)
{
    writeAll(target, data, size);
    if (target.flush()) writeback.written(size);
}

void commit(QSaveFile& target)
{
    if (!target.commit()) fileFailure("Cannot complete", target.fileName(), target);
}

// Up to count bytes into out; fewer only at the end of the file.
qint64 readUpTo(QFile& file, char* out, qint64 count)
{
    qint64 filled = 0;
    while (filled < count) {
        const qint64 got = file.read(out + filled, count - filled);
        if (got < 0) fileFailure("Cannot read", file.fileName(), file);
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

void putBigEndian32(char* out, std::uint32_t value)
{
    out[0] = static_cast<char>(value >> 24);
    out[1] = static_cast<char>(value >> 16);
    out[2] = static_cast<char>(value >> 8);
    out[3] = static_cast<char>(value);
}

std::uint32_t bigEndian32(const char* bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

QByteArrayView magicBytes()
{
    return QByteArrayView(mediaFileMagic.data(), static_cast<qsizetype>(mediaFileMagic.size()));
}

// Plaintext in blocks of whole chunks, with the location plan applied; every chunk but the last is full.
class ChunkSource final {
public:
    // buffers: how many blocks read from the source stay valid at once.
    ChunkSource(QFile& source, std::optional<MediaLocationPlan> plan, std::size_t buffers = 1)
        : source_(source), plan_(std::move(plan)), blocks_(buffers)
    {
    }

    // The next block of at most kBlockChunks chunks; empty at the end. Valid until buffers more calls.
    QByteArrayView next()
    {
        QByteArray& block = blocks_[turn_];
        turn_ = (turn_ + 1) % blocks_.size();
        return nextInto(block);
    }

private:
    QByteArrayView nextInto(QByteArray& block)
    {
        if (plan_ && plan_->bytes) {
            const QByteArray& cleaned = *plan_->bytes;
            const qint64 count = std::min<qint64>(kBlockChunks * mediaChunkSize, cleaned.size() - offset_);
            const QByteArrayView view(cleaned.constData() + offset_, count);
            offset_ += count;
            return view;
        }
        if (plan_ && plan_->pieces) return nextOfPieces(*plan_->pieces, block);
        qint64 want = kBlockChunks * mediaChunkSize;
        MediaLocationEdits* edits = plan_ && plan_->edits ? &*plan_->edits : nullptr;
        if (edits && edits->newLength()) want = std::clamp<qint64>(*edits->newLength() - offset_, 0, want);
        block.resize(want);
        block.resize(readUpTo(source_, block.data(), want));
        if (edits) edits->applyTo(block, offset_);
        offset_ += block.size();
        return block;
    }

    // Fills the block from the pieces in order, reading their ranges of the source where they lie.
    QByteArrayView nextOfPieces(const std::vector<MediaPiece>& pieces, QByteArray& block)
    {
        const qint64 capacity = kBlockChunks * mediaChunkSize;
        block.resize(capacity);
        qint64 filled = 0;
        while (filled < capacity && piece_ < pieces.size()) {
            const MediaPiece& piece = pieces[piece_];
            const qint64 count = std::min(capacity - filled, piece.length - pieceDone_);
            if (piece.bytes) {
                std::memcpy(block.data() + filled, piece.bytes->constData() + pieceDone_, static_cast<std::size_t>(count));
            } else {
                if (!source_.seek(piece.from + pieceDone_)
                    || readUpTo(source_, block.data() + filled, count) != count)
                    throw StateError("Media source changed");
            }
            filled += count;
            pieceDone_ += count;
            if (pieceDone_ == piece.length) {
                ++piece_;
                pieceDone_ = 0;
            }
        }
        block.resize(filled);
        return block;
    }

    QFile& source_;
    std::optional<MediaLocationPlan> plan_;
    std::vector<QByteArray> blocks_;
    std::size_t turn_ = 0;
    qint64 offset_ = 0;
    std::size_t piece_ = 0;
    qint64 pieceDone_ = 0;
};

// The nonce of each chunk in turn, built in place.
class ChunkNonces final {
public:
    explicit ChunkNonces(const QByteArray& noncePrefix) : nonce_(mediaChunkNonce(noncePrefix, 0)) {}

    const QByteArray& at(std::uint64_t index)
    {
        if (index > mediaMaxChunkIndex) throw FormatError("Media has too many chunks");
        putBigEndian32(nonce_.data() + mediaNoncePrefixBytes, static_cast<std::uint32_t>(index));
        return nonce_;
    }

private:
    QByteArray nonce_;
};

// Reads the encrypted file front to back and feeds every byte it reads to the file's hash.
class HashingReader final {
public:
    HashingReader(QFile& file, Sha256& hash) : file_(file), hash_(hash) {}

    void readExact(char* out, qint64 count)
    {
        const qint64 got = readUpTo(file_, out, count);
        hash_.update(QByteArrayView(out, got));
        if (got != count) throw FormatError("Truncated encrypted media");
    }

    // Hashes whatever is left, up to the end of the file.
    void hashRest()
    {
        // No more buffer than there is left to read: a small file's last bytes take no half-megabyte block.
        const qint64 left = file_.size() - file_.pos();
        if (left <= 0) return;
        QByteArray buffer(std::min(kBlockChunks * mediaChunkSize, left), Qt::Uninitialized);
        for (qint64 got = readUpTo(file_, buffer.data(), buffer.size()); got > 0;
             got = readUpTo(file_, buffer.data(), buffer.size()))
            hash_.update(QByteArrayView(buffer.constData(), got));
    }

private:
    QFile& file_;
    Sha256& hash_;
};

// The "media-stage" pool has two threads even on one core, so the machine's own count tells that case.
bool oneCore() { return QThread::idealThreadCount() <= 1; }

qint64 chunksIn(qint64 plaintextBytes) { return (plaintextBytes + mediaChunkSize - 1) / mediaChunkSize; }

// A block's records: its length field, ciphertext and tag for each chunk.
qint64 recordsSizeOf(qint64 plaintextBytes) { return plaintextBytes + chunksIn(plaintextBytes) * kRecordOverhead; }

// One thread's cipher for the chunks of a file.
struct ChunkSealer {
    ChunkSealer(const QByteArray& key, const QByteArray& noncePrefix) : cipher(key), nonces(noncePrefix) {}

    // The chunks of block as records into out, numbered from first on.
    void seal(QByteArrayView block, std::uint64_t first, char* out)
    {
        qint64 filled = 0;
        std::uint64_t index = first;
        for (qint64 offset = 0; offset < block.size(); offset += mediaChunkSize, ++index) {
            const QByteArrayView chunk = block.sliced(offset, std::min<qint64>(mediaChunkSize, block.size() - offset));
            putBigEndian32(out + filled, static_cast<std::uint32_t>(chunk.size()));
            cipher.sealInto(nonces.at(index), chunk, reinterpret_cast<unsigned char*>(out + filled + mediaLengthFieldBytes));
            filled += chunk.size() + kRecordOverhead;
        }
    }

    AesGcm cipher;
    ChunkNonces nonces;
};

// Seals a source's blocks into records, hashes them and writes them after the magic. Sealing and hashing
// together cost about as much as reading and writing (hashing the most of the four, about twice sealing):
// how the work is split over threads depends on the cores there are to run them.
class FileSealer final {
public:
    FileSealer(const QByteArray& key, const QByteArray& noncePrefix, Sha256& hash, QSaveFile& target,
               MediaFileWriteback& writeback)
        : own_(key, noncePrefix), stage_(key, noncePrefix), hash_(hash), target_(target), writeback_(writeback)
    {
    }

    // Three cores or more: this thread reads and seals block n while one stage hashes and another writes
    // block n - 1 from the other buffer, three threads of about the same work each.
    void sealOnThreeThreads(QThreadPool& stages, ChunkSource& chunks)
    {
        std::array<QByteArray, 2> records;
        MediaCodecStage hashing(stages);
        MediaCodecStage writing(stages);
        std::size_t current = 0;
        for (QByteArrayView block = chunks.next(); !block.isEmpty(); block = chunks.next(), current ^= 1) {
            char* out = prepare(records[current], block);
            const qint64 filled = recordsSizeOf(block.size());
            own_.seal(block, index_, out);
            index_ += static_cast<std::uint64_t>(chunksIn(block.size()));
            hashing.start([this, out, filled] { hash_.update(QByteArrayView(out, filled)); });
            writing.start([this, out, filled] { writeBlock(target_, writeback_, out, filled); });
        }
        hashing.finish();
        writing.finish();
    }

    // Two cores: this thread reads and writes while one stage seals and hashes, two threads of
    // about the same work, where three would share two cores and the longest of them, the hash, would wait
    // for its turns. The stage may lag up to behind blocks (chunks must keep one more valid); while it is
    // that far behind, this thread seals the next block itself and leaves the stage only its hash.
    // One core: behind is none, and every step of a block runs on this thread, the block still in the cache
    // from one to the next; helper threads would only take their turns on the same core.
    void sealBehind(QThreadPool& stages, ChunkSource& chunks, std::size_t behind)
    {
        std::vector<QByteArray> records(behind + 1);
        std::uint64_t blocks = 0;
        std::uint64_t written = 0;
        auto writeUpTo = [&](std::uint64_t end) {
            for (; written < end; ++written) {
                const QByteArray& block = records[written % records.size()];
                writeBlock(target_, writeback_, block.constData(), block.size());
            }
        };
        MediaCodecStage sealing(stages, static_cast<int>(behind));
        for (QByteArrayView block = chunks.next(); !block.isEmpty(); block = chunks.next()) {
            char* out = prepare(records[blocks % records.size()], block);
            const std::uint64_t first = index_;
            index_ += static_cast<std::uint64_t>(chunksIn(block.size()));
            const qint64 filled = recordsSizeOf(block.size());
            if (sealing.isFull()) {
                own_.seal(block, first, out);
                sealing.start([this, out, filled] { hash_.update(QByteArrayView(out, filled)); });
            } else {
                sealing.start([this, block, first, out, filled] {
                    stage_.seal(block, first, out);
                    hash_.update(QByteArrayView(out, filled));
                });
            }
            ++blocks;
            // Once the start returned, at most behind blocks are still being sealed.
            if (blocks > behind) writeUpTo(blocks - behind);
        }
        sealing.finish();
        writeUpTo(blocks);
    }

    [[nodiscard]] qint64 plaintextSize() const { return plaintextSize_; }
    [[nodiscard]] qint64 recordsSize() const { return recordsSize_; }

private:
    // Sizes the buffer to the block's records and counts the block in.
    char* prepare(QByteArray& records, QByteArrayView block)
    {
        records.resize(recordsSizeOf(block.size()));
        plaintextSize_ += block.size();
        recordsSize_ += records.size();
        return records.data();
    }

    ChunkSealer own_;   // this thread's
    ChunkSealer stage_; // the stage's
    Sha256& hash_;
    QSaveFile& target_;
    MediaFileWriteback& writeback_;
    std::uint64_t index_ = 0;
    qint64 plaintextSize_ = 0;
    qint64 recordsSize_ = 0;
};

// What decryption opens on the stage thread: the cipher, the target and one block of plaintext.
struct ChunkOpener {
    // blockBytes: the most plaintext one block of records holds.
    ChunkOpener(const QByteArray& key, const QByteArray& noncePrefix, QSaveFile& out, MediaFileWriteback& back, qint64 blockBytes)
        : cipher(key), nonces(noncePrefix), target(out), writeback(back), plaintext(blockBytes, Qt::Uninitialized)
    {
    }

    AesGcm cipher;
    ChunkNonces nonces;
    QSaveFile& target;
    MediaFileWriteback& writeback;
    QByteArray plaintext;

    // records holds whole records, already checked for their lengths. Nothing of the block reaches the
    // target before every tag in it has checked out.
    void open(const char* records, qint64 size, std::uint64_t firstIndex)
    {
        qint64 written = 0;
        std::uint64_t index = firstIndex;
        for (qint64 at = 0; at < size; ++index) {
            const qint64 length = bigEndian32(records + at);
            const char* ciphertext = records + at + mediaLengthFieldBytes;
            cipher.openInto(nonces.at(index), QByteArrayView(ciphertext, length),
                            QByteArrayView(ciphertext + length, gcmTagBytes),
                            reinterpret_cast<unsigned char*>(plaintext.data() + written));
            written += length;
            at += length + kRecordOverhead;
        }
        writeBlock(target, writeback, plaintext.constData(), written);
    }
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

EncryptedFileDraft encryptMediaFileNow(QThreadPool& stages, const QString& kind, const QString& sourcePath,
                                       const QString& targetPath, const MediaLocationPlanner& planner,
                                       const RandomSource& random)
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
    MediaFileWriteback writeback(target, stages);
    Sha256 hash;
    writeAll(target, mediaFileMagic.data(), static_cast<qint64>(mediaFileMagic.size()));
    hash.update(magicBytes());

    std::optional<MediaLocationPlan> plan;
    if (picture && planner) {
        plan = planner(source);
        if (!source.seek(0)) fileFailure("Cannot rewind", sourcePath, source);
    }
    FileSealer sealer(key, noncePrefix, hash, target, writeback);
    const bool alone = oneCore();
    if (!alone && stages.maxThreadCount() > 2) {
        ChunkSource chunks(source, std::move(plan));
        sealer.sealOnThreeThreads(stages, chunks);
    } else {
        const std::size_t behind = alone ? 0 : kSealedBlocks;
        ChunkSource chunks(source, std::move(plan), behind + 1);
        sealer.sealBehind(stages, chunks, behind);
    }
    writeback.finish();
    source.close();
    if (sealer.plaintextSize() == 0) {
        target.cancelWriting();
        throw FormatError("Media file is empty");
    }
    commit(target);

    EncryptedFileDraft draft;
    draft.facts.key = toBase64(key);
    draft.facts.noncePrefix = toBase64(noncePrefix);
    draft.facts.chunkSize = mediaChunkSize;
    draft.facts.plaintextSize = sealer.plaintextSize();
    draft.facts.encryptedSize = static_cast<qint64>(mediaFileMagic.size()) + sealer.recordsSize();
    draft.facts.encryptedSha256 = toHex(hash.finish());
    draft.encryptedPath = targetPath;
    return draft;
}

// One pass: while this thread reads and hashes block n + 1, a stage opens block n into a temporary file
// beside the target. A failure is held back until the whole file has been hashed, so a file that
// differs from its manifest still reports the hash mismatch first, and only a complete file whose hash
// checks out is renamed into place.
void decryptMediaFileNow(QThreadPool& stages, const EncryptedFileFacts& facts, const QString& encryptedPath,
                         const QString& targetPath)
{
    QFile encrypted(encryptedPath);
    openForReading(encrypted);
    const qint64 size = encrypted.size();
    if (size != facts.encryptedSize) throw FormatError("Encrypted media size mismatch");
    Sha256 hash;
    HashingReader reader(encrypted, hash);
    std::exception_ptr failure; // the first failure met here, in file order after any failure of the stage

    QSaveFile target(targetPath);
    MediaFileWriteback writeback(target, stages);
    std::optional<ChunkOpener> opener;
    try {
        const QByteArray key = fromBase64(facts.key);
        const QByteArray noncePrefix = fromBase64(facts.noncePrefix);
        if (key.size() != mediaKeyBytes || noncePrefix.size() != mediaNoncePrefixBytes)
            throw FormatError("Invalid media key material");
        openTarget(target);
        // The records of a file smaller than a block fill no more than the file.
        opener.emplace(key, noncePrefix, target, writeback, std::min(kBlockChunks * mediaChunkSize, size));
    } catch (const KavoError&) {
        failure = std::current_exception();
    }

    const qint64 fullRecord = mediaChunkSize + kRecordOverhead;
    std::array<QByteArray, kOpenedBlocks + 1> blocks;
    for (QByteArray& block : blocks) block = QByteArray(std::min(kBlockChunks * fullRecord, size), Qt::Uninitialized);
    // The reader hashes each record as it reads it, while the stage opens and writes the block before:
    // opening and writing cost more than hashing, so two threads keep two cores busy, where a third for the
    // hash would take its share of them from the stage; up to kOpenedBlocks blocks queued for it let either
    // thread lose its core for a while without holding the other. One core opens each block on this thread.
    MediaCodecStage opening(stages, oneCore() ? 0 : static_cast<int>(kOpenedBlocks));
    std::size_t current = 0;
    qint64 filled = 0;
    std::uint64_t index = 0;
    std::uint64_t blockIndex = 0;
    qint64 total = 0;
    auto handOff = [&] {
        if (filled == 0) return;
        const char* records = blocks[current].constData();
        const qint64 count = filled;
        const std::uint64_t first = blockIndex;
        current = (current + 1) % blocks.size();
        filled = 0;
        blockIndex = index;
        // Rethrows an earlier block's failure; the state above is already that of the next block.
        opening.start([&opener, records, count, first] { opener->open(records, count, first); });
    };
    if (!failure) {
        try {
            char magic[sizeof mediaFileMagic];
            reader.readExact(magic, static_cast<qint64>(sizeof magic));
            if (!bytesEqual(QByteArrayView(magic, static_cast<qsizetype>(sizeof magic)), magicBytes()))
                throw FormatError("Invalid encrypted media header");
            qint64 position = static_cast<qint64>(sizeof magic);
            while (position < size) {
                char* record = blocks[current].data() + filled;
                reader.readExact(record, mediaLengthFieldBytes);
                position += mediaLengthFieldBytes;
                const qint64 length = bigEndian32(record);
                if (length == 0 || length > facts.chunkSize || length > mediaChunkSize
                    || length + gcmTagBytes > size - position)
                    throw FormatError("Invalid encrypted media chunk");
                reader.readExact(record + mediaLengthFieldBytes, length + gcmTagBytes);
                position += length + gcmTagBytes;
                if (index > mediaMaxChunkIndex) throw FormatError("Media has too many chunks");
                ++index;
                filled += length + kRecordOverhead;
                total += length;
                // The next record is at most a full one and at most what is left of the file.
                if (filled + std::min(fullRecord, size - position) > blocks[current].size()) handOff();
            }
        } catch (const KavoError&) {
            failure = std::current_exception();
        }
        // Whole records before a failure are still opened: a bad chunk earlier in the file is the one to report.
        try {
            handOff();
        } catch (const KavoError&) {
            failure = std::current_exception();
        }
    }
    // The stage only ever fails with the opener's errors.
    reader.hashRest();
    std::exception_ptr opened;
    try {
        opening.finish();
    } catch (const KavoError&) {
        opened = std::current_exception();
    }
    writeback.finish();
    if (toHex(hash.finish()).compare(facts.encryptedSha256, Qt::CaseInsensitive) != 0)
        throw FormatError("Encrypted media hash mismatch");
    if (opened) std::rethrow_exception(opened);
    if (failure) std::rethrow_exception(failure);
    // The writer refuses an empty source, so a file without a chunk is not one it made.
    if (total == 0) throw FormatError("Media file is empty");
    if (total != facts.plaintextSize) throw FormatError("Decrypted media size mismatch");
    commit(target);
}

QString sha256FileNow(const QString& path)
{
    QFile file(path);
    openForReading(file);
    Sha256 hash;
    HashingReader(file, hash).hashRest();
    return toHex(hash.finish());
}

} // namespace kavo::crypto
