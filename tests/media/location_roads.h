// The four roads a picked file takes out of the computer, each of which must leave its location behind: the
// cipher's plan while it encrypts for sending, the location-free copy, the in-place clean-up of a kept
// original, and the picture preparation's location-only fallback; and one small file per place a position
// hides, committed or built here.
#pragma once

#include "crypto/media_file_cipher.h"
#include "media/chat_image_compress.h"
#include "media/media_location.h"
#include "tests/media/iso_builder.h"
#include "tests/media/location_fixtures.h"
#include "tests/media/text_location_builders.h"
#include "tests/support/run_sync.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kavo::test {

// The GPS version entry exiftool writes first in every GPS directory, little- or big-endian: while it is
// anywhere in a file, a GPS directory is left.
inline QByteArray gpsDirectoryTrace(bool littleEndian)
{
    return littleEndian ? bytesOf({0, 0, 1, 0, 4, 0, 0, 0, 2, 3, 0, 0}) : bytesOf({0, 0, 0, 1, 0, 0, 0, 4, 2, 3, 0, 0});
}

// A GPS directory of the version, a latitude reference and a latitude out of line, built little-endian.
inline std::uint32_t gpsDirectory(TiffBuilder& tiff)
{
    const std::uint32_t gps = tiff.directory({{0, 1, 4, 0x0302}, {1, 2, 2, 'N'}, {2, 5, 3, 0}});
    const QByteArray latitude = TiffBuilder::le32(52) + TiffBuilder::le32(1) + TiffBuilder::le32(30) + TiffBuilder::le32(1)
                                + TiffBuilder::le32(5868) + TiffBuilder::le32(100);
    tiff.put32(TiffBuilder::valueField(gps, 2), tiff.data(latitude));
    return gps;
}

// A JPEG whose first directory points at six EXIF directories, so that its thumbnail directory, which holds
// the GPS pointer, is the eighth a walk meets.
inline QByteArray exifPastTheWalk()
{
    TiffBuilder tiff;
    std::vector<TiffBuilder::Entry> pointers;
    for (int i = 0; i < 6; ++i) pointers.push_back({0x8769, 4, 1, 0});
    const std::uint32_t first = tiff.directory(pointers);
    for (int i = 0; i < 6; ++i) tiff.put32(TiffBuilder::valueField(first, i), tiff.directory({{0x9000, 7, 4, 0x30333230}}));
    const std::uint32_t thumbnail = tiff.directory({{0x8825, 4, 1, 0}});
    tiff.put32(TiffBuilder::linkField(first, 6), thumbnail);
    tiff.put32(TiffBuilder::valueField(thumbnail, 0), gpsDirectory(tiff));
    return jpegWith(jpegSegment(0xE1, QByteArray("Exif\0\0", 6) + tiff.bytes()));
}

// A HEIF picture whose XMP item starts inside its EXIF item: the part they share holds position text.
inline QByteArray heifOverlappingItems()
{
    using namespace iso;
    TiffBuilder tiff;
    const std::uint32_t first = tiff.directory({{0x0112, 3, 1, 1}, {0x8825, 4, 1, 0}});
    tiff.put32(TiffBuilder::valueField(first, 1), gpsDirectory(tiff));
    const QByteArray shared = "<x:xmpmeta><exif:GPSLatitude>52,30.978N</exif:GPSLatitude>";
    const QByteArray exif = be32(6) + QByteArray("Exif\0\0", 6) + tiff.bytes() + shared;
    const QByteArray rest = "<exif:GPSLongitude>13,22.662E</exif:GPSLongitude></x:xmpmeta>";
    auto build = [&](std::uint32_t dataAt) -> QByteArray {
        const QByteArray info = fullBox("iinf", 0, 0, be16(2) + infe(1, "Exif", "") + infe(2, "mime", "XMP", "application/rdf+xml"));
        const auto exifLength = std::uint32_t(exif.size());
        const auto sharedAt = dataAt + exifLength - std::uint32_t(shared.size());
        const QByteArray locations = iloc({{1, {{dataAt, exifLength}}}, {2, {{sharedAt, std::uint32_t(shared.size() + rest.size())}}}});
        return ftyp("heic") + fullBox("meta", 0, 0, handler("pict") + info + locations) + box("mdat", exif + rest);
    };
    return build(std::uint32_t(build(0).size() - exif.size() - rest.size()));
}

struct LocationCase {
    friend void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.name; }

    const char* name;     // the file name the case is written under
    const char* kind;     // "image" or "video", as the cipher takes it
    QByteArray (*bytes)();
    std::vector<QByteArray> traces; // none of these may be left in what a road answers
};

inline QByteArray fixtureNamed(const char* name)
{
    return fixtureBytes(QString::fromLatin1(name));
}

inline const std::vector<LocationCase>& locationCases()
{
    static const std::vector<LocationCase> cases{
        {"xmp.gif", "image", [] { return fixtureNamed("xmp.gif"); }, {"GPSLatitude", "xmpmeta"}},
        {"gps.tif", "image", [] { return fixtureNamed("gps.tif"); }, {gpsDirectoryTrace(true)}},
        {"location.webm", "video", [] { return fixtureNamed("location.webm"); }, {"+52.5163"}},
        {"location.mkv", "video", [] { return fixtureNamed("location.mkv"); }, {"+52.5163"}},
        {"thumbnail_gps.jpg", "image", [] { return fixtureNamed("thumbnail_gps.jpg"); }, {gpsDirectoryTrace(false)}},
        {"cover_gps.mp4", "video", [] { return fixtureNamed("cover_gps.mp4"); }, {gpsDirectoryTrace(false)}},
        {"exif_past_the_walk.jpg", "image", exifPastTheWalk, {gpsDirectoryTrace(true)}},
        {"overlapping_items.heic", "image", heifOverlappingItems,
         {gpsDirectoryTrace(true), "GPSLatitude", "GPSLongitude"}},
        // As a conversion of a GPS JPEG writes them: one text chunk per GPS tag, in each kind of text chunk.
        {"gps_text.png", "image", [] { return pngWithChunk("tEXt", QByteArray("exif:GPSLatitude") + '\0' + "48/1, 51/1, 2364/100"); },
         {"GPSLatitude", "2364/100"}},
        {"gps_ztxt.png", "image", [] { return pngWithChunk("zTXt", QByteArray("exif:GPSLongitude") + QByteArray(2, '\0') + qCompress("2/1, 21/1, 768/100").mid(4)); },
         {"GPSLongitude"}},
        {"gps_itxt.png", "image", [] { return pngWithChunk("iTXt", QByteArray("exif:GPSAltitude") + QByteArray(5, '\0') + "35/1"); },
         {"GPSAltitude"}},
        {"location.avi", "video", aviWithLocation, {"48.8566", "AVIF", "GPS"}},
    };
    return cases;
}

// Comments whose text is a bare coordinate pair, which no metadata reader names a position.
inline const std::vector<LocationCase>& coordinateCommentCases()
{
    static const std::vector<LocationCase> cases{
        {"comment.png", "image", [] { return pngWithChunk("tEXt", QByteArray("Comment") + '\0' + "48.8566, 2.3522"); }, {"48.8566"}},
        {"comment.jpg", "image", [] { return jpegWith(jpegSegment(0xFE, "48.8566, 2.3522")); }, {"48.8566"}},
        {"comment.gif", "image", [] { return gifWithComment("48.8566, 2.3522"); }, {"48.8566"}},
    };
    return cases;
}

// The test name of a case: its file name with "_" for ".".
inline std::string locationCaseName(const ::testing::TestParamInfo<LocationCase>& info)
{
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

// What one road answered: its file, or none when it wrote nothing.
struct RoadResult {
    const char* road;
    std::optional<QString> file;
};

// Runs every road over the source in folder; the source itself stays as it was.
inline std::vector<RoadResult> runRoads(const LocationCase& c, const QString& source, const QString& folder)
{
    const QDir dir(folder);
    std::vector<RoadResult> out;
    // The roads' own program pools.
    WorkerPools workers;

    const crypto::MediaFileCipher cipher(workers, media::mediaLocationPlan);
    const crypto::EncryptedFileDraft draft =
        runSync(cipher.encryptFile(QString::fromLatin1(c.kind), source, dir.filePath(QStringLiteral("sealed"))));
    const QString opened = dir.filePath(QStringLiteral("sent-") + QString::fromLatin1(c.name));
    runSync(cipher.decryptFile(draft.facts, draft.encryptedPath, opened));
    out.push_back({"send", opened});

    const QString copy = dir.filePath(QStringLiteral("copy-") + QString::fromLatin1(c.name));
    out.push_back({"copy", media::writeMediaWithoutLocation(source, copy) ? std::optional<QString>(copy) : std::nullopt});

    const QString kept = writeBytes(dir.filePath(QStringLiteral("kept-") + QString::fromLatin1(c.name)), fileBytes(source));
    out.push_back({"in place", media::removeMediaLocationInPlace(kept) ? std::optional<QString>(kept) : std::nullopt});

    if (QByteArrayView(c.kind) == QByteArrayView("image")) {
        const QString work = dir.filePath(QStringLiteral("prepare"));
        QDir().mkpath(work);
        const std::optional<media::ChatImageResult> prepared = runSync(media::chatImageWithoutLocation(workers, source, work));
        out.push_back({"fallback", prepared ? std::optional<QString>(prepared->file) : std::nullopt});
    }
    return out;
}

} // namespace kavo::test
