// The plan: small still images cleaned in memory, everything else scanned into same-length edits; and the
// two writers of a plan, in place and into a copy, both in pieces of at most 1 MiB.
#include "media/media_location.h"

#include "base/errors.h"
#include "base/resource_work.h"
#include "media/avi_location.h"
#include "media/chat_image_location.h"
#include "media/chat_image_location_scan.h"
#include "media/image_bytes.h"
#include "media/iso_location.h"
#include "media/location_markers.h"
#include "media/matroska_location.h"
#include "media/media_location_source.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace kavo::media {
namespace {

constexpr qint64 kPlanPieceBytes = 1 << 20;

// Throws StateError with the action, the file name and the file's own error text. Being noreturn,
// it can end a failed check as a plain statement.
[[noreturn]] void fileFailure(const char* what, const QFileDevice& file)
{
    throw StateError(std::string(what) + " " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
}

// RIFF also opens AVI files, so the form type at bytes 8 to 11 decides. The size test must come
// before sliced, which requires the range to exist.
bool webpHead(const QByteArray& head)
{
    return head.startsWith("RIFF") && head.size() >= 12 && QByteArrayView(head).sliced(8, 4) == QByteArrayView("WEBP");
}

bool tiffHead(const QByteArray& head)
{
    return head.startsWith(markers::tiffLittleEndian) || head.startsWith(markers::tiffBigEndian);
}

// GIF and TIFF are left out on purpose of this test's caller: whatever their size, they go through
// the edit scan.
bool cleanedInMemory(const QByteArray& head)
{
    return head.startsWith(markers::jpegStart) || head.startsWith(markers::pngSignature) || webpHead(head);
}

// Loops because one read may return less than asked. The result is shorter than count only when
// the file ends first, so callers can take an empty result as the end of the file.
QByteArray readAt(QFile& file, qint64 offset, qint64 count)
{
    if (!file.seek(offset)) fileFailure("Cannot read", file);
    QByteArray out(count, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < count) {
        const qint64 got = file.read(out.data() + filled, count - filled);
        if (got < 0) fileFailure("Cannot read", file);
        if (got == 0) break;
        filled += got;
    }
    // Cuts off the uninitialized rest of the buffer, which holds no file data.
    out.resize(filled);
    return out;
}

void writeAt(QFile& file, qint64 offset, const QByteArray& bytes)
{
    if (!file.seek(offset) || file.write(bytes) != bytes.size()) fileFailure("Cannot write", file);
}

// Writes the pieces one after another into target from offset 0, reading source ranges in pieces of at
// most 1 MiB; the total written. Target may be the source itself: each piece lies at or after where it
// is written, so every range is read before it is overwritten.
qint64 writePieces(QFile& source, const std::vector<crypto::MediaPiece>& pieces, QFile& target)
{
    qint64 written = 0;
    for (const crypto::MediaPiece& piece : pieces) {
        if (piece.bytes) {
            writeAt(target, written, *piece.bytes);
            // Advances by the piece's length, which must therefore equal the size of its literal
            // bytes, or the next piece lands in the wrong place. For example, source bytes 0 to
            // 99, then 10 literal bytes, then 50 source bytes from 150 land at 0, 100 and 110, for
            // a total of 160.
            written += piece.length;
            continue;
        }
        for (qint64 done = 0; done < piece.length;) {
            const QByteArray bytes = readAt(source, piece.from + done, std::min(kPlanPieceBytes, piece.length - done));
            // An empty read would leave done unchanged and the loop would never end, so a source
            // that has become shorter than its plan is an error.
            if (bytes.isEmpty()) throw StateError("Media source changed: " + source.fileName().toStdString());
            writeAt(target, written, bytes);
            written += bytes.size();
            done += bytes.size();
        }
    }
    return written;
}

// A file whose reads within the length measured at the start must come back whole: a short one means the
// file changed while it was planned.
class UnchangedFileSource final : public MediaSource {
public:
    explicit UnchangedFileSource(QFile& file) : file_(file) {}
    [[nodiscard]] qint64 length() const override { return file_.length(); }
    [[nodiscard]] QByteArray read(qint64 offset, qint64 count) override
    {
        QByteArray bytes = file_.read(offset, count);
        // Only the part of the request inside the file has to arrive: with a length of 100, a read
        // of 8 bytes at 96 must give 4. Reads starting outside the file, or asking for nothing,
        // pass through unchecked.
        if (offset >= 0 && offset < length() && count > 0 && bytes.size() < std::min(count, length() - offset))
            throw StateError("Media source changed");
        return bytes;
    }

private:
    FileMediaSource file_;
};

// Process-wide: the copies it names may share a folder with every program of the process.
std::atomic<std::uint64_t> copyCounter{0};

} // namespace

std::optional<crypto::MediaLocationPlan> mediaLocationPlan(QFile& file)
{
    const qint64 length = file.size();
    const QByteArray head = readAt(file, 0, 12);
    // Small JPEG, PNG and WebP pictures get a plan of pieces, which are laid end to end and so may
    // change the length. Everything else gets edits that keep each byte at its offset and can at
    // most cut the end.
    if (length <= maxInMemoryStillImage && cleanedInMemory(head)) {
        // Cleaned as in memory, but read in bounded windows: the plan holds the changed pieces only.
        UnchangedFileSource source(file);
        std::optional<std::vector<crypto::MediaPiece>> pieces = chatImageLocationPieces(source);
        if (!pieces) return std::nullopt;
        crypto::MediaLocationPlan plan;
        plan.pieces = std::move(*pieces);
        return plan;
    }
    std::optional<crypto::MediaLocationEdits> edits = mediaFileLocationEdits(file);
    if (!edits) return std::nullopt;
    crypto::MediaLocationPlan plan;
    plan.edits = std::move(*edits);
    return plan;
}

std::optional<crypto::MediaLocationEdits> mediaFileLocationEdits(QFile& file)
{
    FileMediaSource source(file);
    return mediaSourceLocationEdits(source);
}

std::optional<crypto::MediaLocationEdits> mediaSourceLocationEdits(MediaSource& source)
{
    // Twelve bytes cover the longest test, the RIFF form type. A shorter file gives a shorter
    // head, which fails the tests it is too short for.
    const QByteArray head = source.read(0, 12);
    if (head.startsWith(markers::jpegStart)) return jpegLocationEdits(source);
    if (head.startsWith(markers::pngSignature)) return pngLocationEdits(source);
    if (webpHead(head)) return webpLocationEdits(source);
    if (head.startsWith("GIF8")) return gifLocationEdits(source);
    if (tiffHead(head)) return tiffLocationEdits(source);
    if (head.startsWith(markers::ebmlHeader)) return matroskaLocationEdits(source);
    if (head.startsWith("RIFF") && hasPrefixAt(head, 8, "AVI ", head.size())) return aviLocationEdits(source);
    // Anything else goes to the box scanner, which answers none for files that are not ISO-BMFF or QuickTime.
    return isoLocationEdits(source);
}

QByteArray streamedWithEdits(const QByteArray& bytes, crypto::MediaLocationEdits edits, qint64 chunk)
{
    const qint64 limit = std::min<qint64>(bytes.size(), edits.newLength().value_or(bytes.size()));
    QByteArray out;
    out.reserve(limit);
    // A chunk below 1 counts as 1, so the loop always advances. Ten bytes with a new length of 7
    // and a chunk of 3 give pieces of 3, 3 and 1 bytes at 0, 3 and 6. Passing the absolute offset
    // lets an edit that spans several pieces be applied part by part.
    for (qint64 at = 0; at < limit; at += std::max<qint64>(chunk, 1)) {
        QByteArray piece = bytes.mid(at, std::min(std::max<qint64>(chunk, 1), limit - at));
        edits.applyTo(piece, at);
        out += piece;
    }
    return out;
}

bool removeMediaLocationInPlace(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) fileFailure("Cannot open", file);
    // The scan is finished before the first write, since it reads the same file that is about to
    // change.
    std::optional<crypto::MediaLocationPlan> plan = mediaLocationPlan(file);
    if (!plan) return false;
    if (plan->bytes) {
        writeAt(file, 0, *plan->bytes);
        if (!file.resize(plan->bytes->size())) fileFailure("Cannot truncate", file);
    } else if (plan->pieces) {
        // The file is both source and target here. The total returned by writePieces becomes the
        // new size, which drops the old tail left behind the last piece.
        if (!file.resize(writePieces(file, *plan->pieces, file))) fileFailure("Cannot truncate", file);
    } else {
        const qint64 length = file.size();
        const qint64 limit = std::min(length, plan->edits->newLength().value_or(length));
        for (const crypto::MediaEdit& edit : plan->edits->edits()) {
            // An edit reaching past the cut is written only up to it: one covering 90 to 119 with
            // a limit of 100 writes 90 to 99, and one starting at 100 or later writes nothing.
            const qint64 end = std::min(edit.end(), limit);
            for (qint64 at = edit.offset; at < end; at += kPlanPieceBytes) {
                // Nothing needs to be read back first, because the piece lies wholly inside the
                // edit's range.
                QByteArray piece(std::min(kPlanPieceBytes, end - at), '\0');
                edit.applyTo(piece, at);
                writeAt(file, at, piece);
            }
        }
        if (limit < length && !file.resize(limit)) fileFailure("Cannot truncate", file);
    }
    // QFile buffers writes, so a failure such as a full disk may show only here; without this
    // check the call would report success.
    if (!file.flush()) fileFailure("Cannot write", file);
    return true;
}

QCoro::Task<bool> mediaLocationRemovedInPlace(WorkerPools& workers, QString path)
{
    // The job captures its own copy of the path, so it does not refer to the coroutine's
    // parameters while it runs on a worker.
    auto job = [path] { return removeMediaLocationInPlace(path); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("media-location-kept"));
    co_return co_await std::move(task);
}

// Returns false before the target is opened, so a source with nothing to remove creates no file.
// The two paths must name different files, since opening the target empties it.
bool writeMediaWithoutLocation(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) fileFailure("Cannot open", source);
    std::optional<crypto::MediaLocationPlan> plan = mediaLocationPlan(source);
    if (!plan) return false;
    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) fileFailure("Cannot create", target);
    if (plan->bytes) {
        writeAt(target, 0, *plan->bytes);
    } else if (plan->pieces) {
        writePieces(source, *plan->pieces, target);
    } else {
        const qint64 length = source.size();
        const qint64 limit = std::min(length, plan->edits->newLength().value_or(length));
        // Moves on by the bytes actually read, so the offset given to the edits stays in step with
        // the target, which is written in sequence without seeking. A source of 2.5 MiB with no
        // cut goes through as chunks of 1, 1 and 0.5 MiB.
        for (qint64 at = 0; at < limit; ) {
            QByteArray chunk = readAt(source, at, std::min(kPlanPieceBytes, limit - at));
            if (chunk.isEmpty()) throw StateError("Media source changed: " + sourcePath.toStdString());
            plan->edits->applyTo(chunk, at);
            if (target.write(chunk) != chunk.size()) fileFailure("Cannot write", target);
            at += chunk.size();
        }
    }
    if (!target.flush()) fileFailure("Cannot write", target);
    return true;
}

QCoro::Task<std::optional<QString>> mediaWithoutLocation(WorkerPools& workers, QString sourcePath, QString directory)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    // The counter separates copies named within the same microsecond: two at 5000 become
    // 5000-0.media and 5000-1.media.
    const QString target = QDir(directory).filePath(QStringLiteral("%1-%2.media").arg(micros).arg(copyCounter++));
    auto job = [sourcePath, target] { return writeMediaWithoutLocation(sourcePath, target); };
    auto task = runMediaWorker(workers, std::move(job), {}, QStringLiteral("media-location"));
    bool written = false;
    try {
        written = co_await std::move(task);
    } catch (...) {
        // A failure midway can leave a partly written copy, which is removed before the error goes
        // on to the caller.
        QFile::remove(target);
        throw;
    }
    if (!written) {
        QFile::remove(target);
        co_return std::nullopt;
    }
    // From here the copy belongs to the caller; nothing in this function deletes it after success.
    co_return target;
}

} // namespace kavo::media
