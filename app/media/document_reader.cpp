// The document reader's paragraphs: the archive checks, the bounded inflation and the paragraph walk.
#include "media/document_reader.h"

#include "base/resource_work.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::media {
namespace {

using namespace document_errors;

[[noreturn]] void refuse(const char* message)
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

    void append(const char* data, qsizetype length)
    {
        if (length > maxTextDocumentBytes - bytes_.size()) refuse(previewTooLarge);
        bytes_.append(data, length);
    }
    [[nodiscard]] QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

struct ArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryDeleter {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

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

QByteArray inflateEntry(zip_t* archive, zip_uint64_t index, bool deflated)
{
    BoundedOutput output;
    if (!deflated) {
        readRawEntry(archive, index, [&output](const char* data, qsizetype length) { output.append(data, length); });
        return output.take();
    }
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) archiveError("Inflation could not start");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, inflateEnd);
    std::vector<char> out(65'536);
    bool ended = false;
    readRawEntry(archive, index, [&](const char* data, qsizetype length) {
        if (ended) return; // bytes after the end of the deflate stream are not part of the document
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uInt>(length);
        while (stream.avail_in > 0 && !ended) {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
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
        const int status = inflate(&stream, Z_FINISH);
        output.append(out.data(), static_cast<qsizetype>(out.size() - stream.avail_out));
        if (status == Z_STREAM_END) break;
        if (status == Z_BUF_ERROR && stream.avail_out > 0) archiveError("Compressed data ends too early");
        if (status != Z_OK && status != Z_BUF_ERROR) archiveError(stream.msg ? stream.msg : "Invalid compressed data");
    }
    return output.take();
}

QByteArray mainPart(const QByteArray& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) archiveError(zipErrorText(&error));
    const std::unique_ptr<zip_t, ArchiveDeleter> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        archiveError(zipErrorText(&error));
    }
    zip_error_fini(&error);
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    if (entries < 0) archiveError(zip_strerror(archive.get()));
    if (entries > maxWordDocumentEntries) refuse(tooManyEntries);
    std::optional<zip_uint64_t> found;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(entries); ++i) {
        const char* name = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
        if (!name || qstrcmp(name, "word/document.xml") != 0) continue;
        if (found) refuse(invalidWord);
        found = i;
    }
    if (!found) refuse(invalidWord);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), *found, ZIP_FL_ENC_RAW, &stat) != 0) archiveError(zip_strerror(archive.get()));
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    const bool known = (stat.valid & ZIP_STAT_COMP_METHOD) &&
                       (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > static_cast<zip_uint64_t>(maxTextDocumentBytes) || encrypted || !known)
        refuse(unsupportedWord);
    QByteArray inflated = inflateEntry(archive.get(), *found, stat.comp_method == ZIP_CM_DEFLATE);
    const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(inflated.constData()),
                              static_cast<z_size_t>(inflated.size()));
    if (!(stat.valid & ZIP_STAT_CRC) || crc != stat.crc) refuse(damagedWord);
    return inflated;
}

QString utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw DocumentFormatError(DocumentFailure::encoding, "Invalid UTF-8 text");
    return text;
}

// The local name as the reader takes it: after the first ":", unless there is none or it comes first.
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon <= 0 ? qualified : qualified.mid(colon + 1);
}

// The paragraph walk. Paragraphs and text runs may nest: each paragraph gathers every run below it, a
// run's text lands where the run began, and paragraphs keep the order in which they opened.
class ParagraphWalk final {
public:
    QStringList run(const QString& text)
    {
        QXmlStreamReader reader(text);
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: start(localName(reader.qualifiedName())); break;
            case QXmlStreamReader::EndElement: end(localName(reader.qualifiedName())); break;
            case QXmlStreamReader::Characters:
                for (Run& open : runs_) open.content += reader.text();
                break;
            default: break;
            }
        }
        if (reader.hasError())
            throw DocumentFormatError(DocumentFailure::markup, reader.errorString().toStdString());
        QStringList result;
        result.reserve(shown_);
        for (QString& paragraph : slots_)
            if (!paragraph.isEmpty()) result.append(std::move(paragraph));
        return result;
    }

private:
    struct Paragraph {
        qsizetype slot;
        QString text;
    };
    struct Run {
        std::vector<qsizetype> at; // where the run began in each paragraph open then
        QString content;
    };

    void start(QStringView name)
    {
        if (name == u"p") {
            paragraphs_.push_back({static_cast<qsizetype>(slots_.size()), QString()});
            slots_.emplace_back();
        } else if (name == u"t") {
            Run open;
            open.at.reserve(paragraphs_.size());
            for (const Paragraph& paragraph : paragraphs_) open.at.push_back(paragraph.text.size());
            runs_.push_back(std::move(open));
        } else if (name == u"tab") {
            for (Paragraph& paragraph : paragraphs_) paragraph.text += QLatin1Char('\t');
        } else if (name == u"br") {
            for (Paragraph& paragraph : paragraphs_) paragraph.text += QLatin1Char('\n');
        }
    }

    void end(QStringView name)
    {
        if (name == u"p" && !paragraphs_.empty()) {
            Paragraph closed = std::move(paragraphs_.back());
            paragraphs_.pop_back();
            if (closed.text.isEmpty()) return;
            if (++shown_ > maxDocumentParagraphs) refuse(previewTooLong);
            slots_[static_cast<std::size_t>(closed.slot)] = std::move(closed.text);
        } else if (name == u"t" && !runs_.empty()) {
            Run closed = std::move(runs_.back());
            runs_.pop_back();
            if (closed.content.isEmpty()) return;
            // The runs below this one also gather its text.
            for (Run& outer : runs_) outer.content += closed.content;
            for (std::size_t i = 0; i < closed.at.size() && i < paragraphs_.size(); ++i) {
                QString& text = paragraphs_[i].text;
                if (closed.at[i] == text.size()) text += closed.content;
                else text.insert(closed.at[i], closed.content);
            }
        }
    }

    std::vector<Paragraph> paragraphs_;
    std::vector<Run> runs_;
    std::vector<QString> slots_;
    qsizetype shown_ = 0;
};

QByteArray readBounded(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FormatError(file.errorString().toStdString());
    if (file.size() > limit) refuse(tooLarge);
    // A file that grows while it is read still stops at the limit.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) refuse(tooLarge);
    return bytes;
}

} // namespace

QStringList decodeDocxParagraphs(const QByteArray& bytes)
{
    if (bytes.size() > maxWordDocumentBytes) refuse(tooLarge);
    const QString text = utf8Text(mainPart(bytes));
    if (text.contains(QLatin1String("<!DOCTYPE")) || text.contains(QLatin1String("<!ENTITY"))) refuse(unsupportedXml);
    return ParagraphWalk().run(text);
}

QStringList decodeTextLines(const QByteArray& bytes)
{
    const QString text = utf8Text(bytes);
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        lines.append(text.mid(begin, i - begin));
        if (c == QLatin1Char('\r') && i + 1 < length && text[i + 1] == QLatin1Char('\n')) ++i;
        begin = i + 1;
    }
    if (begin < length) lines.append(text.mid(begin));
    return lines;
}

QStringList readDocumentParagraphs(const QString& path, bool word)
{
    if (word) return decodeDocxParagraphs(readBounded(path, maxWordDocumentBytes));
    return decodeTextLines(readBounded(path, maxTextDocumentBytes));
}

QCoro::Task<QStringList> loadDocumentParagraphs(QString path, bool word)
{
    auto reading = runMediaWorker([path, word] { return readDocumentParagraphs(path, word); }, {},
                                  QStringLiteral("document-reader"));
    co_return co_await std::move(reading);
}

} // namespace kavo::media
