// The offline translation service over the scriptable translator: limits, shared jobs, the queue bound,
// the cache, dropped jobs, duplicates, model downloads, release and close.
#include "translation/offline_translation.h"

#include "tests/support/gate.h"
#include "tests/support/run_sync.h"
#include "tests/translation/fake_on_device_translator.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace kavo::test {
namespace {

using Result = TranslationRequest::Result;

// The fixture has the same name as the service it tests, so inside it the service has to be
// written as kavo::OfflineTranslations. Each test scripts the fake engine through the shared
// pointer that the service also holds.
class OfflineTranslations : public ::testing::Test {
protected:
    // Number, text and source id go together, so a recorded call such as "translate es>en texto 1"
    // tells which request caused it.
    static QString text(int index) { return QStringLiteral("texto %1").arg(index); }
    static QString id(int index) { return QStringLiteral("m%1").arg(index); }

    // The target is always English and the fake takes an unlisted text for Spanish, which is why
    // the answers begin with "[es>en]".
    TranslationRequest acquire(const QString& sourceId, const QString& body)
    {
        return service.acquire(sourceId, body, QStringLiteral("en"));
    }
    // The result of a request that has already ended.
    static Result ended(const TranslationRequest& request)
    {
        // The fake suspends at a gate and nowhere else, so without one the work is over when
        // acquire returns. Checking this first keeps a request that is still waiting from being
        // joined.
        EXPECT_TRUE(request.result().isDone());
        return runSync(request.result().join());
    }

    // Members are built in the order they are declared, and the service is built from this
    // pointer, so the pointer has to come first.
    std::shared_ptr<FakeOnDeviceTranslator> platform = std::make_shared<FakeOnDeviceTranslator>();
    kavo::OfflineTranslations service{platform};
};

TEST_F(OfflineTranslations, TranslatesUpTo8000Characters)
{
    // 8,000 characters are the last length accepted. With 8,001 the request ends at once with none
    // and the engine is never asked.
    const QString longest(8000, u'a');
    EXPECT_EQ(ended(acquire(id(1), longest)), QStringLiteral("[es>en] ") + longest);
    // Emptied here so that the check at the end covers just the two refused texts, the overlong
    // one and the blank one.
    platform->calls.clear();
    const TranslationRequest tooLong = acquire(id(2), longest + u'a');
    EXPECT_EQ(ended(tooLong), std::nullopt);
    // Too long is not the same as busy: busy marks a request turned away because the queue is
    // full.
    EXPECT_FALSE(tooLong.busy());
    EXPECT_EQ(ended(acquire(id(3), QStringLiteral(" \n "))), std::nullopt);
    EXPECT_TRUE(platform->calls.isEmpty());
}

TEST_F(OfflineTranslations, TwoViewsOfOneMessageShareOneJob)
{
    Gate gate;
    // The gate holds the first translation open, so the second view arrives while the job is still
    // pending. The fake keeps a plain pointer, so the gate must live until the waiting is over.
    platform->translationGate = &gate;
    const TranslationRequest first = acquire(id(1), text(1));
    const TranslationRequest second = acquire(id(1), text(1));
    // This compares the results themselves and not the texts: both views must hang on one job, not
    // on two that happen to answer alike.
    EXPECT_TRUE(first.result() == second.result());
    gate.open();
    EXPECT_EQ(ended(first), QStringLiteral("[es>en] texto 1"));
    EXPECT_EQ(ended(second), QStringLiteral("[es>en] texto 1"));
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 1);
    // Later views read the cache.
    EXPECT_EQ(ended(acquire(id(1), text(1))), QStringLiteral("[es>en] texto 1"));
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 1);
}

TEST_F(OfflineTranslations, SixtyFourPendingTurnAwayANewKeyButShareAPendingOne)
{
    Gate gate;
    platform->translationGate = &gate;
    std::vector<TranslationRequest> pending;
    // Jobs 0 to 63 stay pending behind the gate. The one already at the engine counts towards the
    // limit of 64 as well.
    for (int index = 0; index < kavo::OfflineTranslations::kPendingLimit; ++index) {
        pending.push_back(acquire(id(index), text(index)));
        EXPECT_FALSE(pending.back().busy());
    }
    // Both the source and the text are new, so there is no job to join and no room for another.
    // The request ends at once with none instead of waiting for a place.
    const TranslationRequest turnedAway = acquire(id(64), text(64));
    EXPECT_TRUE(turnedAway.busy());
    EXPECT_EQ(ended(turnedAway), std::nullopt);
    // Joining a pending job takes no place in the queue, so it works even when the queue is full.
    const TranslationRequest joining = acquire(id(5), text(5));
    EXPECT_FALSE(joining.busy());
    EXPECT_TRUE(joining.result() == pending[5].result());
    gate.open();
    EXPECT_EQ(ended(joining), QStringLiteral("[es>en] texto 5"));
    // 64 translations for 66 requests: the one turned away and the one that joined caused none.
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 64);
}

TEST_F(OfflineTranslations, TheCacheKeeps256EntriesLeastRecentlyUsedGoingFirst)
{
    // Entries 0 to 255 fill the cache exactly. Reading 0 again makes 1 the oldest, so adding 256
    // pushes out 1 and keeps 0.
    for (int index = 0; index < kavo::OfflineTranslations::kCacheEntryLimit; ++index) ended(acquire(id(index), text(index)));
    ended(acquire(id(0), text(0))); // read: now the newest
    ended(acquire(id(256), text(256)));
    platform->calls.clear();
    ended(acquire(id(0), text(0)));
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 0);
    ended(acquire(id(1), text(1)));
    // The whole call is compared, which shows that the one new translation is that of entry 1.
    EXPECT_EQ(platform->calls.filter(QStringLiteral("translate")), QStringList{"translate es>en texto 1"});
}

TEST_F(OfflineTranslations, TheCacheKeepsToOneMebibyte)
{
    // Each entry costs 2 × (3 + 8,000 + 2 + 8,001) + 64 = 32,076 bytes: 32 fit, a 33rd evicts the oldest.
    platform->answer = [](const QString& text, const QString&) -> QString { return u'x' + text; };
    // Two digits for every number keep all ids at 3 characters and all texts at 8,000, so each
    // entry costs the same.
    const auto number = [](int index) { return QStringLiteral("%1").arg(index, 2, 10, QChar(u'0')); };
    const auto big = [&](int index) { return QString(QString(7'998, u'a') + number(index)); };
    const auto source = [&](int index) { return QString(u'm' + number(index)); };
    // 32 entries take 1,026,432 of the 1,048,576 bytes and a 33rd would make 1,058,508, so entry 0
    // has to go. Far fewer than 256 entries are held, so the size is what limits here.
    for (int index = 0; index < 33; ++index) ended(service.acquire(source(index), big(index), QStringLiteral("en")));
    platform->calls.clear();
    // Entry 1 must be read before entry 0 is asked for again. Translating 0 anew stores it once
    // more and pushes out the oldest entry, which would otherwise be 1.
    ended(service.acquire(source(1), big(1), QStringLiteral("en")));
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 0);
    ended(service.acquire(source(0), big(0), QStringLiteral("en")));
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 1);
}

TEST_F(OfflineTranslations, AJobNobodyWaitsForIsSkippedAndCachesNothing)
{
    Gate gate;
    platform->translationGate = &gate;
    // This job occupies the engine at the gate, so the next one is still queued when its only view
    // leaves.
    const TranslationRequest running = acquire(id(1), text(1));
    TranslationRequest leaving = acquire(id(2), text(2));
    leaving.cancel();
    // Cancelling twice has the effect of cancelling once. A view may leave a job only one time, or
    // it could take away the share of another view.
    leaving.cancel();
    EXPECT_TRUE(leaving.cancelled());
    // The request ends at once with none, while the gate is still closed.
    EXPECT_EQ(ended(leaving), std::nullopt);
    gate.open();
    ended(running);
    EXPECT_EQ(platform->calls.filter(QStringLiteral("translate")), QStringList{"translate es>en texto 1"});
    // Nothing was kept: the next view translates it.
    EXPECT_EQ(ended(acquire(id(2), text(2))), QStringLiteral("[es>en] texto 2"));
}

TEST_F(OfflineTranslations, OneViewLeavingKeepsTheJobOfTheOther)
{
    Gate gate;
    platform->translationGate = &gate;
    TranslationRequest leaving = acquire(id(1), text(1));
    const TranslationRequest staying = acquire(id(1), text(1));
    // A job is dropped when its last view leaves. Here one of two has gone, so the translation
    // goes on for the other.
    leaving.cancel();
    gate.open();
    EXPECT_EQ(ended(staying), QStringLiteral("[es>en] texto 1"));
}

TEST_F(OfflineTranslations, ATranslationThatOnlyRepeatsTheTextIsNone)
{
    // The answer differs from "Hello world." in capitals, punctuation, quotes and spaces alone.
    // Such a translation tells the reader nothing new, so the result is none.
    platform->answer = [](const QString&, const QString&) { return QStringLiteral("  “hello, WORLD!!”  "); };
    EXPECT_EQ(ended(acquire(id(1), QStringLiteral("Hello world."))), std::nullopt);
    // The comma of one text stands against a space in the other, and the full stop has no partner.
    // Full-width punctuation is ignored like the ASCII kind.
    EXPECT_TRUE(isDuplicateTranslation(QStringLiteral("你好，世界。"), QStringLiteral("你好 世界")));
    EXPECT_FALSE(isDuplicateTranslation(QStringLiteral("Hello world"), QStringLiteral("Hola mundo")));
    // A none is cached like a text.
    ended(acquire(id(1), QStringLiteral("Hello world.")));
    // Still one call after the second request. Otherwise every view of a message already in
    // English would start the engine again.
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 1);
}

TEST_F(OfflineTranslations, AnEngineFailureFailsTheRequestAndCachesNothing)
{
    platform->translateFailure = "translator crashed";
    const TranslationRequest failing = acquire(id(1), text(1));
    EXPECT_EQ(failureOf(failing.result().join()), "StateError: translator crashed");
    // The engine works again from here on. A failure is not stored, in contrast to a none, so the
    // same key gets its translation at the next request.
    platform->translateFailure.reset();
    EXPECT_EQ(ended(acquire(id(1), text(1))), QStringLiteral("[es>en] texto 1"));
}

TEST_F(OfflineTranslations, MissingModelsAreDownloadedOnceAndTheJobRunsAgain)
{
    Gate download;
    platform->downloadGate = &download;
    // Only the Spanish model is missing, so a French text can be translated while the download
    // waits.
    platform->missingModels = {QStringLiteral("es")};
    const TranslationRequest first = acquire(id(1), text(1));
    // A job of another key keeps the chain moving meanwhile, and one with the same missing model shares
    // the download.
    platform->tags.insert(QStringLiteral("bonjour"), QStringLiteral("fr"));
    // It ends although the first job is still waiting, so a download does not hold up the queue
    // for texts whose models are present.
    EXPECT_EQ(ended(acquire(id(2), QStringLiteral("bonjour"))), QStringLiteral("[fr>en] bonjour"));
    const TranslationRequest sameModel = acquire(id(3), text(3));
    // The key is still pending during the download, so a new view joins the first job instead of
    // starting another.
    const TranslationRequest second = acquire(id(1), text(1));
    EXPECT_FALSE(second.busy());
    EXPECT_TRUE(second.result() == first.result());
    EXPECT_FALSE(first.result().isDone());
    // Opening the gate ends the download, and the fake then reports the model as present. Both
    // waiting jobs run again and find it.
    download.open();
    EXPECT_EQ(ended(first), QStringLiteral("[es>en] texto 1"));
    EXPECT_EQ(ended(second), QStringLiteral("[es>en] texto 1"));
    EXPECT_EQ(ended(sameModel), QStringLiteral("[es>en] texto 3"));
    // Two jobs lacked the model, yet there is one download between them.
    EXPECT_EQ(platform->calls.filter(QStringLiteral("download")), QStringList{"download es"});
}

TEST_F(OfflineTranslations, AFailedDownloadFailsTheRequest)
{
    platform->missingModels = {QStringLiteral("es")};
    // The fake then answers false and throws nothing. The service turns that answer into the
    // StateError expected below.
    platform->downloadsSucceed = false;
    EXPECT_EQ(failureOf(acquire(id(1), text(1)).result().join()), "StateError: Model download unavailable");
    // The next view starts afresh, with one more download.
    EXPECT_EQ(failureOf(acquire(id(1), text(1)).result().join()), "StateError: Model download unavailable");
    // One download for each request: a failed one is not remembered, so a later view can succeed
    // once the device is able to fetch the model.
    EXPECT_EQ(platform->count(QStringLiteral("download")), 2);
}

TEST_F(OfflineTranslations, ClearAndForgetEndPendingWorkWithNone)
{
    Gate gate;
    platform->translationGate = &gate;
    // The first job waits at the gate inside the engine and the other two are queued behind it, so
    // the test covers both running and queued work.
    const TranslationRequest first = acquire(id(1), text(1));
    const TranslationRequest social = acquire(QStringLiteral("social:p1"), text(2));
    const TranslationRequest other = acquire(id(3), text(3));
    // forget goes by source id and ends the requests of that source alone. The first request stays
    // pending.
    service.forget({QStringLiteral("social:p1")});
    EXPECT_EQ(ended(social), std::nullopt);
    EXPECT_FALSE(first.result().isDone());
    // clear ends the running request too, without waiting for the engine, whose call is still held
    // at the gate.
    service.clear();
    EXPECT_EQ(ended(first), std::nullopt);
    EXPECT_EQ(ended(other), std::nullopt);
    gate.open();
    // The running job's answer lands nowhere.
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 1);
    platform->calls.clear();
    // The same key is translated anew, which shows that the late answer of the cleared job was not
    // stored.
    EXPECT_EQ(ended(acquire(id(1), text(1))), QStringLiteral("[es>en] texto 1"));
    EXPECT_EQ(platform->count(QStringLiteral("translate")), 1);

    // A cached entry of a forgotten source goes too; the others stay.
    ended(acquire(id(4), text(4)));
    // Sources 1 and 4 are both cached by now. After this only 1 needs the engine again.
    service.forget({id(1)});
    platform->calls.clear();
    ended(acquire(id(4), text(4)));
    ended(acquire(id(1), text(1)));
    EXPECT_EQ(platform->calls.filter(QStringLiteral("translate")), QStringList{"translate es>en texto 1"});
}

TEST_F(OfflineTranslations, ReleasingIdleResourcesClearsAndClosesTheEngineAfterTheRunningJob)
{
    Gate gate;
    platform->translationGate = &gate;
    const TranslationRequest running = acquire(id(1), text(1));
    platform->identifierCloseFailure = "identifier stuck";
    // The work begins with the call and not when the task is awaited: the running request has
    // already ended with none two lines below. The engine itself is left alone until its
    // translation returns.
    auto release = service.releaseIdleResources();
    // A second call during the release joins the first. Both fail with the same error, and the
    // engine's parts are closed once.
    auto joined = service.releaseIdleResources();
    EXPECT_EQ(ended(running), std::nullopt);
    EXPECT_EQ(platform->count(QStringLiteral("close")), 0);
    gate.open();
    EXPECT_EQ(failureOf(std::move(release)), "StateError: identifier stuck");
    EXPECT_EQ(failureOf(std::move(joined)), "StateError: identifier stuck");
    // The identifier goes first. Its failure does not keep the translator from being closed; it is
    // reported after both have been tried.
    EXPECT_EQ(platform->calls.filter(QStringLiteral("close")), (QStringList{"close identifier", "close es>en"}));
    // The chain goes on, and the next translation makes the engine's resources again.
    platform->calls.clear();
    EXPECT_EQ(ended(acquire(id(2), text(2))), QStringLiteral("[es>en] texto 2"));
    EXPECT_EQ(platform->calls.first(), QStringLiteral("identify texto 2"));
    // The translator closed by the release is not used again: the next job opens a new one.
    EXPECT_EQ(platform->count(QStringLiteral("open")), 1);
}

TEST_F(OfflineTranslations, AfterCloseEveryAcquireAnswersNone)
{
    // One finished translation leaves an identifier and a translator open, so close has something
    // to release.
    ended(acquire(id(1), text(1)));
    runSync(service.close());
    // Closing again does nothing: the list below holds each close call once.
    runSync(service.close());
    EXPECT_EQ(platform->calls.filter(QStringLiteral("close")), (QStringList{"close identifier", "close es>en"}));
    platform->calls.clear();
    // The same text was translated before the close, but not even the cache answers any more.
    const TranslationRequest request = acquire(id(1), text(1));
    EXPECT_EQ(ended(request), std::nullopt);
    EXPECT_FALSE(request.busy());
    // A release after the close ends quietly and leaves the engine untouched.
    runSync(service.releaseIdleResources());
    EXPECT_TRUE(platform->calls.isEmpty());
}

TEST_F(OfflineTranslations, CloseWaitsForTheRunningJob)
{
    Gate gate;
    platform->translationGate = &gate;
    const TranslationRequest running = acquire(id(1), text(1));
    // The request ends with none straight away, while the closing task itself has to wait for the
    // engine's running call.
    auto closing = service.close();
    EXPECT_EQ(ended(running), std::nullopt);
    // Closing the translator now would take it away from under the translation that still uses it.
    EXPECT_EQ(platform->count(QStringLiteral("close")), 0);
    gate.open();
    // The task ends only after both parts are closed, so whoever awaits it can rely on the engine
    // being released.
    runSync(std::move(closing));
    EXPECT_EQ(platform->calls.filter(QStringLiteral("close")), (QStringList{"close identifier", "close es>en"}));
}

} // namespace
} // namespace kavo::test
