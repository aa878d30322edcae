// Fuzzes the Word reader on bytes in memory: it answers at most 10,000 non-empty paragraphs, or refuses
// with one of its own messages or the archive reader's, the UTF-8 decoder's or the XML parser's error;
// its memory stays bounded (the fuzzer's RSS limit) whatever the archive declares.
#include "media/document_reader.h"
#include "fuzz/fuzz_harness.h"
#include "tests/media/docx_builder.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo::media;
    namespace errors = document_errors;
    // A message the reader newly gives with DocumentFailure::limit has to be added to this set, or
    // the check in the handler below reports that refusal as a finding.
    static const std::set<std::string> own{errors::tooLarge,        errors::tooManyEntries, errors::invalidWord,
                                           errors::unsupportedWord, errors::previewTooLarge, errors::damagedWord,
                                           errors::unsupportedXml,  errors::previewTooLong};
    // Only DocumentFormatError counts as a refusal; an exception of another type leaves the
    // function and stops the fuzzer.
    try {
        const QStringList paragraphs = decodeDocxParagraphs(kavo::fuzz::bytesOf(data, size));
        kavo::fuzz::check(paragraphs.size() <= maxDocumentParagraphs, "at most 10,000 paragraphs");
        for (const QString& paragraph : paragraphs) kavo::fuzz::check(!paragraph.isEmpty(), "no empty paragraph");
    } catch (const DocumentFormatError& error) {
        // The message is compared for limit failures alone; a refusal with another failure value
        // passes whatever its text.
        kavo::fuzz::check(error.failure() != DocumentFailure::limit || own.contains(error.message()),
                          "a refusal of the reader's own is one of its messages");
    }
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo;
    // The third paragraph is an empty string, which must not come back as an entry of the list.
    const QByteArray runs = docx::documentXml({QStringLiteral("Hello\tworld"), QStringLiteral("two\nlines"), QString()});
    const QByteArray nested = "<?xml version=\"1.0\"?><w:document xmlns:w=\"urn:w\"><w:p><w:t>a</w:t><w:p><w:t>b<w:br/>"
                              "</w:t></w:p><w:r><w:t><![CDATA[c]]></w:t><w:tab/></w:r></w:p></w:document>";
    QStringList many;
    // The loop runs from 0 through the limit, so it makes 10,001 paragraphs, one more than the
    // reader may return.
    for (int i = 0; i <= media::maxDocumentParagraphs; ++i) many << QString::number(i);
    // The second entry is built under a different name of equal length and then renamed, which
    // leaves an archive holding word/document.xml twice.
    QByteArray twoMains = docx::archive({{"word/document.xml", runs, false}, {"word/document.xmk", runs, true}});
    docx::rename(twoMains, "word/document.xmk", "word/document.xml");
    // The body holds 3,145,728 spaces while the entry declares 1000 bytes, so a reader that relied
    // on the declared size would misjudge how much it unpacks.
    QByteArray bomb = docx::wordDocument("<w:p><w:t>" + QByteArray(3 * 1024 * 1024, ' ') + "</w:t></w:p>");
    docx::patch(bomb, "word/document.xml", docx::Field::declaredSize, 1000);
    QByteArray encrypted = docx::wordDocument(runs);
    // Bit 0 of a ZIP entry's flags marks it as encrypted; only the mark is set here, the content
    // stays as written.
    docx::patch(encrypted, "word/document.xml", docx::Field::flags, 1);
    QByteArray damaged = docx::wordDocument(runs, true);
    docx::patch(damaged, "word/document.xml", docx::Field::crc, 0);
    return {docx::wordDocument(runs),
            docx::wordDocument(runs, true),
            docx::wordDocument(nested),
            docx::wordDocument(docx::documentXml(many)),
            docx::wordDocument(docx::documentXml({QStringLiteral("x")}, "<!DOCTYPE d [<!ENTITY e \"x\">]>")),
            twoMains,
            bomb,
            encrypted,
            damaged};
}
