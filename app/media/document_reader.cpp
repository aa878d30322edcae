// The document reader's paragraphs: the paragraph walk over the main part of the archive.
#include "media/document_reader.h"

#include "base/resource_work.h"
#include "media/docx_archive.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::media {
namespace {

using namespace document_errors;

// Marks the refusal as one of the reader's own limits, so a caller can tell it from bad encoding
// or markup.
[[noreturn]] void refuse(const char* message)
{
    throw DocumentFormatError(DocumentFailure::limit, message);
}

// Strict decoding: one malformed sequence refuses the whole text instead of leaving replacement
// characters in it.
QString utf8Text(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, rather than being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError means something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw DocumentFormatError(DocumentFailure::encoding, "Invalid UTF-8 text");
    return text;
}

// The local name as the reader takes it: after the first ":", unless there is none or it comes first.
QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon <= 0 ? qualified : qualified.mid(colon + 1);
}

// The paragraph walk. Paragraphs and text runs may nest: each paragraph gathers every run below it, a
// run's text lands where the run began, and paragraphs keep the order in which they opened.
class ParagraphWalk final {
public:
    QStringList run(const QString& text)
    {
        QXmlStreamReader reader(text);
        // Without namespace processing an undeclared prefix is no error, and names arrive whole,
        // as "w:p", for localName to cut.
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: start(localName(reader.qualifiedName())); break;
            case QXmlStreamReader::EndElement: end(localName(reader.qualifiedName())); break;
            case QXmlStreamReader::Characters:
                for (Run& open : runs_) open.content += reader.text();
                break;
            default: break;
            }
        }
        // The loop also stops at a parse error, so this check must come before the result is
        // built; otherwise a broken document would pass as a shorter one.
        if (reader.hasError())
            throw DocumentFormatError(DocumentFailure::markup, reader.errorString().toStdString());
        QStringList result;
        // shown_ counts exactly the slots that were filled, so the list is allocated once.
        result.reserve(shown_);
        for (QString& paragraph : slots_)
            if (!paragraph.isEmpty()) result.append(std::move(paragraph));
        return result;
    }

private:
    // An open paragraph: its text so far and the index in slots_ that it took when it opened.
    struct Paragraph {
        qsizetype slot;
        QString text;
    };
    struct Run {
        std::vector<qsizetype> at; // where the run began in each paragraph open then
        QString content;
    };

    // Matches local names only, so the same element under another prefix is treated alike. Tabs
    // and breaks go straight into every open paragraph, while a run's text waits for the run's
    // end.
    void start(QStringView name)
    {
        if (name == u"p") {
            paragraphs_.push_back({static_cast<qsizetype>(slots_.size()), QString()});
            // The slot is taken at opening because an inner paragraph closes before the one around
            // it; filling slots by closing order would put the inner one first.
            slots_.emplace_back();
        } else if (name == u"t") {
            Run open;
            open.at.reserve(paragraphs_.size());
            // One offset per open paragraph, outermost first, in the same order as paragraphs_.
            // Paragraph texts only grow, so these offsets stay valid until the run closes.
            for (const Paragraph& paragraph : paragraphs_) open.at.push_back(paragraph.text.size());
            runs_.push_back(std::move(open));
        } else if (name == u"tab") {
            for (Paragraph& paragraph : paragraphs_) paragraph.text += QLatin1Char('\t');
        } else if (name == u"br") {
            for (Paragraph& paragraph : paragraphs_) paragraph.text += QLatin1Char('\n');
        }
    }

    void end(QStringView name)
    {
        if (name == u"p" && !paragraphs_.empty()) {
            Paragraph closed = std::move(paragraphs_.back());
            paragraphs_.pop_back();
            // An empty paragraph leaves its slot empty, which run skips, and does not count
            // towards the limit.
            if (closed.text.isEmpty()) return;
            // The 10,000th paragraph with text still passes and the next one refuses the whole
            // document; nothing is cut short silently.
            if (++shown_ > maxDocumentParagraphs) refuse(previewTooLong);
            slots_[static_cast<std::size_t>(closed.slot)] = std::move(closed.text);
        } else if (name == u"t" && !runs_.empty()) {
            Run closed = std::move(runs_.back());
            runs_.pop_back();
            if (closed.content.isEmpty()) return;
            // The runs below this one also gather its text.
            for (Run& outer : runs_) outer.content += closed.content;
            // Well-formed nesting keeps the paragraphs that were open at the run's start open
            // here, at the same indexes; one opened inside the run has no offset. If a run began
            // at 2 in "ab" and a tab made it "ab\t" meanwhile, its "cd" goes in at 2 and gives
            // "abcd\t".
            for (std::size_t i = 0; i < closed.at.size() && i < paragraphs_.size(); ++i) {
                QString& text = paragraphs_[i].text;
                if (closed.at[i] == text.size()) text += closed.content;
                else text.insert(closed.at[i], closed.content);
            }
        }
    }

    std::vector<Paragraph> paragraphs_;
    std::vector<Run> runs_;
    std::vector<QString> slots_;
    qsizetype shown_ = 0;
};

// A file that cannot be opened gives a plain FormatError, which carries no DocumentFailure;
// exceeding the limit gives the reader's own refusal.
QByteArray readBounded(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FormatError(file.errorString().toStdString());
    if (file.size() > limit) refuse(tooLarge);
    // A file that grows while it is read still stops at the limit.
    QByteArray bytes = file.read(limit + 1);
    // One byte beyond the limit was asked for, so a file of exactly the limit passes while a
    // longer one shows itself.
    if (bytes.size() > limit) refuse(tooLarge);
    return bytes;
}

} // namespace

// The size is checked here as well, since callers may hand over bytes that never went through
// readBounded.
QStringList decodeDocxParagraphs(const QByteArray& bytes)
{
    if (bytes.size() > maxWordDocumentBytes) refuse(tooLarge);
    const QString text = utf8Text(docxMainPart(bytes));
    // Looked for before parsing, so no declared entity can expand. The search covers the raw text,
    // so a comment holding either word refuses the document too.
    if (text.contains(QLatin1String("<!DOCTYPE")) || text.contains(QLatin1String("<!ENTITY"))) refuse(unsupportedXml);
    return ParagraphWalk().run(text);
}

// Empty lines in the middle are kept, unlike empty Word paragraphs: "a\r\nb\n\nc" gives "a", "b",
// "" and "c".
QStringList decodeTextLines(const QByteArray& bytes)
{
    const QString text = utf8Text(bytes);
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        lines.append(text.mid(begin, i - begin));
        // Steps over the LF of a CRLF pair; otherwise it would count as a second break and add an
        // empty line.
        if (c == QLatin1Char('\r') && i + 1 < length && text[i + 1] == QLatin1Char('\n')) ++i;
        begin = i + 1;
    }
    if (begin < length) lines.append(text.mid(begin));
    return lines;
}

QStringList readDocumentParagraphs(const QString& path, bool word)
{
    if (word) return decodeDocxParagraphs(readBounded(path, maxWordDocumentBytes));
    return decodeTextLines(readBounded(path, maxTextDocumentBytes));
}

QCoro::Task<QStringList> loadDocumentParagraphs(WorkerPools& workers, QString path, bool word)
{
    // The worker's function owns its copy of the path and so does not reach into this coroutine's
    // frame.
    auto reading = runMediaWorker(workers, [path, word] { return readDocumentParagraphs(path, word); }, {},
                                  QStringLiteral("document-reader"));
    co_return co_await std::move(reading);
}

} // namespace kavo::media
