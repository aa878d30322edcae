// Word documents written with libzip in memory for the reader's tests, seeds, benchmark and screens: a
// main part from paragraphs, any other entries, stored or deflated, and the header fields a hostile
// archive lies in (flags, method, CRC-32, declared size) patched afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kavo::docx {

// A main part whose paragraphs are one run each; a tab in a paragraph becomes <w:tab/>, a line feed <w:br/>.
inline QByteArray documentXml(const QStringList& paragraphs, const QByteArray& prologue = {})
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + prologue +
                     "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    for (const QString& paragraph : paragraphs) {
        xml += "<w:p><w:r>";
        QString run;
        const auto flush = [&] {
            if (!run.isEmpty()) xml += "<w:t xml:space=\"preserve\">" + run.toHtmlEscaped().toUtf8() + "</w:t>";
            run.clear();
        };
        for (const QChar c : paragraph) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                flush();
                xml += c == QLatin1Char('\t') ? "<w:tab/>" : "<w:br/>";
            } else {
                run += c;
            }
        }
        flush();
        xml += "</w:r></w:p>";
    }
    return xml + "</w:body></w:document>";
}

struct Entry {
    QByteArray name;
    QByteArray bytes;
    bool stored = false;
};

// The archive of the entries, in order, as libzip writes it.
inline QByteArray archive(const std::vector<Entry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) return {};
    zip_source_keep(target);
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(target);
        return {};
    }
    for (const Entry& entry : entries) {
        zip_source_t* source = zip_source_buffer(zip, entry.bytes.constData(), static_cast<zip_uint64_t>(entry.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    QByteArray written;
    if (zip_close(zip) != 0) {
        zip_discard(zip);
    } else if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        written.resize(static_cast<qsizetype>(size));
        zip_source_read(target, written.data(), static_cast<zip_uint64_t>(size));
        zip_source_close(target);
    }
    zip_source_free(target);
    return written;
}

// A Word document of the main part (deflated unless stored), with the usual content-types entry.
inline QByteArray wordDocument(const QByteArray& mainPart, bool stored = false)
{
    return archive({{"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>", false},
                    {"word/document.xml", mainPart, stored}});
}

// The header fields of an entry, in its local header and its central directory record.
enum class Field { flags, method, crc, declaredSize };

inline void patch(QByteArray& zip, const QByteArray& name, Field field, std::uint32_t value)
{
    const auto put = [&zip](qsizetype at, std::uint32_t v, int width) {
        for (int i = 0; i < width; ++i) zip[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto u16 = [&zip](qsizetype at) {
        return static_cast<int>(static_cast<unsigned char>(zip[at])) | static_cast<int>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // Local header: flags 6, method 8, CRC 14, declared size 22, name at 30. Central: 8, 10, 16, 24, name at 46.
    const struct {
        const char* signature;
        qsizetype flags, method, crc, size, nameLength, name;
    } records[] = {{"PK\x03\x04", 6, 8, 14, 22, 26, 30}, {"PK\x01\x02", 8, 10, 16, 24, 28, 46}};
    for (const auto& record : records) {
        for (qsizetype at = zip.indexOf(record.signature); at >= 0; at = zip.indexOf(record.signature, at + 4)) {
            if (at + record.name > zip.size() || zip.mid(at + record.name, u16(at + record.nameLength)) != name) continue;
            switch (field) {
            case Field::flags: put(at + record.flags, value, 2); break;
            case Field::method: put(at + record.method, value, 2); break;
            case Field::crc: put(at + record.crc, value, 4); break;
            case Field::declaredSize: put(at + record.size, value, 4); break;
            }
        }
    }
}

// Renames every entry called from (both headers) to a name of the same length: libzip itself never writes
// two entries of one name.
inline void rename(QByteArray& zip, const QByteArray& from, const QByteArray& to)
{
    for (qsizetype at = zip.indexOf(from); at >= 0; at = zip.indexOf(from, at + from.size()))
        std::memcpy(zip.data() + at, to.constData(), static_cast<std::size_t>(to.size()));
}

} // namespace kavo::docx
