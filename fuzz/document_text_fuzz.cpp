// Fuzzes the document reader's text files: UTF-8 or a clean refusal, split into lines at LF, CR or CRLF,
// no line holding a line break, and the lines joined by LF giving the text with its breaks made LF and a
// final break dropped and a leading byte order mark skipped, as the decoder skips one.
#include "base/bytes.h"
#include "fuzz/fuzz_harness.h"
#include "media/document_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    fuzz::refusesCleanly([&] {
        const QByteArray bytes = fuzz::bytesOf(data, size);
        const QStringList lines = media::decodeTextLines(bytes);
        for (const QString& line : lines)
            fuzz::check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), "a line with a break");
        QString text = utf8Text(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        fuzz::check(lines.join(QLatin1Char('\n')) == text, "lines that do not join to the text");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        "Name,Score\r\nAmy,7\r\nBo,9\r\n",
        "one\rtwo\n\nthree",
        "\n",
        "\xef\xbb\xbf" "caf\xc3\xa9\r\r\n",
        "bad \xc3\x28 bytes",
        "",
    };
}
