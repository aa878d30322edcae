// The standard method codec: the byte form of every value that crosses a method channel.
//
// Each value is a type byte followed by its content, little-endian:
//   0 null, 1 false, 2 true, 3 int32 (4 bytes), 4 int64 (8 bytes), 5 double (8 bytes, IEEE 754),
//   6 text (size, UTF-8), 7 bytes (size, raw), 8 list (count, values),
//   9 map (count, then per entry: key as size and UTF-8, value).
// Sizes and counts are unsigned LEB128 in their shortest form, at most 2^31 - 1.
#include "engine/standard_codec.h"

#include "base/errors.h"

#include <QStringDecoder>
#include <QVariant>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <new>

namespace kavo::engine {
namespace {

enum Tag : quint8 {
    tagNull = 0,
    tagFalse = 1,
    tagTrue = 2,
    tagInt32 = 3,
    tagInt64 = 4,
    tagDouble = 5,
    tagText = 6,
    tagBytes = 7,
    tagList = 8,
    tagMap = 9,
};

constexpr quint32 kMaxSize = std::numeric_limits<qint32>::max();
// Items reserved before they are read: 32 KiB of QVariants per list at most.
constexpr qsizetype kListReserveAhead = 1024;

[[noreturn]] void failFormat(const QString& what)
{
    throw FormatError("Method codec: " + what.toStdString());
}

template <typename T> void appendLittleEndian(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

} // namespace

void ValueWriter::write(const QVariant& value) { writeValue(value, 0); }

void ValueWriter::writeByte(quint8 byte) { bytes_.append(char(byte)); }

QByteArray ValueWriter::take() { return std::exchange(bytes_, {}); }

void ValueWriter::writeSize(qsizetype size)
{
    if (size < 0 || quint64(size) > kMaxSize) throw ArgumentError("Method codec: a value is too large to encode");
    auto rest = quint32(size);
    do {
        quint8 byte = rest & 0x7f;
        rest >>= 7;
        if (rest) byte |= 0x80;
        writeByte(byte);
    } while (rest);
}

void ValueWriter::writeUtf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writeSize(utf8.size());
    bytes_.append(utf8);
}

void ValueWriter::writeValue(const QVariant& value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        writeByte(tagNull);
        return;
    case QMetaType::Bool:
        writeByte(value.toBool() ? tagTrue : tagFalse);
        return;
    case QMetaType::Int:
        writeByte(tagInt32);
        appendLittleEndian<qint32>(bytes_, value.toInt());
        return;
    case QMetaType::UInt: {
        const uint number = value.toUInt();
        if (number <= uint(std::numeric_limits<qint32>::max())) {
            writeByte(tagInt32);
            appendLittleEndian<qint32>(bytes_, qint32(number));
        } else {
            writeByte(tagInt64);
            appendLittleEndian<qint64>(bytes_, qint64(number));
        }
        return;
    }
    case QMetaType::LongLong:
        writeByte(tagInt64);
        appendLittleEndian<qint64>(bytes_, value.toLongLong());
        return;
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            throw ArgumentError("Method codec: an unsigned integer above 2^63 - 1 cannot be encoded");
        writeByte(tagInt64);
        appendLittleEndian<qint64>(bytes_, qint64(number));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        quint64 raw;
        std::memcpy(&raw, &number, sizeof raw);
        writeByte(tagDouble);
        appendLittleEndian<quint64>(bytes_, raw);
        return;
    }
    case QMetaType::QString:
        writeByte(tagText);
        writeUtf8(value.toString());
        return;
    case QMetaType::QByteArray: {
        const QByteArray raw = value.toByteArray();
        writeByte(tagBytes);
        writeSize(raw.size());
        bytes_.append(raw);
        return;
    }
    default:
        break;
    }

    if (depth >= kMaxCodecDepth)
        throw ArgumentError("Method codec: lists and maps are nested deeper than " + std::to_string(kMaxCodecDepth));
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList items = value.toList();
        writeByte(tagList);
        writeSize(items.size());
        for (const QVariant& item : items) writeValue(item, depth + 1);
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is written in key order too, so equal maps give equal bytes.
        const QVariantMap entries = value.toMap();
        writeByte(tagMap);
        writeSize(entries.size());
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            writeUtf8(entry.key());
            writeValue(entry.value(), depth + 1);
        }
        return;
    }
    default:
        throw ArgumentError(std::string("Method codec: cannot encode a value of type ") +
                            (value.metaType().name() ? value.metaType().name() : "unknown"));
    }
}

ValueReader::ValueReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

QVariant ValueReader::read()
{
    try {
        return readValue(0);
    } catch (const std::bad_alloc&) {
        // Outside bytes must not end the program or reach a handler as anything but a refusal.
        failFormat(QStringLiteral("value too large to decode"));
    }
}

void ValueReader::require(qsizetype count, const char* what) const
{
    if (count > remaining())
        failFormat(QStringLiteral("truncated %1 at offset %2 (needs %3 bytes, %4 left)")
                       .arg(QLatin1String(what))
                       .arg(position_)
                       .arg(count)
                       .arg(remaining()));
}

quint8 ValueReader::readByte()
{
    require(1, "value");
    return quint8(bytes_[position_++]);
}

void ValueReader::expectEnd() const
{
    if (!atEnd()) failFormat(QStringLiteral("%1 unexpected bytes after the value").arg(remaining()));
}

quint32 ValueReader::readSize()
{
    quint32 size = 0;
    for (int index = 0; index < 5; ++index) {
        require(1, "size");
        const quint8 byte = quint8(bytes_[position_++]);
        if (index == 4 && (byte & 0xf8)) failFormat(QStringLiteral("size above 2^31 - 1"));
        size |= quint32(byte & 0x7f) << (7 * index);
        if (!(byte & 0x80)) {
            if (index > 0 && byte == 0) failFormat(QStringLiteral("size not in its shortest form"));
            return size;
        }
    }
    failFormat(QStringLiteral("size longer than 5 bytes"));
}

QString ValueReader::readUtf8()
{
    const quint32 size = readSize();
    require(size, "text");
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes_).sliced(position_, size));
    if (decoder.hasError()) failFormat(QStringLiteral("text at offset %1 is not valid UTF-8").arg(position_));
    position_ += size;
    return text;
}

QVariant ValueReader::readValue(int depth)
{
    const qsizetype start = position_;
    const quint8 tag = readByte();
    switch (tag) {
    case tagNull:
        return {};
    case tagFalse:
        return false;
    case tagTrue:
        return true;
    case tagInt32: {
        require(4, "int32");
        const qint32 number = qFromLittleEndian<qint32>(bytes_.constData() + position_);
        position_ += 4;
        return number;
    }
    case tagInt64: {
        require(8, "int64");
        const qint64 number = qFromLittleEndian<qint64>(bytes_.constData() + position_);
        position_ += 8;
        return QVariant::fromValue<qlonglong>(number);
    }
    case tagDouble: {
        require(8, "double");
        const quint64 raw = qFromLittleEndian<quint64>(bytes_.constData() + position_);
        position_ += 8;
        double number;
        std::memcpy(&number, &raw, sizeof number);
        return number;
    }
    case tagText:
        return readUtf8();
    case tagBytes: {
        const quint32 size = readSize();
        require(size, "bytes");
        QByteArray raw = bytes_.mid(position_, size);
        position_ += size;
        return raw;
    }
    case tagList:
    case tagMap:
        break;
    default:
        failFormat(QStringLiteral("unknown type byte %1 at offset %2").arg(tag).arg(start));
    }

    if (depth >= kMaxCodecDepth)
        failFormat(QStringLiteral("lists and maps nested deeper than %1").arg(kMaxCodecDepth));
    const quint32 count = readSize();
    if (tag == tagList) {
        // Every item takes at least one byte, so a count beyond the bytes left is a lie.
        require(count, "list");
        QVariantList items;
        // A count may still claim every byte left, and each nested list the same bytes again; reserve only
        // a little ahead and let the items that really arrive grow the list.
        items.reserve(qMin<qsizetype>(count, kListReserveAhead));
        for (quint32 index = 0; index < count; ++index) items.append(readValue(depth + 1));
        return items;
    }
    // Every entry takes at least two bytes: a key size and a type byte.
    require(qsizetype(count) * 2, "map");
    QVariantMap entries;
    for (quint32 index = 0; index < count; ++index) {
        const qsizetype keyOffset = position_;
        QString key = readUtf8();
        if (entries.contains(key)) failFormat(QStringLiteral("map key repeated at offset %1").arg(keyOffset));
        entries.insert(std::move(key), readValue(depth + 1));
    }
    return entries;
}

QByteArray encodeValue(const QVariant& value)
{
    ValueWriter writer;
    writer.write(value);
    return writer.take();
}

QVariant decodeValue(const QByteArray& bytes)
{
    ValueReader reader(bytes);
    QVariant value = reader.read();
    reader.expectEnd();
    return value;
}

} // namespace kavo::engine
