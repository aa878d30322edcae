// The document reader: a Word document's main part or a plain-text file turned into paragraphs, with a
// hard limit on every size a hostile file could inflate (file, entries, declared size, inflated bytes,
// paragraphs), checked before the work it would cost.
#pragma once

#include "base/errors.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kavo {
class WorkerPools;
}

namespace kavo::media {

inline constexpr qint64 maxWordDocumentBytes = 25'165'824; // 24 MiB
inline constexpr qint64 maxTextDocumentBytes = 2'097'152;  // 2 MiB, also the inflated main part's ceiling
inline constexpr int maxWordDocumentEntries = 2048;
inline constexpr int maxDocumentParagraphs = 10'000;

// Where a refusal came from: one of the reader's own limits and checks, or the archive reader, the UTF-8
// decoder or the XML parser saying no in its own words.
enum class DocumentFailure { limit, archive, encoding, markup };

// A format error of the reader; its type name stays "FormatError".
class DocumentFormatError final : public FormatError {
public:
    DocumentFormatError(DocumentFailure failure, std::string message)
        : FormatError(std::move(message)), failure_(failure)
    {
    }
    [[nodiscard]] DocumentFailure failure() const { return failure_; }

private:
    DocumentFailure failure_;
};

// The reader's own messages, in the order its checks run.
namespace document_errors {
inline constexpr const char* tooLarge = "Document too large";
inline constexpr const char* tooManyEntries = "Too many document entries";
inline constexpr const char* invalidWord = "Invalid Word document";
inline constexpr const char* unsupportedWord = "Unsupported Word document";
inline constexpr const char* previewTooLarge = "Document preview too large";
inline constexpr const char* damagedWord = "Damaged Word document";
inline constexpr const char* unsupportedXml = "Unsupported XML declaration";
inline constexpr const char* previewTooLong = "Document preview too long";
} // namespace document_errors

// The non-empty paragraphs of a .docx held in memory, in document order: the text runs of each
// "p" element joined, a "tab" as a tab character and a "br" as a line feed.
[[nodiscard]] QStringList decodeDocxParagraphs(const QByteArray& bytes);

// A text file as UTF-8 lines, split at LF, CR or CRLF; a final line break makes no empty last line.
[[nodiscard]] QStringList decodeTextLines(const QByteArray& bytes);

// Reads the file (a .docx when word, else text) with its length checked before reading: on the caller's thread.
[[nodiscard]] QStringList readDocumentParagraphs(const QString& path, bool word);

// The same on the media worker, on a copy of the path.
[[nodiscard]] QCoro::Task<QStringList> loadDocumentParagraphs(WorkerPools& workers, QString path, bool word);

} // namespace kavo::media
