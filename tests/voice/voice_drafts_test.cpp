// The draft folder: the id pattern, the folder made private, anything but this user's closed directory
// refused, and the start-up sweep's names.
#include "base/errors.h"
#include "base/workers.h"
#include "platform/folders.h"
#include "store/voice_drafts.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "voice/voice_draft_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kavo::test {
namespace {

// Checks where voice drafts may be written and what the start-up sweep takes away, on real files
// below the test's own temporary folder. Each test first sets up what stands at the voice_drafts
// path (nothing, a file, a directory or a link), then calls createVoiceDraftFile or
// recoverVoiceDrafts and looks at the returned path, the start of the failure text and what is
// left on disk. The permission checks need Unix modes and are built only there.
class VoiceDrafts : public TempFolderTest {
protected:
    [[nodiscard]] StandardFolders folders() const { return StandardFolders(folder()); }
    [[nodiscard]] QString temporary() const { return folders().temporary(); }
    // Names the path and makes nothing, so each test decides what stands there.
    [[nodiscard]] QString drafts() const { return QDir(temporary()).filePath(QStringLiteral("voice_drafts")); }
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
};

TEST_F(VoiceDrafts, ClientIdsOfTheDraftPatternAloneAreAccepted)
{
    struct Case {
        const char* id;
        bool accepted;
    };
    // Two runs of digits are needed: "voice-1" lacks the second and "voice-a-2" has a letter. The
    // id becomes part of a file name, so "voice-1-2/../x" could lead elsewhere, and even a
    // trailing space is refused.
    for (const Case& c : {Case{"voice-1-2", true}, Case{"voice-1776000000000000-4294967295", true}, Case{"voice-1", false},
                          Case{"voice-a-2", false}, Case{"voice-1-2/../x", false}, Case{"media-1-2", false}, Case{"voice-1-2 ", false}}) {
        const QString id = QString::fromLatin1(c.id);
        if (c.accepted) {
            const QString path = runSync(createVoiceDraftFile(id, folders()));
            EXPECT_EQ(path, QDir(drafts()).filePath(id + QStringLiteral(".voice.m4a"))) << c.id;
            EXPECT_FALSE(QFileInfo::exists(path)) << "the file itself is not made";
        } else {
            // rfind from position 0 matches only at the start, so this checks the beginning of the
            // text and leaves the rest open.
            EXPECT_EQ(failureOf(createVoiceDraftFile(id, folders())).rfind("ArgumentError: Invalid argument (clientId)", 0), 0u) << c.id;
        }
    }
}

TEST_F(VoiceDrafts, TheFolderIsMadeWithItsParentsAndClosedToOthers)
{
    // Neither level exists yet, so the call has to make both as well as the draft folder.
    const QString parent = file(QStringLiteral("deeper/still"));
    const QString path = runSync(createVoiceDraftFile(QStringLiteral("voice-1-2"), folders(), parent));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
#ifdef Q_OS_UNIX
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info), 0);
    // The mask drops the file type bits; 0700 leaves access to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif
}

TEST_F(VoiceDrafts, AFileAtTheFolderFailsEveryStartAndTheNextSweepRemovesIt)
{
    // Only the parent is made, so touch can put a plain file where the folder belongs.
    QDir().mkpath(temporary());
    touch(drafts());
    // The second attempt shows that a failed start does not clear the file away; that is left to
    // the sweep.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(failureOf(createVoiceDraftFile(QStringLiteral("voice-1-2"), folders())).rfind("FileSystemException: Invalid voice draft directory", 0),
                  0u);
    WorkerPools pools;
    runSync(recoverVoiceDrafts(folders(), pools.pool("files")));
    EXPECT_FALSE(QFileInfo::exists(drafts()));
    // After the sweep the same call makes the folder, and failureOf reports that nothing was
    // thrown.
    EXPECT_EQ(failureOf(createVoiceDraftFile(QStringLiteral("voice-1-2"), folders())), "no failure");
}

#ifdef Q_OS_UNIX
TEST_F(VoiceDrafts, AFolderOthersMayEnterOrALinkToOneIsRefusedAndALinkToAPrivateOneIsFollowed)
{
    QDir().mkpath(temporary());
    // Open to others: another user could read the drafts.
    QDir().mkpath(drafts());
    // This is mode 0705: others may list and enter the folder but not write to it, and that is
    // already enough to be refused.
    QFile::setPermissions(drafts(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_EQ(failureOf(createVoiceDraftFile(QStringLiteral("voice-1-2"), folders())).rfind("FileSystemException", 0), 0u);
    // The directory has to go before a link can be made at the same path.
    QDir(drafts()).removeRecursively();

    // A planted link to an open folder draws the drafts into it: refused.
    const QString open = file(QStringLiteral("open"));
    QDir().mkpath(open);
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    ASSERT_TRUE(QFile::link(open, drafts()));
    EXPECT_EQ(failureOf(createVoiceDraftFile(QStringLiteral("voice-1-2"), folders())).rfind("FileSystemException", 0), 0u);
    // Removes the link itself; the open folder it points to stays.
    QFile::remove(drafts());

    // A link to a directory of this user closed to others is followed.
    const QString closed = file(QStringLiteral("closed"));
    // Made with 0700 from the first moment, so there is no time at which others could enter it.
    ASSERT_EQ(::mkdir(QFile::encodeName(closed).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(closed, drafts()));
    // The returned path keeps the link's name and is not resolved to the target.
    EXPECT_EQ(runSync(createVoiceDraftFile(QStringLiteral("voice-3-4"), folders())), QDir(drafts()).filePath(QStringLiteral("voice-3-4.voice.m4a")));
}
#endif

TEST_F(VoiceDrafts, TheSweepRemovesTheFolderAndLegacyDraftsOnly)
{
    QDir().mkpath(drafts());
    touch(QDir(drafts()).filePath(QStringLiteral("voice-5-6.voice.m4a")));
    struct Case {
        const char* name;
        bool removed;
    };
    // Only the full pattern goes: two numbers and the ".voice.m4a" ending. A plain ".m4a", a
    // letter for a number or another prefix keeps the file, since other things live in the
    // temporary folder too.
    const Case cases[] = {{"voice-17-42.voice.m4a", true}, {"voice-17-42.m4a", false}, {"voice-x-1.voice.m4a", false},
                          {"other.voice.m4a", false}};
    for (const Case& c : cases) touch(QDir(temporary()).filePath(QString::fromLatin1(c.name)));
    WorkerPools pools;
    runSync(recoverVoiceDrafts(folders(), pools.pool("files")));
    // The folder goes as a whole, together with the draft inside it.
    EXPECT_FALSE(QFileInfo::exists(drafts()));
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(QDir(temporary()).filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
}

} // namespace
} // namespace kavo::test
