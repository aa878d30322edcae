// Fuzzes the box scanner of videos and HEIF pictures, in memory and over a source. Nothing may escape; every
// edit lies inside the input, sorted and merged; work and reading stay within their limits; the cleaned
// picture is no longer than the input; a second pass finds nothing left; and the edits applied in chunks
// of any size give what one pass gives.
#include "fuzz/fuzz_harness.h"
#include "fuzz/location_edits_check.h"
#include "media/iso_location.h"
#include "media/media_location.h"
#include "media/media_location_source.h"

#include <QDir>
#include <QFile>

namespace {

using namespace kavo;

QByteArray be32(std::uint32_t v)
{
    QByteArray out(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i) out[i] = char(v >> (8 * (3 - i)));
    return out;
}

QByteArray box(const char* type, const QByteArray& payload)
{
    return be32(std::uint32_t(payload.size() + 8)) + QByteArray(type, 4) + payload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    const std::optional<QByteArray> cleaned = media::withoutIsoLocation(input);
    if (cleaned) {
        fuzz::check(cleaned->size() <= input.size(), "the cleaned picture is no longer than the input");
        fuzz::check(!media::withoutIsoLocation(*cleaned), "a second pass finds nothing");
    }
    const qint64 chunk = size > 0 ? 1 + data[size - 1] % 97 : 1;
    fuzz::refusesCleanly([&] {
        media::MemoryMediaSource source(input);
        media::IsoScanCost cost;
        const std::optional<crypto::MediaLocationEdits> edits = media::isoLocationEdits(source, &cost);
        fuzz::check(cost.steps <= media::isoMaxSteps, "steps stay within their limit");
        fuzz::check(cost.bytesRead <= input.size() + media::isoReadAllowance, "reading stays within its budget");
        if (!edits) return;
        fuzz::checkEdits(*edits, input.size());
        const QByteArray whole = media::streamedWithEdits(input, *edits, std::max<qint64>(input.size(), 1));
        fuzz::check(media::streamedWithEdits(input, *edits, chunk) == whole, "chunked edits equal one pass");
        fuzz::check(!cleaned || *cleaned == whole, "the picture road and the edits agree");
        media::MemoryMediaSource again(whole);
        fuzz::check(!media::isoLocationEdits(again), "a second pass of the edits finds nothing");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    const QDir fixtures(QStringLiteral(KAVO_MEDIA_FIXTURES));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.mp4"), QStringLiteral("*.mov"), QStringLiteral("*.heic")},
                                                  QDir::Files, QDir::Name)) {
        QFile file(fixtures.filePath(name));
        if (file.open(QIODevice::ReadOnly)) seeds.push_back(file.readAll());
    }
    // Built structures: a location box in the user data, a trailing mpvd, a GPS free box, a 64-bit size
    // past the end, an open-ended box, and an iloc of a field size the box cannot have.
    const QByteArray ftyp = box("ftyp", "isom" + be32(0) + "isom");
    seeds.push_back(ftyp + box("moov", box("udta", box("\xA9xyz", "+52.5163+013.3777/"))));
    seeds.push_back(ftyp + box("mdat", "x") + box("mpvd", "tail"));
    seeds.push_back(ftyp + box("free", "GPS 5251N01337E"));
    seeds.push_back(ftyp + be32(1) + "moov" + be32(0x7FFFFFFF) + be32(0xFFFFFFF0) + box("loci", "x"));
    seeds.push_back(ftyp + be32(0) + "moov" + box("udta", box("gps ", be32(0) + be32(0) + be32(8) + be32(0))));
    seeds.push_back(ftyp + box("meta", be32(0) + box("iinf", be32(0) + QByteArray(2, '\0'))
                                            + box("iloc", be32(0) + QByteArray("\x34\x00\x00\x01", 4))));
    return seeds;
}
