// The Word reader beside its floor, timed alternately in the same run: decodeDocxParagraphs over a
// deflated main part of 2 MiB with 10,000 paragraphs (all its checks, its own CRC-32, the UTF-8 check and
// the paragraph walk) beside libzip's own inflation of that entry and a bare QXmlStreamReader token walk of
// the same bytes (aim: within 1.5×).
#include <benchmark/benchmark.h>

#include "media/document_reader.h"
#include "median_limit.h"
#include "tests/media/docx_builder.h"

#include <QXmlStreamReader>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace kavo;

// 10,000 paragraphs of varied words, as close under 2 MiB as whole words allow.
const QByteArray& document()
{
    static const QByteArray made = [] {
        const QStringList words{QStringLiteral("meeting"), QStringLiteral("budget"), QStringLiteral("Überblick"),
                                QStringLiteral("notes"), QStringLiteral("会议"), QStringLiteral("schedule"),
                                QStringLiteral("the"), QStringLiteral("and"), QStringLiteral("deadline")};
        const auto xmlOf = [&words](int wordsPerParagraph) {
            QStringList paragraphs;
            for (int p = 0; p < media::maxDocumentParagraphs; ++p) {
                QString text;
                for (int w = 0; w < wordsPerParagraph; ++w) {
                    if (w) text += (w % 11 == 10) ? QLatin1Char('\t') : QLatin1Char(' ');
                    text += words[(p * 7 + w * 3) % words.size()];
                }
                paragraphs << text;
            }
            return docx::documentXml(paragraphs);
        };
        int count = 1;
        while (xmlOf(count + 1).size() <= media::maxTextDocumentBytes) ++count;
        const QByteArray xml = xmlOf(count);
        const QByteArray zip = docx::wordDocument(xml);
        std::printf("main part: %lld bytes, %d paragraphs; archive %lld bytes\n", static_cast<long long>(xml.size()),
                    media::maxDocumentParagraphs, static_cast<long long>(zip.size()));
        return zip;
    }();
    return made;
}

// libzip inflates the entry (checking its CRC itself) and the XML is walked token by token.
qsizetype floorWalk()
{
    const QByteArray& bytes = document();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    const zip_int64_t index = zip_name_locate(archive, "word/document.xml", 0);
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
    QByteArray xml(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    zip_fread(file, xml.data(), stat.size);
    zip_fclose(file);
    zip_discard(archive);
    QXmlStreamReader reader(xml);
    qsizetype tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        ++tokens;
    }
    return tokens;
}

qsizetype paragraphs()
{
    return media::decodeDocxParagraphs(document()).size();
}

void DocxParagraphsFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 5000, floorWalk);
}

void DocxParagraphs(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.5, floorWalk, paragraphs);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["reader_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(DocxParagraphsFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(DocxParagraphs)->Iterations(30)->Unit(benchmark::kMillisecond);
