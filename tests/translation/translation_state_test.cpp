// The translation side of the state: the manual requests, and the module that empties, forgets, releases
// and closes the translation service with the state's clears, media invalidation and resource policy.
#include "translation/manual_translation.h"
#include "translation/offline_translation.h"
#include "translation/translation_module.h"

#include "session/app_resource_policy.h"
#include "session/session_lifecycle.h"
#include "tests/session/app_state_fakes.h"
#include "tests/session/session_fakes.h"
#include "tests/translation/fake_on_device_translator.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {
namespace {

// Checks the translation requests made by hand for single messages, and the module that ties the
// translation service to the rest of the state. The first fixture works on the state alone, where
// requests are kept per message and accepted ones are reported as changes. The second attaches a
// module over the fake translator to a started state, then clears, forgets, releases or shuts
// down. Whether the service still held an answer is read from the fake's log: a repeated text that
// reaches the translator again had been forgotten.
class ManualMessageTranslation : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        state = &initialisedState();
        // Connected once the state is initialised, so the list holds only what the test itself
        // causes.
        QObject::connect(state, &AppState::changed, [this](StateSlices slices) { notified << slices; });
    }

    [[nodiscard]] const QMap<QString, ManualTranslationRequest>& requests() const
    {
        return state->translations().manualTranslations;
    }

    AppState* state = nullptr;
    QList<StateSlices> notified;
};

TEST_F(ManualMessageTranslation, RecordsTheNewestRequestPerMessageAndNotifies)
{
    requestMessageTranslation(*state, QStringLiteral("m1"), QStringLiteral("hola"));
    requestMessageTranslation(*state, QStringLiteral("m2"), QStringLiteral("bonjour"));
    requestMessageTranslation(*state, QStringLiteral("m1"), QStringLiteral("hola"));
    EXPECT_EQ(requests().size(), 2);
    // The sequence counts requests over all messages, so the third request gives "m1" 3 while "m2"
    // stays at 2.
    EXPECT_EQ(requests().value(QStringLiteral("m1")).sequence, 3);
    EXPECT_EQ(requests().value(QStringLiteral("m1")).text, QStringLiteral("hola"));
    EXPECT_EQ(requests().value(QStringLiteral("m1")).language, AppLanguage::en);
    EXPECT_EQ(requests().value(QStringLiteral("m2")).sequence, 2);
    // The repeated request notifies too, although the map does not grow.
    EXPECT_EQ(notified, QList<StateSlices>(3, StateSlice::translations));
}

TEST_F(ManualMessageTranslation, IgnoredWhileHiddenOrForTextsTheServiceRefuses)
{
    // The first two cases hide the app; the last two pass a blank text and one of 8,001
    // characters.
    const struct {
        const char* name;
        std::function<void(AppState&)> prepare;
        QString text;
    } cases[] = {
        {"background", [](AppState& s) { s.lock().foreground = false; }, QStringLiteral("hola")},
        {"locked", [](AppState& s) { s.lock().appLockEnabled = true, s.lock().unlocked = false; }, QStringLiteral("hola")},
        {"blank", [](AppState&) {}, QStringLiteral("  \n")},
        {"too long", [](AppState&) {}, QString(8'001, u'a')},
    };
    for (const auto& c : cases) {
        // A copy, put back after the case, so that one hidden state does not make the next case
        // pass for the wrong reason.
        const LockSlice lock = state->lock();
        c.prepare(*state);
        requestMessageTranslation(*state, QStringLiteral("m1"), c.text);
        EXPECT_TRUE(requests().isEmpty()) << c.name;
        state->lock() = lock;
    }
    EXPECT_TRUE(notified.isEmpty());
    // Exactly 8,000 characters are accepted, which also shows that the lock state was restored.
    requestMessageTranslation(*state, QStringLiteral("m1"), QString(8'000, u'a'));
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(ManualMessageTranslation, The129thRequestDropsTheOldest)
{
    // Fills the map to its limit with "m0" as the oldest, so nothing is dropped yet.
    for (int index = 0; index < TranslationSlice::kRequestLimit; ++index)
        requestMessageTranslation(*state, QStringLiteral("m%1").arg(index), QStringLiteral("hola"));
    // Asked again, the first is the newest now; the second goes.
    requestMessageTranslation(*state, QStringLiteral("m0"), QStringLiteral("hola"));
    requestMessageTranslation(*state, QStringLiteral("m128"), QStringLiteral("hola"));
    EXPECT_EQ(requests().size(), TranslationSlice::kRequestLimit);
    EXPECT_TRUE(requests().contains(QStringLiteral("m0")));
    EXPECT_FALSE(requests().contains(QStringLiteral("m1")));
    EXPECT_TRUE(requests().contains(QStringLiteral("m128")));
}

class TranslationModuleTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        state = &start();
        module = std::make_unique<TranslationModule>(*state, platform);
    }
    void TearDown() override
    {
        // The module was built on a reference to the state and detaches its service from it when
        // destroyed, so it has to go before the base fixture takes the state down. If a test has
        // reset it already, this does nothing.
        module.reset();
        SessionTest::TearDown();
    }

    // Translates through the module's service and gives what the translator was asked.
    QStringList translateOnce(const QString& sourceId, const QString& text)
    {
        // With the log emptied first, the list returned covers this request alone. An empty list
        // means that the service finished without asking the translator.
        platform->calls.clear();
        const TranslationRequest request = module->translations().acquire(sourceId, text, QStringLiteral("en"));
        (void)runSync(request.result().join());
        return platform->calls.filter(QStringLiteral("translate"));
    }

    std::shared_ptr<FakeOnDeviceTranslator> platform = std::make_shared<FakeOnDeviceTranslator>();
    AppState* state = nullptr;
    std::unique_ptr<TranslationModule> module;
};

TEST_F(TranslationModuleTest, ALanguageChangeEmptiesRequestsAndTranslations)
{
    translateOnce(QStringLiteral("m1"), QStringLiteral("hola"));
    requestMessageTranslation(*state, QStringLiteral("m1"), QStringLiteral("hola"));
    state->saveConfig(state->config().copyWith(AppLanguage::fr));
    EXPECT_TRUE(state->translations().manualTranslations.isEmpty());
    // One call shows that the answer kept from the first translation went with the language
    // change.
    EXPECT_EQ(translateOnce(QStringLiteral("m1"), QStringLiteral("hola")).size(), 1);
    // The same language again clears nothing.
    state->saveConfig(state->config());
    EXPECT_TRUE(translateOnce(QStringLiteral("m1"), QStringLiteral("hola")).isEmpty());
}

TEST_F(TranslationModuleTest, ClearingTheUnlockedCachesEndsPendingTranslations)
{
    // Holds the translation back inside the fake, so the request is still pending when the caches
    // are cleared.
    Gate gate;
    platform->translationGate = &gate;
    const TranslationRequest pending = module->translations().acquire(QStringLiteral("m1"), QStringLiteral("hola"),
                                                                      QStringLiteral("en"));
    requestMessageTranslation(*state, QStringLiteral("m1"), QStringLiteral("hola"));
    lifecycle->clearUnlockedCaches();
    // Done while the gate is still shut, so it was the clear that ended the request and not the
    // translator.
    EXPECT_TRUE(pending.result().isDone());
    EXPECT_EQ(runSync(pending.result().join()), std::nullopt);
    EXPECT_TRUE(state->translations().manualTranslations.isEmpty());
    // The fake points at this local gate, so the held translation is let go before the gate leaves
    // scope.
    gate.open();
}

TEST_F(TranslationModuleTest, InvalidatedMediaForgetsItsSourcesOnly)
{
    translateOnce(QStringLiteral("m1"), QStringLiteral("hola"));
    translateOnce(QStringLiteral("m2"), QStringLiteral("hola"));
    requestMessageTranslation(*state, QStringLiteral("m1"), QStringLiteral("hola"));
    requestMessageTranslation(*state, QStringLiteral("m2"), QStringLiteral("hola"));
    state->translations().forget({QStringLiteral("m1")});
    EXPECT_EQ(state->translations().manualTranslations.keys(), QStringList{"m2"});
    // Both messages have the same text, so forgetting goes by source id: "m2" needs no new call,
    // "m1" below needs one.
    EXPECT_TRUE(translateOnce(QStringLiteral("m2"), QStringLiteral("hola")).isEmpty());
    EXPECT_EQ(translateOnce(QStringLiteral("m1"), QStringLiteral("hola")).size(), 1);
}

TEST_F(TranslationModuleTest, MemoryPressureAndEnergySavingReleaseTheEngine)
{
    translateOnce(QStringLiteral("m1"), QStringLiteral("hola"));
    platform->calls.clear();
    // A failed release is nobody's concern: the next translation makes the resources again.
    platform->identifierCloseFailure = "identifier stuck";
    state->resourcePolicy().releaseMemoryPressureResources();
    // The translator is closed although the identifier's close failed, and that failure does not
    // reach the caller.
    EXPECT_EQ(platform->calls, (QStringList{"close identifier", "close es>en"}));
    EXPECT_EQ(translateOnce(QStringLiteral("m1"), QStringLiteral("hola")).size(), 1);

    platform->calls.clear();
    DeviceResourceSnapshot saving;
    saving.lowPower = true;
    state->resourcePolicy().applyEnergyPolicy(saving);
    EXPECT_EQ(platform->calls, (QStringList{"close identifier", "close es>en"}));
    translateOnce(QStringLiteral("m1"), QStringLiteral("hola"));
    platform->calls.clear();
    // Without low power the policy closes nothing; the translation just before gives the engine
    // something it could have closed.
    state->resourcePolicy().applyEnergyPolicy(DeviceResourceSnapshot{});
    EXPECT_TRUE(platform->calls.isEmpty());
}

TEST_F(TranslationModuleTest, TheShutDownClosesTheService)
{
    translateOnce(QStringLiteral("m1"), QStringLiteral("hola"));
    platform->translatorCloseFailure = "translator stuck";
    // The failing translator close does not make the shutdown fail, or this call would throw.
    runSync(module->shutdown());
    EXPECT_TRUE(platform->calls.contains(QStringLiteral("close es>en")));
    // Source and text are both new, so the empty list cannot come from a kept answer: the closed
    // service asks nothing of the translator.
    EXPECT_TRUE(translateOnce(QStringLiteral("m2"), QStringLiteral("adiós")).isEmpty());
    // Gone, the module leaves the state's clears with nothing to reach.
    module.reset();
    EXPECT_EQ(state->translations().service, nullptr);
    // No expectation follows these two calls; they pass by returning normally with the service
    // gone.
    state->translations().clear();
    state->resourcePolicy().releaseMemoryPressureResources();
}

} // namespace
} // namespace kavo::test
