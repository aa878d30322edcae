// Files and texts shared into the program: their kinds by name and type, the cleaned text, the skipped
// files' notice in English and Japanese, and the copies' preparation as documents.
#include "base/errors.h"
#include "media/chat_media_draft.h"
#include "media/external_share_files.h"
#include "session/external_share.h"
#include "tests/support/run_sync.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Checks the path a shared file or text takes on its way in: a kind is chosen from name and type,
// the file becomes a picked media file, and that goes to the chat draft's preparation, which may
// refuse it. Text and notices are checked apart from that path. The tests share no state, so they
// may run in any order; the one that needs a real file writes it in its own temporary folder.
TEST(ExternalShareFiles, KindsComeFromTheNameFirstThenTheType)
{
    struct Case {
        const char* name;
        const char* mime;
        MessageKind kind;
    };
    // A known suffix beats the type and ignores case, so "scan.PDF" is a document despite
    // image/jpeg. Names without a suffix, "clip" and "picture", fall back to the type.
    const Case cases[] = {
        {"scan.PDF", "image/jpeg", MessageKind::file}, {"clip", "video/mp4", MessageKind::video},
        {"archive.zip", "", MessageKind::file},        {"photo.HEIC", "", MessageKind::image},
        {"movie.m4v", "", MessageKind::video},         {"notes.txt", "video/mp4", MessageKind::file},
        {"picture", "image/png", MessageKind::image},
    };
    for (const Case& c : cases) {
        const ExternalSharedFile file{QStringLiteral("/copies/x"), QString::fromLatin1(c.name), QString::fromLatin1(c.mime)};
        EXPECT_EQ(externalSharedFileKind(file), c.kind) << c.name;
    }
}

TEST(ExternalShareFiles, AnArchiveIsADocumentWhosePreparationFails)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("archive.zip"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("PK\x03\x04");
    out.close();
    const ExternalSharedFile shared{path, QStringLiteral("archive.zip"), QString()};
    const PickedMediaFile picked = externalSharedPickedFile(shared);
    EXPECT_EQ(picked.path, path);
    // The empty type of the shared file must arrive as no type at all, not as an empty string.
    EXPECT_FALSE(picked.mimeType.has_value());
    // The archive is still given the document kind; the refusal comes later, from the preparation,
    // as an error with this exact text.
    try {
        (void)runSync(ChatMediaDraft::prepare(picked, externalSharedFileKind(shared), {}, true));
        FAIL() << "an archive was prepared";
    } catch (const KavoError& error) {
        EXPECT_EQ(error.message(), "Unsupported document type");
    }
}

TEST(ExternalShareFiles, SharedTextIsCleaned)
{
    EXPECT_EQ(normalizeExternalShareText(QStringLiteral("  \n \r\n\t\n")), std::nullopt);
    EXPECT_EQ(normalizeExternalShareText(QStringLiteral(" one \r\n\r\n two\r\n")), QStringLiteral("one\ntwo"));
    // 4095 + 1 + 904 makes 5000 characters, with the blank placed exactly as the 4096th, so the
    // cut leaves it at the end.
    const QString longText = QString(4095, QLatin1Char('a')) + QStringLiteral(" ") + QString(904, QLatin1Char('b'));
    const std::optional<QString> cut = normalizeExternalShareText(longText);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->size(), 4095); // the first 4096 with the trailing blank trimmed
    EXPECT_FALSE(cut->endsWith(QLatin1Char(' ')));
}

TEST(ExternalShareFiles, TheSkippedNoticeNamesThreeAndCountsAll)
{
    const QStringList names{QStringLiteral("a.exe"), QStringLiteral("b.iso"), QStringLiteral("c.dmg"), QStringLiteral("d.apk")};
    EXPECT_EQ(externalShareSkippedNotice(AppLanguage::en, names),
              QStringLiteral("Skipped 4 file(s) in an unsupported format: a.exe, b.iso, c.dmg…"));
    const QString japanese = externalShareSkippedNotice(AppLanguage::ja, names);
    EXPECT_TRUE(japanese.contains(QStringLiteral("a.exe、b.iso、c.dmg…")));
    EXPECT_TRUE(japanese.contains(QStringLiteral("4")));
    // One name is below the limit of three, so no ellipsis follows it.
    EXPECT_EQ(externalShareSkippedNotice(AppLanguage::ru, names.mid(0, 1)),
              QStringLiteral("Пропущено файлов в неподдерживаемом формате: 1 — a.exe"));
    EXPECT_EQ(externalShareText(AppLanguage::en, QStringLiteral("unusable")),
              QStringLiteral("The shared files could not be opened or are in unsupported formats."));
}

} // namespace
} // namespace kavo::test
