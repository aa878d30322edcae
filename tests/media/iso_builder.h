// Builds ISO-BMFF and QuickTime structures byte by byte for the box scanner's tests: boxes from a type and
// a payload, full boxes, 64-bit and open-ended sizes, sample tables and HEIF item boxes.
#pragma once

#include <QByteArray>
#include <QStringBuilder>
#include <QtGlobal>

#include <cstdint>
#include <utility>
#include <vector>

namespace kavo::test::iso {

inline QByteArray be16(std::uint32_t v)
{
    QByteArray out(2, Qt::Uninitialized);
    out[0] = char((v >> 8) & 0xFF);
    out[1] = char(v & 0xFF);
    return out;
}

inline QByteArray be32(std::uint32_t v)
{
    return be16(v >> 16) + be16(v & 0xFFFF);
}

inline QByteArray be64(std::uint64_t v)
{
    return be32(std::uint32_t(v >> 32)) + be32(std::uint32_t(v & 0xFFFFFFFFu));
}

// The four type bytes; "\xA9xyz" for the QuickTime location box.
inline QByteArray type(const char* code)
{
    return QByteArray(code, 4);
}

inline QByteArray box(const char* code, const QByteArray& payload)
{
    return be32(std::uint32_t(payload.size() + 8)) + type(code) + payload;
}

inline QByteArray fullBox(const char* code, int version, std::uint32_t flags, const QByteArray& payload)
{
    return box(code, be32((std::uint32_t(version) << 24) | flags) + payload);
}

// A box with the 64-bit size form.
inline QByteArray largeBox(const char* code, const QByteArray& payload)
{
    return be32(1) + type(code) + be64(std::uint64_t(payload.size()) + 16) + payload;
}

// A box whose size 0 runs it to the end of its container.
inline QByteArray openBox(const char* code, const QByteArray& payload)
{
    return be32(0) + type(code) + payload;
}

inline QByteArray ftyp(const char* brand = "isom")
{
    return box("ftyp", type(brand) + be32(0) + type(brand));
}

inline QByteArray handler(const char* code)
{
    return fullBox("hdlr", 0, 0, be32(0) + type(code) + QByteArray(12, '\0') + QByteArray(1, '\0'));
}

// A sample description of one entry of the format, with extra bytes after its standard fields.
inline QByteArray stsd(const char* format, const QByteArray& extra = {})
{
    return fullBox("stsd", 0, 0, be32(1) + box(format, QByteArray(6, '\0') + be16(1) + extra));
}

inline QByteArray stsz(const std::vector<std::uint32_t>& sizes)
{
    QByteArray payload = be32(0) + be32(std::uint32_t(sizes.size()));
    for (const std::uint32_t size : sizes) payload += be32(size);
    return fullBox("stsz", 0, 0, payload);
}

// Every one of count samples of one size.
inline QByteArray stszCommon(std::uint32_t size, std::uint32_t count)
{
    return fullBox("stsz", 0, 0, be32(size) + be32(count));
}

inline QByteArray stco(const std::vector<std::uint32_t>& offsets)
{
    QByteArray payload = be32(std::uint32_t(offsets.size()));
    for (const std::uint32_t offset : offsets) payload += be32(offset);
    return fullBox("stco", 0, 0, payload);
}

// Runs of (first chunk, samples per chunk).
inline QByteArray stsc(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& runs)
{
    QByteArray payload = be32(std::uint32_t(runs.size()));
    for (const auto& [first, perChunk] : runs) payload += be32(first) + be32(perChunk) + be32(1);
    return fullBox("stsc", 0, 0, payload);
}

// A track of the handler whose sample table holds the given boxes.
inline QByteArray trak(const char* handlerCode, const QByteArray& sampleTable)
{
    return box("trak", box("mdia", handler(handlerCode) + box("minf", box("stbl", sampleTable))));
}

inline QByteArray tx3g(const QByteArray& text)
{
    return be16(std::uint32_t(text.size())) + text;
}

// An "infe" entry of version 2; mime items carry a content type after the name.
inline QByteArray infe(std::uint32_t id, const char* itemType, const QByteArray& name, const QByteArray& contentType = {})
{
    QByteArray payload = be16(id) + be16(0) + type(itemType) + name + QByteArray(1, '\0');
    if (!contentType.isEmpty()) payload += contentType + QByteArray(1, '\0');
    return fullBox("infe", 2, 0, payload);
}

struct ItemExtent {
    std::uint32_t id;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> extents; // offset, length
};

// An "iloc" of version 0 with 4-byte offsets and lengths and no base offset.
inline QByteArray iloc(const std::vector<ItemExtent>& items)
{
    QByteArray payload = be16(0x4400) + be16(std::uint32_t(items.size()));
    for (const ItemExtent& item : items) {
        payload += be16(item.id) + be16(0) + be16(std::uint32_t(item.extents.size()));
        for (const auto& [offset, length] : item.extents) payload += be32(offset) + be32(length);
    }
    return fullBox("iloc", 0, 0, payload);
}

} // namespace kavo::test::iso
