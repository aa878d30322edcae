// The share intake: de-duplication of file shares, copies in the program's own folder (the platform's
// files are never deleted), the pending text and contact card, and the channel handler.
#include "session/app_state.h"
#include "session/external_share.h"
#include "session/external_shared_file.h"
#include "base/workers.h"
#include "tests/session/app_state_fakes.h"
#include "tests/session/native_channel_fakes.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const QString kShare = QStringLiteral("com.kavo.privatechat/external_share");

// Describes one file as the platform passes it. The path says where to copy from and the name is
// free text, so the two need not agree.
QVariantMap sharedFile(const QString& path, const QString& name)
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("name"), name}, {QStringLiteral("mime"), QStringLiteral("image/png")}};
}

// Gives the intake a share folder inside the temporary folder, apart from the "originals" folder
// that plays the platform's files. A test calls started() before share(), because the intake does
// not exist until then.
class ShareTest : public AppStateTest {
protected:
    AppState& started()
    {
        // The intake of an earlier start goes before its state does.
        intake.reset();
        AppState& state = initialisedState();
        ExternalSharePorts ports;
        // Stands in for the contact card parser. The prefix is 20 characters long, so mid(20) of
        // the first line is the account id, such as "ann_1"; text without the prefix is no card.
        ports.contactCardAccountId = [](const QString& text) -> std::optional<QString> {
            if (!text.startsWith(QStringLiteral("https://kavos.app/c/"))) return std::nullopt;
            return text.section(QLatin1Char('\n'), 0, 0).mid(20);
        };
        // Fixed words in place of translated texts let a test tell from the status which of the
        // two ports was used.
        ports.unusableText = [](AppLanguage) { return QStringLiteral("unusable"); };
        ports.skippedNotice = [](AppLanguage, const QStringList& names) -> QString { return QStringLiteral("skipped ") + names.join(QLatin1Char(',')); };
        intake = std::make_unique<ExternalShareIntake>(state, messengers.appSide(), file(QStringLiteral("share")), std::move(ports));
        intake->configure();
        return state;
    }
    // Writes a file outside the share folder, as the platform would own it. The stream closes when
    // the function returns, so the content is on disk before the path is shared.
    QString original(const QString& name)
    {
        QDir().mkpath(file(QStringLiteral("originals")));
        const QString path = file(QStringLiteral("originals/") + name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("picture");
        return path;
    }
    // Hands the payload straight to the intake and waits for it, without going through the
    // channel.
    void share(const QVariant& payload) { runSync(intake->acceptExternalShare(payload)); }
    QVariantMap fileShare(const QString& id, const QVariantList& files)
    {
        return {{QStringLiteral("id"), id}, {QStringLiteral("files"), files}};
    }
    // Deletions run in the background.
    void settle()
    {
        // Without draining the workers first, a check for a deleted file could run before its
        // deletion and fail at random.
        workers->drain();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Dropping the intake may still leave deletions running, so they are settled before the
        // base removes the folder they work in.
        intake.reset();
        settle();
        AppStateTest::TearDown();
    }

    engine::LinkedMessengers messengers;
    std::unique_ptr<ExternalShareIntake> intake;
};

TEST_F(ShareTest, SharedFilesAreCopiesAndDismissalDeletesOnlyThem)
{
    AppState& state = started();
    const QString picture = original(QStringLiteral("a.png"));
    // The name tries to climb out of the folder. The copy must still lie below the share folder,
    // while the name kept for display is unchanged.
    share(fileShare(QStringLiteral("s1"), {sharedFile(picture, QStringLiteral("../../a.png"))}));

    ASSERT_EQ(state.externalShare().pendingFiles.size(), 1);
    // Taken by value, since clearing the pending files empties the list and the path is needed
    // afterwards.
    const ExternalSharedFile copy = state.externalShare().pendingFiles.front();
    EXPECT_TRUE(copy.path.startsWith(intake->shareFolder() + QLatin1Char('/')));
    EXPECT_EQ(copy.name, QStringLiteral("../../a.png"));
    EXPECT_EQ(copy.mime, QStringLiteral("image/png"));
    EXPECT_TRUE(QFileInfo::exists(copy.path));
    EXPECT_EQ(state.externalShare().pendingShareId, QStringLiteral("s1"));

    intake->clearPendingExternalShareFiles();
    settle();
    EXPECT_FALSE(QFileInfo::exists(copy.path));
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_EQ(state.externalShare().pendingShareId, std::nullopt);

    // The same share delivered again changes nothing, even after the files were discarded.
    share(fileShare(QStringLiteral("s1"), {sharedFile(picture, QStringLiteral("a.png"))}));
    EXPECT_TRUE(state.externalShare().pendingFiles.isEmpty());
}

TEST_F(ShareTest, ReplacedFilesLoseTheirCopiesAndTakenFilesStay)
{
    AppState& state = started();
    const QString picture = original(QStringLiteral("a.png"));
    share(fileShare(QStringLiteral("s1"), {sharedFile(picture, QStringLiteral("a.png"))}));
    // The path is kept in a variable because the second share replaces the list that held it.
    const QString first = state.externalShare().pendingFiles.front().path;
    share(fileShare(QStringLiteral("s2"), {sharedFile(picture, QStringLiteral("b.png"))}));
    settle();
    EXPECT_FALSE(QFileInfo::exists(first));
    const QString second = state.externalShare().pendingFiles.front().path;

    // With false the list and the share id are cleared but the copy stays on disk, for a caller
    // that has taken the file over and still needs it.
    intake->clearPendingExternalShareFiles(false);
    settle();
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(state.externalShare().pendingShareId, std::nullopt);
    EXPECT_TRUE(state.externalShare().pendingFiles.isEmpty());
}

TEST_F(ShareTest, SharesWithoutUsableFiles)
{
    struct Case {
        const char* name;
        QVariantMap payload;
        QString status;
    };
    // Two kinds of unusable entry: a map with an empty path, and an entry that is no map at all.
    const QVariantList unusable{QVariantMap{{QStringLiteral("path"), QString()}, {QStringLiteral("name"), QStringLiteral("x")}},
                                QStringLiteral("not a map")};
    // An error is reported once no file is left to use, whether the entries were malformed or the
    // file is gone. Without an error nothing is said, and an id that is not text drops the whole
    // share, its error included.
    const Case cases[] = {
        {"with an error", {{QStringLiteral("id"), QStringLiteral("s1")}, {QStringLiteral("files"), unusable},
                           {QStringLiteral("error"), QStringLiteral("denied")}}, QStringLiteral("unusable")},
        {"file gone, with an error", {{QStringLiteral("id"), QStringLiteral("s2")},
                                      {QStringLiteral("files"), QVariantList{sharedFile(QStringLiteral("/gone.png"), QStringLiteral("g"))}},
                                      {QStringLiteral("error"), QStringLiteral("denied")}}, QStringLiteral("unusable")},
        {"without an error", {{QStringLiteral("id"), QStringLiteral("s3")}, {QStringLiteral("files"), unusable}}, QString()},
        {"id not a text", {{QStringLiteral("id"), 7}, {QStringLiteral("error"), QStringLiteral("denied")}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = started();
        int notified = 0;
        QObject::connect(&state, &AppState::changed, [&] { ++notified; });
        share(c.payload);
        EXPECT_EQ(state.status(), c.status);
        // A share that sets a status signals one change; one that has no effect signals none.
        EXPECT_EQ(notified, c.status.isEmpty() ? 0 : 1);
        EXPECT_TRUE(state.externalShare().pendingFiles.isEmpty());
    }
}

TEST_F(ShareTest, SkippedFilesAreNamedInTheStatus)
{
    AppState& state = started();
    QVariantMap payload = fileShare(QStringLiteral("s1"), {sharedFile(original(QStringLiteral("a.png")), QStringLiteral("a.png"))});
    // The number 3 is not a name and is left out, so the notice lists just the two texts, in their
    // order.
    payload.insert(QStringLiteral("skipped"), QVariantList{QStringLiteral("b.heic"), 3, QStringLiteral("c.raw")});
    share(payload);
    EXPECT_EQ(state.status(), QStringLiteral("skipped b.heic,c.raw"));
}

// Texts are trimmed line by line, blank lines fall away and the result is cut at 4096 characters.
// A contact card is kept apart from the pending text, so neither replaces the other.
TEST_F(ShareTest, TextsAndContactCards)
{
    AppState& state = started();
    share(QString(5000, QLatin1Char('a')));
    ASSERT_TRUE(state.externalShare().pendingText);
    EXPECT_EQ(state.externalShare().pendingText->size(), 4096);
    EXPECT_EQ(state.status(), QString()); // "externalShareReady" is a confirmation

    int notified = 0;
    QObject::connect(&state, &AppState::changed, [&] { ++notified; });
    // Repeating the text that is already pending changes nothing and therefore signals nothing.
    share(QString(5000, QLatin1Char('a')));
    EXPECT_EQ(notified, 0);

    // Cleaning turns this into two lines, the card address and "hello"; the first yields "ann_1".
    // The 4096 characters from before remain pending.
    share(QStringLiteral("  https://kavos.app/c/ann_1 \r\n\n  hello  "));
    EXPECT_EQ(state.externalShare().pendingContactCard, QStringLiteral("ann_1"));
    EXPECT_EQ(state.externalShare().pendingText->size(), 4096);

    EXPECT_EQ(intake->consumePendingExternalShareText()->size(), 4096);
    // Consuming takes the text out, so a second call finds none and the same text can't be used
    // twice.
    EXPECT_EQ(intake->consumePendingExternalShareText(), std::nullopt);
    share(QStringLiteral(" line one \r\n\n\t line two "));
    EXPECT_EQ(state.externalShare().pendingText, QStringLiteral("line one\nline two"));
    intake->clearPendingExternalShareText();
    EXPECT_EQ(state.externalShare().pendingText, std::nullopt);
    // After trimming no line is left, which counts as no text and not as an empty one.
    share(QStringLiteral(" \n \n"));
    EXPECT_EQ(state.externalShare().pendingText, std::nullopt);
}

TEST_F(ShareTest, ChannelDeliversSharesAndLeftoversOfAnEarlierRunGo)
{
    // The old folder has to exist before started(), because leftovers are removed while the intake
    // is being set up.
    QDir().mkpath(file(QStringLiteral("share/9_old")));
    QFile leftover(file(QStringLiteral("share/9_old/x.png")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    AppState& state = started();
    EXPECT_FALSE(leftover.exists());

    RecordingNativeSide native(messengers.hostSide(), kShare);
    native.send(QStringLiteral("externalShare"), fileShare(QStringLiteral("s1"), {sharedFile(original(QStringLiteral("a.png")), QStringLiteral("a.png"))}));
    // An unknown method with a text payload must not be taken for shared text, which the last
    // check of this test confirms.
    native.send(QStringLiteral("somethingElse"), QStringLiteral("ignored"));
    ASSERT_TRUE(pumpUntil([&] { return !state.externalShare().pendingFiles.isEmpty(); }));
    EXPECT_EQ(state.externalShare().pendingText, std::nullopt);
}

} // namespace
} // namespace kavo::test
