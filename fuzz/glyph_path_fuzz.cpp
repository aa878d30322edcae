// Fuzzes the SVG path-data parser of the line glyphs: any text gives a path or a VeradPathError.
#include "fuzz/fuzz_harness.h"
#include "verad/verad_glyph_path.h"

#include <QPainterPath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kavo::fuzz::bytesOf(data, size));
    kavo::fuzz::refusesCleanly([&] { (void)kavo::veradSvgPath(text).boundingRect(); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {"M4 4L20 20", "M2 12a10 10 0 1 0 20 0a10 10 0 1 0-20 0Z", "m1.5-2e1h3v4C1 2 3 4 5 6z", "M0 0A1 1 0 0 1 2 2"};
}
