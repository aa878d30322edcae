// The private folders' and files' calls of this system, in a temporary folder.
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace files = kavo::private_files;

namespace {

// Checks the private file calls on real files, each test in a temporary folder that is deleted
// when the test ends. Text files and links are laid down with plain QFile calls, and the outcome
// is read back through statusOf, OwnFile or QFile. Steps inside a test build on each other: a file
// is narrowed only after its open mode was checked, and emptied only after its old text was read.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(PrivateFiles, StatusTellsKindAndWhetherOthersMayRead)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    writeText(dir.filePath("open.txt"), "four");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("open.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(files::makeOwnerOnlyFolder(dir.filePath("own")));
    ASSERT_TRUE(QFile::link(dir.filePath("own"), dir.filePath("link")));

    struct Case {
        const char* name;
        files::Links links;
        files::Kind kind;
        bool openToOthers;
    };
    // The name "link" appears twice: refusing links reports the link itself, following them
    // reports the folder it points to.
    const Case cases[] = {
        {"absent", files::Links::Refuse, files::Kind::Missing, false},
        {"open.txt", files::Links::Refuse, files::Kind::File, true},
        {"own", files::Links::Refuse, files::Kind::Folder, false},
        {"link", files::Links::Refuse, files::Kind::Link, false},
        {"link", files::Links::Follow, files::Kind::Folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const files::Status status = files::statusOf(dir.filePath(c.name), c.links);
        EXPECT_EQ(status.kind, c.kind);
        // For a missing path or a link only the kind is checked, so the false in those rows is
        // never compared.
        if (c.kind == files::Kind::Missing || c.kind == files::Kind::Link) continue;
        EXPECT_TRUE(status.ownedByUser);
        EXPECT_EQ(status.openToOthers, c.openToOthers);
    }
    EXPECT_EQ(files::statusOf(dir.filePath("open.txt"), files::Links::Refuse).size, 4);
    // Owner read and write make 6, no group rights 0, others' read 4, hence 0604.
    EXPECT_EQ(files::statusOf(dir.filePath("open.txt"), files::Links::Refuse).modeText, "0604");

    ASSERT_TRUE(files::narrowToOwner(dir.filePath("open.txt")));
    EXPECT_FALSE(files::statusOf(dir.filePath("open.txt"), files::Links::Refuse).openToOthers);
}

TEST(PrivateFiles, OwnerOnlyFileIsNeverMadeThroughALink)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString target = dir.filePath("target");
    writeText(target, "kept");
    // The link points at a file with content, so creating through it would show as lost text.
    ASSERT_TRUE(QFile::link(target, dir.filePath("planted")));

    EXPECT_FALSE(files::createOwnerOnlyFile(dir.filePath("planted")));
    files::OwnFile reading = files::OwnFile::openForReading(dir.filePath("planted"));
    EXPECT_FALSE(reading.isOpen());
    EXPECT_EQ(reading.failure(), files::Failure::Link);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");

    // An existing file opened to others comes back empty and owner-only.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // This call empties the file, so it has to come after the check that the text was kept.
    ASSERT_TRUE(files::createOwnerOnlyFile(target));
    const files::Status status = files::statusOf(target, files::Links::Refuse);
    EXPECT_EQ(status.size, 0);
    EXPECT_FALSE(status.openToOthers);
}

TEST(PrivateFiles, NewFileIsWrittenFlushedAndGivenANameThatNeverReplaces)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString part = dir.filePath("key.part");
    files::OwnFile file = files::OwnFile::createNew(part);
    ASSERT_TRUE(file.isOpen()) << file.failureText();
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_TRUE(file.writeAll(bytes, sizeof bytes));
    EXPECT_TRUE(file.flush());
    EXPECT_TRUE(file.close());
    // The name stays taken after the first file is closed, and createNew must report that instead
    // of opening the file.
    EXPECT_EQ(files::OwnFile::createNew(part).failure(), files::Failure::Exists);

    EXPECT_EQ(files::linkNewName(part, dir.filePath("key"), nullptr), files::Failure::None);
    writeText(dir.filePath("other"), "x");
    std::string text;
    // The name "other" is in use, so the link is refused and the reason is put into text.
    EXPECT_EQ(files::linkNewName(part, dir.filePath("other"), &text), files::Failure::Exists);
    EXPECT_FALSE(text.empty());

    files::OwnFile reading = files::OwnFile::openForReading(dir.filePath("key"));
    ASSERT_TRUE(reading.isOpen());
    const files::Status status = reading.status();
    EXPECT_EQ(status.kind, files::Kind::File);
    EXPECT_FALSE(status.openToOthers);
    unsigned char back[3] = {};
    EXPECT_TRUE(reading.readAll(back, sizeof back));
    EXPECT_EQ(back[2], 3);
    // The three bytes are used up, so asking for even one more must fail.
    EXPECT_FALSE(reading.readAll(back, 1));

    EXPECT_EQ(files::removeFile(dir.filePath("key"), nullptr), files::Failure::None);
    EXPECT_EQ(files::removeFile(dir.filePath("key"), nullptr), files::Failure::Missing);
    EXPECT_EQ(files::OwnFile::openForReading(dir.filePath("key")).failure(), files::Failure::Missing);
}
