// The document reader's paragraphs: Word documents built with libzip here (runs, tabs and breaks, nesting,
// stored and deflated alike, the paragraph limit) and every refusal of a hostile archive, in the order the
// checks run; text files at their size limit, with each kind of line break and malformed UTF-8.
#include "base/worker_pools.h"
#include "media/document_reader.h"
#include "tests/media/docx_builder.h"
#include "tests/support/run_sync.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kavo::media {
namespace {

namespace errors = document_errors;

// Binds the w prefix only, so the x:p case below also shows that the reader takes a prefix nobody
// declared.
QByteArray body(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?><w:document xmlns:w=\"urn:w\"><w:body>" + inner + "</w:body></w:document>";
}

// The failure and its message, or "none".
std::pair<std::optional<DocumentFailure>, std::string> refusalOf(const std::function<QStringList()>& read)
{
    // The paragraphs read are dropped, since only the refusal matters. Another exception type is
    // not caught here and fails the test by itself, while the empty optional keeps "nothing
    // thrown" apart from every real failure.
    try {
        read();
    } catch (const DocumentFormatError& error) {
        return {error.failure(), error.message()};
    }
    return {std::nullopt, "none"};
}

TEST(DocxParagraphs, RunsTabsBreaksAndNestingBecomeParagraphsInDocumentOrder)
{
    const struct {
        const char* name;
        QByteArray inner;
        // In the nested case b is added to both open paragraphs and c only to the outer one, which
        // gives "abc" and "b"; the outer comes first because it opened first. In the last case the
        // text around the break is gathered whole, so "ab", break, "cd" reads as "abcd" and then
        // the line feed.
        QStringList expected;
    } cases[] = {
        {"runs joined, a tab and a break",
         "<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t xml:space=\"preserve\">lo </w:t><w:tab/><w:t>x</w:t><w:br/>"
         "<w:t>y</w:t></w:r></w:p>",
         {QStringLiteral("Hello \tx\ny")}},
        {"empty paragraphs and empty runs are left out",
         "<w:p/><w:p><w:r><w:t></w:t></w:r></w:p><w:p><w:r><w:t>kept</w:t></w:r></w:p><w:p><w:pPr/></w:p>",
         {QStringLiteral("kept")}},
        {"entities and character data are text",
         "<w:p><w:r><w:t>a &amp; b &lt;c&gt;</w:t><w:t><![CDATA[ <d> ]]></w:t></w:r></w:p>",
         {QStringLiteral("a & b <c> <d> ")}},
        {"a nested paragraph counts in both, each where it opened",
         "<w:p><w:r><w:t>a</w:t></w:r><w:txbx><w:p><w:r><w:t>b</w:t></w:r></w:p></w:txbx><w:r><w:t>c</w:t></w:r></w:p>",
         {QStringLiteral("abc"), QStringLiteral("b")}},
        {"any prefix, or none, and only the local names themselves",
         "<p><t>plain</t></p><x:p><x:t>other prefix</x:t></x:p><w:pp><w:t>not a paragraph</w:t></w:pp>",
         {QStringLiteral("plain"), QStringLiteral("other prefix")}},
        {"a tab outside a run and text outside a paragraph",
         "<w:t>stray</w:t><w:p><w:tab/></w:p>",
         {QStringLiteral("\t")}},
        {"a run's text lands before the breaks inside it",
         "<w:p><w:t>ab<w:br/>cd</w:t></w:p>",
         {QStringLiteral("abcd\n")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deflated first, then stored: the compression method must not change the paragraphs.
        for (const bool stored : {false, true})
            EXPECT_EQ(decodeDocxParagraphs(docx::wordDocument(body(c.inner), stored)), c.expected);
    }
}

TEST(DocxParagraphs, ReadsTheMainPartAsUtf8WhateverItsDeclarationSays)
{
    // The bytes are UTF-8 although the declaration claims UTF-16, so a reader that obeyed it could
    // not return this text. The paragraph also sits directly under the document element, which
    // shows that no body element is needed.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><w:document xmlns:w=\"urn:w\"><w:p><w:t>"
                           "Grüße, 你好</w:t></w:p></w:document>";
    EXPECT_EQ(decodeDocxParagraphs(docx::wordDocument(xml)), QStringList{QStringLiteral("Grüße, 你好")});
}

TEST(DocxParagraphs, TenThousandParagraphsAreShownAndOneMoreIsRefused)
{
    QStringList paragraphs;
    // Each paragraph holds its own index, so none is empty and left out of the count, and the last
    // one read shows that the order held up to the limit.
    for (int i = 0; i < maxDocumentParagraphs; ++i) paragraphs << QString::number(i);
    const QStringList read = decodeDocxParagraphs(docx::wordDocument(docx::documentXml(paragraphs)));
    EXPECT_EQ(read.size(), maxDocumentParagraphs);
    EXPECT_EQ(read.back(), QStringLiteral("9999"));
    paragraphs << QStringLiteral("one more");
    // One paragraph over the limit refuses the whole document; the reader does not return the
    // first ones cut short.
    const auto refusal = refusalOf([&] { return decodeDocxParagraphs(docx::wordDocument(docx::documentXml(paragraphs))); });
    EXPECT_EQ(refusal.first, DocumentFailure::limit);
    EXPECT_EQ(refusal.second, errors::previewTooLong);
}

QByteArray withEntries(int count)
{
    // The main part counts as one of the entries, so the loop starts at 1: a count of 2,049 gives
    // one main part and 2,048 media entries. The number in each media name keeps the names
    // distinct, as libzip will not add a name twice.
    std::vector<docx::Entry> entries;
    entries.push_back({"word/document.xml", body("<w:p><w:t>x</w:t></w:p>"), false});
    for (int i = 1; i < count; ++i) entries.push_back({QByteArray("media/") + QByteArray::number(i), "x", true});
    return docx::archive(entries);
}

TEST(DocxParagraphs, RefusesEachHostileArchiveWithItsMessage)
{
    const QByteArray plain = body("<w:p><w:t>x</w:t></w:p>");
    // Takes the archive by value, so each case changes its own copy. Only the headers of the main
    // part are altered; its data stays as written, and the two disagree.
    const auto patched = [](QByteArray zip, docx::Field field, std::uint32_t value) {
        docx::patch(zip, "word/document.xml", field, value);
        return zip;
    };
    // The two names differ in their last letter alone, so the rename overwrites bytes in place and
    // the offsets stored in the archive still hold.
    QByteArray twoMains = docx::archive({{"word/document.xml", plain, false}, {"word/document.xmk", plain, false}});
    docx::rename(twoMains, "word/document.xmk", "word/document.xml");
    // Three MiB of spaces inside a paragraph, declared as a small part.
    const QByteArray bomb = patched(docx::wordDocument(body("<w:p><w:t>" + QByteArray(3 * 1024 * 1024, ' ') + "</w:t></w:p>")),
                                    docx::Field::declaredSize, 1000);
    // 2 MiB is 2,097,152 bytes. The small part declaring 2,097,153 is refused for its declared
    // size alone, while the bomb and the stored part declare 1000 and 10 and can only be caught by
    // counting the bytes that really come out. That is why their messages differ.
    const struct {
        const char* name;
        QByteArray bytes;
        DocumentFailure failure;
        std::string message;
    } cases[] = {
        {"24 MiB + 1", QByteArray(maxWordDocumentBytes + 1, 'P'), DocumentFailure::limit, errors::tooLarge},
        {"2,049 entries", withEntries(2049), DocumentFailure::limit, errors::tooManyEntries},
        {"no main part", docx::archive({{"word/other.xml", plain, false}}), DocumentFailure::limit, errors::invalidWord},
        {"two main parts", twoMains, DocumentFailure::limit, errors::invalidWord},
        {"declared over 2 MiB", patched(docx::wordDocument(plain), docx::Field::declaredSize, 2'097'153),
         DocumentFailure::limit, errors::unsupportedWord},
        {"the encryption flag", patched(docx::wordDocument(plain), docx::Field::flags, 1), DocumentFailure::limit,
         errors::unsupportedWord},
        {"another method", patched(docx::wordDocument(plain), docx::Field::method, 12), DocumentFailure::limit,
         errors::unsupportedWord},
        {"a deflate bomb past 2 MiB", bomb, DocumentFailure::limit, errors::previewTooLarge},
        {"a stored part past 2 MiB", patched(docx::wordDocument(QByteArray(2'097'153, ' '), true), docx::Field::declaredSize, 10),
         DocumentFailure::limit, errors::previewTooLarge},
        {"a CRC mismatch", patched(docx::wordDocument(plain), docx::Field::crc, 0x12345678), DocumentFailure::limit,
         errors::damagedWord},
        {"<!DOCTYPE even inside text",
         docx::wordDocument(body("<w:p><w:t><![CDATA[<!DOCTYPE x>]]></w:t></w:p>")), DocumentFailure::limit,
         errors::unsupportedXml},
        {"an entity declaration", docx::wordDocument(docx::documentXml({QStringLiteral("x")}, "<!ENTITY a \"b\">")),
         DocumentFailure::limit, errors::unsupportedXml},
        {"not an archive", QByteArray("PK\x03\x04 not really"), DocumentFailure::archive, ""},
        {"malformed UTF-8", docx::wordDocument(body("<w:p><w:t>\xC3\x28</w:t></w:p>")), DocumentFailure::encoding, ""},
        {"malformed XML", docx::wordDocument(body("<w:p><w:t>open")), DocumentFailure::markup, ""},
        {"an undeclared entity", docx::wordDocument(body("<w:p><w:t>&nbsp;</w:t></w:p>")), DocumentFailure::markup, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [failure, message] = refusalOf([&] { return decodeDocxParagraphs(c.bytes); });
        EXPECT_EQ(failure, c.failure);
        // Limit refusals have fixed messages and are compared exactly. The other kinds leave the
        // expected message empty in the table, and here it is enough that some text is given.
        if (c.failure == DocumentFailure::limit) EXPECT_EQ(message, c.message);
        else EXPECT_FALSE(message.empty());
    }
}

TEST(DocxParagraphs, TwoThousandFortyEightEntriesAreRead)
{
    // The accepted side of the entry limit, next to the refused 2,049. The media entries add
    // nothing to the result.
    EXPECT_EQ(decodeDocxParagraphs(withEntries(maxWordDocumentEntries)), QStringList{QStringLiteral("x")});
}

TEST(TextLines, SplitAtEveryLineBreakWithoutAnEmptyLastLine)
{
    // A break ends a line and does not open another, so "\r\n" is one empty line and empty input
    // has no lines at all. A carriage return with its line feed counts as one break, commas and
    // quotes are left alone, and a leading byte order mark is dropped.
    const struct {
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"name,amount\nTea,\"3,50\"\n", {"name,amount", "Tea,\"3,50\""}},
        {"\xEF\xBB\xBFwith a mark", {"with a mark"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(decodeTextLines(c.bytes), c.expected);
    }
    // The bytes FF and FE never occur in UTF-8. The good line before them does not save the input:
    // the whole of it is refused.
    const auto refusal = refusalOf([] { return decodeTextLines("ok\n\xFF\xFE"); });
    EXPECT_EQ(refusal.first, DocumentFailure::encoding);
}

class DocumentFiles : public ::testing::Test {
protected:
    WorkerPools workers;
    // A sparseSize of zero or more sets the file's length after the bytes are written, so a file
    // over the limit needs no buffer of that size; -1 keeps the length of the bytes.
    QString write(const QString& name, const QByteArray& bytes, qint64 sparseSize = -1)
    {
        const QString path = folder.filePath(name);
        // Closed when the function returns, so the bytes have left its buffer before the loader
        // opens the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (sparseSize >= 0) file.resize(sparseSize);
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(DocumentFiles, TextFilesReadUpToTwoMebibytesOnTheMediaWorker)
{
    QByteArray exact(maxTextDocumentBytes, 'a');
    // Splits the file into a line of 100 characters and one of the limit minus 101. With the break
    // itself that adds up to the limit again, so the sum below shows that no byte was lost.
    exact[100] = '\n';
    const QStringList lines = runSync(loadDocumentParagraphs(workers, write(QStringLiteral("exact.txt"), exact), false));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size() + lines[1].size() + 1, maxTextDocumentBytes);
    EXPECT_EQ(test::failureOf(loadDocumentParagraphs(workers, write(QStringLiteral("over.txt"), exact + 'a'), false)),
              "FormatError: Document too large");
}

TEST_F(DocumentFiles, WordFilesAreCheckedForLengthBeforeTheyAreRead)
{
    const QString good = write(QStringLiteral("a.docx"), docx::wordDocument(docx::documentXml({QStringLiteral("One")})));
    EXPECT_EQ(runSync(loadDocumentParagraphs(workers, good, true)), QStringList{QStringLiteral("One")});
    // Two letters and then zeros are no archive, so getting the size message and not an archive
    // failure shows that the length was checked first.
    const QString huge = write(QStringLiteral("huge.docx"), "PK", maxWordDocumentBytes + 1);
    EXPECT_EQ(test::failureOf(loadDocumentParagraphs(workers, huge, true)), "FormatError: Document too large");
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(test::failureOf(loadDocumentParagraphs(workers, folder.filePath(QStringLiteral("missing.txt")), false)).rfind("FormatError: ", 0),
              0u);
}

} // namespace
} // namespace kavo::media
