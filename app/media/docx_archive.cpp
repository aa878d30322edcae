// The main part of a Word document: the archive checks and the bounded inflation, with libzip and zlib.
#include "media/docx_archive.h"

#include "media/document_reader.h"

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <string>

namespace kavo::media {
namespace {

using namespace document_errors;

// For the reader's own checks; failures reported by libzip or zlib go through archiveError and
// keep the library's words.
[[noreturn]] void refuseArchive(const char* message)
{
    throw DocumentFormatError(DocumentFailure::limit, message);
}

[[noreturn]] void archiveError(const std::string& message)
{
    throw DocumentFormatError(DocumentFailure::archive, message);
}

// The inflated main part: grows from 32 KiB and never holds more than the text ceiling.
class BoundedOutput final {
public:
    static constexpr qsizetype initialCapacity = 32'768;

    BoundedOutput() { bytes_.reserve(initialCapacity); }

    // Compares with the room left and refuses before copying: with 2,097,000 bytes held, 152 more
    // fit and a piece of 153 is refused.
    void append(const char* data, qsizetype length)
    {
        if (length > maxTextDocumentBytes - bytes_.size()) refuseArchive(previewTooLarge);
        bytes_.append(data, length);
    }
    // Moves the bytes out, so it is the last call on the object.
    [[nodiscard]] QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

struct ArchiveDeleter {
    // Discarding closes the archive without writing anything and also frees the source it took
    // over when it was opened.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryDeleter {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Copies the text before zip_error_fini, which releases the storage it may lie in. The error must
// not be read afterwards.
std::string zipErrorText(zip_error_t* error)
{
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// Reads the entry's stored bytes (compressed as they lie) in pieces and hands each to sink.
template <typename Sink>
void readRawEntry(zip_t* archive, zip_uint64_t index, Sink sink)
{
    // The compressed flag makes libzip hand out the bytes as stored, without inflating them or
    // checking their CRC. The caller therefore does both, which keeps the output under its own
    // ceiling.
    const std::unique_ptr<zip_file_t, EntryDeleter> file(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!file) archiveError(zip_strerror(archive));
    std::vector<char> piece(65'536);
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), piece.data(), piece.size());
        if (read < 0) archiveError(zip_file_strerror(file.get()));
        if (read == 0) return;
        sink(piece.data(), static_cast<qsizetype>(read));
    }
}

// Expects an entry that docxMainPart has already found to be unencrypted and either stored or
// deflated. Both ways write through BoundedOutput, so the ceiling holds whatever size the archive
// declares.
QByteArray inflateEntry(zip_t* archive, zip_uint64_t index, bool deflated)
{
    BoundedOutput output;
    if (!deflated) {
        readRawEntry(archive, index, [&output](const char* data, qsizetype length) { output.append(data, length); });
        return output.take();
    }
    z_stream stream{};
    // Negative window bits select a raw deflate stream, since ZIP entries carry no zlib header or
    // trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) archiveError("Inflation could not start");
    // Created only once the stream is initialised, so inflateEnd runs on every way out, including
    // a throw from the sink.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, inflateEnd);
    std::vector<char> out(65'536);
    bool ended = false;
    readRawEntry(archive, index, [&](const char* data, qsizetype length) {
        if (ended) return; // bytes after the end of the deflate stream are not part of the document
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uInt>(length);
        while (stream.avail_in > 0 && !ended) {
            // The output buffer starts afresh each round, so a small input that expands hugely is
            // measured every 65,536 bytes at most and stops at the ceiling.
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible, so it is not treated as damage
            // here.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                archiveError(stream.msg ? stream.msg : "Invalid compressed data");
            output.append(out.data(), static_cast<qsizetype>(out.size() - stream.avail_out));
            ended = status == Z_STREAM_END;
            if (status == Z_BUF_ERROR) break;
        }
    });
    // The last input may leave output inside zlib's window.
    while (!ended) {
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // No input is left, so zlib can only flush what it holds. Z_BUF_ERROR with a full buffer
        // means more output may follow and the loop goes on; with room to spare it means the
        // stream was cut off. An entry without any bytes ends that way too.
        const int status = inflate(&stream, Z_FINISH);
        output.append(out.data(), static_cast<qsizetype>(out.size() - stream.avail_out));
        if (status == Z_STREAM_END) break;
        if (status == Z_BUF_ERROR && stream.avail_out > 0) archiveError("Compressed data ends too early");
        if (status != Z_OK && status != Z_BUF_ERROR) archiveError(stream.msg ? stream.msg : "Invalid compressed data");
    }
    return output.take();
}

} // namespace

QByteArray docxMainPart(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller and libzip reads them in place, so they must outlive
    // the archive; the reference parameter sees to that.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) archiveError(zipErrorText(&error));
    const std::unique_ptr<zip_t, ArchiveDeleter> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it, and freeing it here would free it twice.
        zip_source_free(source);
        archiveError(zipErrorText(&error));
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    if (entries < 0) archiveError(zip_strerror(archive.get()));
    // Checked before the loop, so the name search visits at most 2048 entries.
    if (entries > maxWordDocumentEntries) refuseArchive(tooManyEntries);
    std::optional<zip_uint64_t> found;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(entries); ++i) {
        // The raw name is compared byte for byte, without charset conversion, so case matters.
        const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
        if (!name || qstrcmp(name, "word/document.xml") != 0) continue;
        // A second entry of the same name would leave it open which one is the document, so the
        // search runs to the end instead of stopping at the first.
        if (found) refuseArchive(invalidWord);
        found = i;
    }
    if (!found) refuseArchive(invalidWord);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), *found, ZIP_FL_ENC_RAW, &stat) != 0) archiveError(zip_strerror(archive.get()));
    // A stat field has meaning only when its bit in valid is set. A missing encryption field
    // counts as unencrypted, while a missing size or compression method refuses the document.
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    const bool known = (stat.valid & ZIP_STAT_COMP_METHOD) &&
                       (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
    // Turns away an oversized entry before any inflation. The declared size is only a claim, so
    // BoundedOutput still measures the real output.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(maxTextDocumentBytes) || encrypted || !known)
        refuseArchive(unsupportedWord);
    QByteArray inflated = inflateEntry(archive.get(), *found, stat.comp_method == ZIP_CM_DEFLATE);
    const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(inflated.constData()),
                              static_cast<z_size_t>(inflated.size()));
    // Raw reading bypassed libzip's own check, so the sum over the inflated bytes is compared
    // here; an entry without a recorded CRC is refused as well.
    if (!(stat.valid & ZIP_STAT_CRC) || crc != stat.crc) refuseArchive(damagedWord);
    return inflated;
}

} // namespace kavo::media
