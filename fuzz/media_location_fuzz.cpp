// Fuzzes location removal from pictures and AVI videos: the in-memory cleaners and the file scanners over
// the same bytes.
// Nothing may escape; every edit lies inside the input, sorted and merged, with a new length no longer
// than the input; the output is no longer than the input and a second pass finds nothing left; and the
// edits applied in chunks of any size give what one pass gives.
#include "media/avi_location.h"
#include "media/chat_image_location.h"
#include "media/chat_image_location_scan.h"
#include "media/media_location.h"
#include "media/media_location_source.h"
#include "fuzz/fuzz_harness.h"
#include "fuzz/location_edits_check.h"
#include "tests/media/text_location_builders.h"

#include <QDir>
#include <QFile>

namespace {

using namespace kavo;

using Scanner = std::optional<crypto::MediaLocationEdits> (*)(media::MediaSource&);

void scan(Scanner scanner, const QByteArray& input, qint64 chunk)
{
    media::MemoryMediaSource source(input);
    const std::optional<crypto::MediaLocationEdits> edits = scanner(source);
    if (!edits) return;
    fuzz::checkEdits(*edits, input.size());
    const QByteArray whole = media::streamedWithEdits(input, *edits, std::max<qint64>(input.size(), 1));
    fuzz::check(whole.size() <= input.size(), "the edited file is no longer than the input");
    fuzz::check(media::streamedWithEdits(input, *edits, chunk) == whole, "chunked edits equal one pass");
    media::MemoryMediaSource again(whole);
    fuzz::check(!scanner(again), "a second pass of the edits finds nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzz::bytesOf(data, size);
    const std::optional<QByteArray> cleaned = media::withoutChatImageLocation(input);
    if (cleaned) {
        fuzz::check(cleaned->size() <= input.size(), "the cleaned picture is no longer than the input");
        fuzz::check(!media::withoutChatImageLocation(*cleaned), "a second pass finds nothing");
    }
    // The chunk size comes from the input, so the fuzzer tries many.
    const qint64 chunk = size > 0 ? 1 + data[size - 1] % 97 : 1;
    fuzz::refusesCleanly([&] {
        for (const Scanner scanner : {&media::jpegLocationEdits, &media::pngLocationEdits, &media::webpLocationEdits,
                                      &media::gifLocationEdits, &media::aviLocationEdits, &media::mediaSourceLocationEdits})
            scan(scanner, input, chunk);
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    const QDir fixtures(QStringLiteral(KAVO_MEDIA_FIXTURES));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.webp")}, QDir::Files, QDir::Name)) {
        QFile file(fixtures.filePath(name));
        if (file.open(QIODevice::ReadOnly)) seeds.push_back(file.readAll());
    }
    // Built structures: fill bytes before a marker, an empty GPS directory, a directory pointing at itself.
    const QByteArray exifLoop = QByteArray("\xFF\xD8\xFF\xE1\x00\x2C" "Exif\0\0" "II*\0\x08\0\0\0" "\x02\0"
                                           "\x69\x87\x04\0\x01\0\0\0\x08\0\0\0" "\x25\x88\x04\0\x01\0\0\0\x08\0\0\0"
                                           "\x08\0\0\0" "\xFF\xDA\x00\x02\xFF\xD9",
                                           52);
    seeds.push_back(exifLoop);
    seeds.push_back(QByteArray("\xFF\xD8") + QByteArray(70, '\xFF') + QByteArray("\xDA\x00\x02\x00\xFF\xD9", 6));
    seeds.push_back(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\0IEND\xAE\x42\x60\x82trailing", 28));
    seeds.push_back(QByteArray("RIFF\x0C\0\0\0WEBPVP8X\x00\0\0\0", 20));
    // Free text that carries a position, and an AVI with it in every place the walk looks.
    seeds.push_back(test::pngWithChunk("tEXt", QByteArray("Comment") + '\0' + "48.8566, 2.3522"));
    seeds.push_back(test::pngWithChunk("iTXt", QByteArray("exif:GPSAltitude") + QByteArray(5, '\0') + "35/1"));
    seeds.push_back(test::pngWithChunk("zTXt", QByteArray("Title") + QByteArray(2, '\0') + qCompress("x").mid(4)));
    seeds.push_back(test::jpegWith(test::jpegSegment(0xFE, "48.8566, 2.3522")));
    seeds.push_back(test::gifWithComment("48.8566, 2.3522"));
    seeds.push_back(test::aviWithLocation());
    return seeds;
}
