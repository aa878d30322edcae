// The outbox with the app and the account: what a restart brings back, rows of other accounts and
// unreadable rows, locking and going offline, the end of a session and the wipe.
#include "base/json.h"
#include "messaging/outbox_storage.h"
#include "messaging/staging_sweep.h"
#include "tests/messaging/messaging_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

class OutboxLifecycleTest : public MessagingTest {
protected:
    // QFile does not create missing folders, so the path is made first. A failed assertion in here
    // ends only this helper; the calling test goes on.
    void writeFile(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("bytes");
    }
};

TEST_F(OutboxLifecycleTest, ARestartBringsBackWaitingEntriesAndKeepsRefusedOnesForTheUser)
{
    // While locked nothing is sent, so the failures can be set by hand without an attempt changing
    // them.
    lock();
    const auto waiting = queueText(QStringLiteral("one"));
    const auto refused = queueText(QStringLiteral("two"));
    waiting->failure = OutboxFailure::network;
    waiting->failed = true;
    refused->failure = OutboxFailure::refused;
    refused->failed = true;
    // The fields were changed directly on the entries, so the outbox has to be told before it
    // writes the rows again. Those writes must be done before the restart, or it would read the
    // rows as they were first queued.
    outbox->noteProgress(waiting->text);
    outbox->noteProgress(refused->text);
    runSync(outbox->writesSettled());
    restart();
    unlock();

    // Both rows come back. The one with the network failure reads as pending and is sent, while
    // the refused one stays and waits for the user.
    waitFor([&] { return outbox->entries().size() == 1 && savedMessageIds().size() == 1; });
    EXPECT_EQ(routes.messages()[0].clientMessageId, waiting->text->clientMessageId);
    const auto kept = outbox->entries()[0];
    EXPECT_EQ(kept->key(), refused->key());
    EXPECT_EQ(kept->failure, OutboxFailure::refused);
    // The restart made new entry objects, so the old pointer is no use here and the entry is found
    // by its key.
    outbox->retry(kept->key());
    waitFor([&] { return outbox->entries().empty(); });
    EXPECT_EQ(routes.messages().size(), 2u);
}

TEST_F(OutboxLifecycleTest, RowsOfAnotherAccountOrWithoutTagAreDeletedWithTheirFilesUnreadableOnesStay)
{
    const QString source = file(QStringLiteral("owned.png"));
    const QString draft = file(QStringLiteral("draft.enc"));
    writeFile(source);
    writeFile(draft);
    const auto keep = [] { return true; };
    const QString media = QStringLiteral(R"({"v":1,"peer":"bob","seq":1,"created_at":"2026-01-01T00:00:00Z","failed":false,)"
                                         R"("media":{"cmid":"m-1","mcid":"media-1","source":"%1","owned":true,"kind":"image",)"
                                         R"("mime":"image/png","name":"a.png","burn":false}})")
                              .arg(source);
    // This row decodes but has no session member, the one below names another session. The third
    // has an unknown version and the fourth is not JSON, so of four rows the first two are deleted
    // and two remain.
    runSync(saveOutboxEntry(*localStore, cipher, media, QStringLiteral("pending-m-1"), QStringLiteral("bob"), 1, keep));
    Json other = parseJson(QByteArray(R"({"v":1,"peer":"bob","seq":2,"created_at":"2026-01-01T00:00:00Z","failed":false,
        "text":{"cmid":"m-2","body":"x"},"session":"someone else"})"));
    runSync(saveOutboxEntry(*localStore, cipher, dumpJsonText(other), QStringLiteral("pending-m-2"), QStringLiteral("bob"), 2, keep));
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral(R"({"v":2})"), QStringLiteral("pending-m-3"),
                            QStringLiteral("bob"), 3, keep));
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral("not json"), QStringLiteral("pending-m-4"),
                            QStringLiteral("bob"), 4, keep));
    restart();
    runSync(outbox->writesSettled());

    EXPECT_TRUE(outbox->entries().empty());
    // The row marks its source as owned, so the file goes together with the row.
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(storedRows(), 2) << "rows that do not decode stay stored";
    restart();
    EXPECT_EQ(storedRows(), 2);
    EXPECT_EQ(routes.sendRequests(), 0);
    (void)draft;
}

TEST_F(OutboxLifecycleTest, LockedEntriesWaitAndGoOutInOrderWhenUnlocked)
{
    lock();
    const auto one = queueText(QStringLiteral("one"));
    const auto two = queueText(QStringLiteral("two"));
    const auto three = queueText(QStringLiteral("three"));
    runSync(outbox->writesSettled());
    // Three entries are queued and stored, yet no try was made: the lock holds them back before
    // the first attempt.
    EXPECT_EQ(textAttempts, 0);
    unlock();
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 3u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, one->text->clientMessageId);
    EXPECT_EQ(routes.messages()[1].clientMessageId, two->text->clientMessageId);
    EXPECT_EQ(routes.messages()[2].clientMessageId, three->text->clientMessageId);
    // No retry or wait timer may outlive the queue once it is empty.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// Nine failures are enough for three rounds of three tries: the first one, the one that coming
// back online starts, and the one after its pause.
TEST_F(OutboxLifecycleTest, ComingBackOnlineRetriesAtOnceAndTheRoundsGoOnGrowing)
{
    // Every try fails at the send's turn, so no request is left in flight at the end.
    for (int i = 0; i < 9; ++i) scripted.push_back(std::make_exception_ptr(SocketError("down")));
    const auto entry = queueText(QStringLiteral("x"));
    drive([&] { return settled(entry); });
    state_->session().networkUnavailable = true;
    state_->notifyFeatureChange(StateSlice::session);
    clock.advance(4s);
    EXPECT_EQ(textAttempts, 3) << "a round while offline only waits";
    state_->session().networkUnavailable = false;
    // Noted before the change is announced. The fourth try must carry this very time, which means
    // that it did not wait for any timer.
    const Timestamp online = clock.now();
    state_->notifyFeatureChange(StateSlice::session);
    drive([&] { return textAttempts == 6 && settled(entry); });
    EXPECT_EQ(tryTimes[3], online);
    // Six tries are noted by now, so the next one is tryTimes[6], the first of the third round. It
    // has to come 12 seconds after the sixth, tryTimes[5].
    const std::size_t before = tryTimes.size();
    drive([&] { return tryTimes.size() > before; });
    EXPECT_EQ(tryTimes[before].microsSince(tryTimes[5]), 12'000'000);
}

TEST_F(OutboxLifecycleTest, DisposingEndsAnAttemptPausedBetweenTries)
{
    scripted.push_back(std::make_exception_ptr(SocketError("down")));
    queueText(QStringLiteral("x"));
    // One attempt alone would not do: the test needs the moment after the failure, when the pause
    // before the next try already has its timer.
    waitFor([&] { return textAttempts == 1 && clock.pendingTimers() > 0; });
    // Other timers may be pending as well, so the test compares with this count and expects
    // exactly one fewer.
    const std::size_t paused = clock.pendingTimers();
    outbox->dispose();
    EXPECT_EQ(clock.pendingTimers(), paused - 1) << "the pause's timer is gone with the attempt";
    // Moves the clock on and lets queued events run, so that an attempt that survived the dispose
    // would show up as a second try.
    clock.advance(5s);
    QCoreApplication::processEvents();
    EXPECT_EQ(textAttempts, 1);
}

TEST_F(OutboxLifecycleTest, SignOutClearsTheTableAfterTheWriteInFlightAndDeletesTheFolder)
{
    lock();
    // The write of this row is deliberately not awaited. The session ends while it may still be
    // under way, and a clean-up that did not wait for it would clear the table first and then find
    // the row stored after all.
    queueText(QStringLiteral("one"));
    const QString folder = *outbox->outboxFolder();
    writeFile(QDir(folder).filePath(QStringLiteral("media-1_a.png")));
    outbox->endSession();
    // The entries are gone as soon as the call returns. The table and the folder are only certain
    // to be cleared once the clean-up has finished.
    EXPECT_TRUE(outbox->entries().empty());
    runSync(outbox->cleanUpFinished());
    EXPECT_EQ(storedRows(), 0);
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(OutboxLifecycleTest, AfterARestartANewMessageWaitsForTheStoredOnesOfItsConversation)
{
    lock();
    const auto stored = queueText(QStringLiteral("A"));
    runSync(outbox->writesSettled());
    Gate load;
    // Holds the load where it opens the stored rows, so B is queued while A is known to the table
    // but not yet to the new engine.
    cipher.holdOpen = &load;
    outbox->dispose();
    makeEngine();
    unlock(); // the load of the stored rows starts and waits at the gate
    // Time moves on so that a send that only waits for a timer would get its chance before the
    // check below.
    clock.advance(1s);
    const auto typed = queueText(QStringLiteral("B"));
    runSync(outbox->writesSettled());
    EXPECT_FALSE(typed->sending) << "sent while the stored rows were still loading";
    EXPECT_EQ(routes.sendRequests(), 0);

    // The cipher is taken off the gate before the gate opens, so later rows are opened without
    // going to it.
    cipher.holdOpen = nullptr;
    load.open();
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 2u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, stored->text->clientMessageId);
    EXPECT_EQ(routes.messages()[1].clientMessageId, typed->text->clientMessageId);
}

TEST_F(OutboxLifecycleTest, AMessageQueuedBeforeTheStoreIsBoundWaitsForTheStoredOnes)
{
    lock();
    const auto stored = queueText(QStringLiteral("A"));
    runSync(outbox->writesSettled());
    outbox->dispose();
    // The next start knows the session before its database is tied to the account.
    state_->session().boundAccountId.reset();
    makeEngine();
    unlock();
    clock.advance(1s);
    // The session is there and the app is unlocked, but without a bound account the stored rows
    // cannot be loaded yet. B must wait even though no load is running, since sending it now would
    // put it ahead of A.
    const auto typed = queueText(QStringLiteral("B"));
    runSync(outbox->writesSettled());
    QCoreApplication::processEvents();
    EXPECT_FALSE(typed->sending) << "sent before the stored rows were loaded";
    EXPECT_EQ(routes.sendRequests(), 0);

    // The account is set first and then announced, since the load can only start when it finds the
    // account bound. A is then sent before B.
    state_->session().boundAccountId = QStringLiteral("u1");
    state_->notifyFeatureChange(StateSlice::session);
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 2u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, stored->text->clientMessageId);
    EXPECT_EQ(routes.messages()[1].clientMessageId, typed->text->clientMessageId);
}

TEST_F(OutboxLifecycleTest, AMessageTypedWhileTheStoredOnesLoadGoesAfterThemEveryTime)
{
    // The load runs free and the clock stands still: the order may not hang on either.
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        lock();
        const auto stored = queueText(QStringLiteral("stored"));
        runSync(outbox->writesSettled());
        outbox->dispose();
        makeEngine();
        // The routes keep the messages of earlier rounds, so each round counts from here. In the
        // third round this is 4, and the stored message must be at index 4 and the typed one at 5.
        const std::size_t before = routes.messages().size();
        unlock(); // the load of the stored rows starts
        // Queued straight after the unlock with no wait between, so that it competes with the
        // load.
        const auto typed = queueText(QStringLiteral("typed"));
        waitFor([&] { return outbox->entries().empty() && routes.messages().size() == before + 2; });
        EXPECT_EQ(routes.messages()[before].clientMessageId, stored->text->clientMessageId);
        EXPECT_EQ(routes.messages()[before + 1].clientMessageId, typed->text->clientMessageId);
    }
}

TEST_F(OutboxLifecycleTest, TheSignOutCleanUpClearsOnlyTheAccountItWasStartedFor)
{
    const auto keep = [] { return true; };
    // The second account gets a row of its own first. It is the one that must still be there at
    // the end.
    runSync(localStore->selectAccount(QStringLiteral("u2"), false));
    runSync(saveOutboxEntry(*localStore, cipher, QStringLiteral(R"({"v":1})"), QStringLiteral("pending-u2"),
                            QStringLiteral("carol"), 1, keep));
    runSync(localStore->selectAccount(QStringLiteral("u1"), false));

    lock();
    // Sealing comes before the row is written, so holding it keeps the write of u1 unfinished and
    // the clean-up waiting behind it.
    Gate seal;
    cipher.holdSeal = &seal;
    queueText(QStringLiteral("one")); // its row write waits at the gate
    outbox->endSession();
    // The next account is selected while the clean-up still waits for that write.
    runSync(localStore->selectAccount(QStringLiteral("u2"), false));
    cipher.holdSeal = nullptr;
    seal.open();
    runSync(outbox->cleanUpFinished());
    // The count is taken with u2 selected. None would mean that its table was cleared, two that
    // the late write of u1 landed in it.
    EXPECT_EQ(storedRows(), 1) << "the clean-up of u1 cleared u2's outbox";
}

TEST_F(OutboxLifecycleTest, TheWipeDropsEntriesAndFilesButLeavesTheTable)
{
    lock();
    const QString source = file(QStringLiteral("picked.png"));
    writeFile(source);
    // The last argument marks the source as owned by the message, which allows the outbox to move
    // the file into its own folder.
    auto media = std::make_shared<MediaSendOperation>(false, MessageKind::image, QStringLiteral("image/png"),
                                                      QStringLiteral("picked.png"), source, std::nullopt, true);
    const auto entries = runSync(outbox->enqueueMedia(QStringLiteral("bob"), {media}, contact(QStringLiteral("bob"))));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0]->media->source.contains(QStringLiteral("/chat_outbox/"))) << "an owned source is adopted";
    // Copied now, because the path is needed after the wipe has dropped the entries.
    const QString adopted = entries[0]->media->source;
    EXPECT_FALSE(QFile::exists(source));
    runSync(outbox->writesSettled());
    // With false the clean-up still removes the entries and their files but does not clear the
    // table, so the row is still counted below. The call without an argument, used for signing
    // out, clears it as well.
    outbox->endSession(false);
    runSync(outbox->cleanUpFinished());
    EXPECT_TRUE(outbox->entries().empty());
    EXPECT_FALSE(QFile::exists(adopted));
    EXPECT_EQ(storedRows(), 1);
}

TEST_F(OutboxLifecycleTest, ARenewedTokenKeepsTheQueue)
{
    lock();
    const auto entry = queueText(QStringLiteral("still here"));
    runSync(outbox->writesSettled());
    // The new token belongs to the same account, u1. Rows tagged with another session are deleted
    // at a start, so the tag must not change with the token or the message would be lost here.
    routes.addSession("tok-renewed", QStringLiteral("u1"));
    signIn(QStringLiteral("tok-renewed"));
    restart();
    unlock();
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 1u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, entry->text->clientMessageId);
}

TEST_F(OutboxLifecycleTest, TheStagingFolderIsSweptOncePerRun)
{
    const QString staging = file(QStringLiteral("chat_image_prepare"));
    writeFile(QDir(staging).filePath(QStringLiteral("left-over.jpg")));
    // The object itself remembers that it has swept. Its second call leaves the folder alone,
    // since by then a file in it may belong to a send of this run.
    StagingSweep run;
    run.sweepOnce(staging);
    EXPECT_FALSE(QDir(staging).exists());
    writeFile(QDir(staging).filePath(QStringLiteral("in-use.jpg")));
    run.sweepOnce(staging);
    EXPECT_TRUE(QFile::exists(QDir(staging).filePath(QStringLiteral("in-use.jpg"))));
    // The next run in the same process sweeps again.
    StagingSweep nextRun;
    nextRun.sweepOnce(staging);
    EXPECT_FALSE(QDir(staging).exists());
}

} // namespace
} // namespace kavo::test
