// Fuzzes picture format detection: any bytes give a header, and only PNG, GIF and WebP can be animated.
#include "media/chat_image_compress.h"
#include "fuzz/fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo::media;
    const ChatImageHeader header = parseChatImageHeader(kavo::fuzz::bytesOf(data, size));
    // A header that is not animated passes with any format; the format matters only once animated
    // is set.
    kavo::fuzz::check(!header.animated || header.format == ChatImageFormat::png || header.format == ChatImageFormat::gif
                          || header.format == ChatImageFormat::webp,
                      "only PNG, GIF and WebP are animated");
    (void)chatImageWork(header, size % 2 == 0);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // Seeds with NUL bytes state their length, since a plain literal would end at the first NUL.
    // The literals are split before "ftyp" because f is a hex digit and would join the escape. The
    // last ftyp box claims 8 bytes, so its brand "heic" lies past its end.
    return {QByteArray("\xFF\xD8\xFF", 3),
            QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0D" "IHDR", 16) + QByteArray(17, '\0') + QByteArray("\0\0\0\0acTL", 8),
            QByteArray("GIF8"),
            QByteArray("RIFF\0\0\0\0WEBPVP8X\x0A\0\0\0\x02", 21),
            QByteArray("\0\0\0\x18" "ftypmif1\0\0\0\0avifheic", 24),
            QByteArray("\0\0\0\x08" "ftypheic", 12),
            QByteArray("BM")};
}
