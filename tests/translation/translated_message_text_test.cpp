// The translated text of a message: the plain body until asked, then the translation with its toggle and
// attribution, the loading line, the "none" note or the retry button; hidden in the background; back to the
// plain body when the request goes. And the message menu's entry that asks for it.
#include "conversation/conversation_neighbours.h"
#include "conversation/message_bubble.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "tests/session/app_state_fakes.h"
#include "tests/translation/fake_on_device_translator.h"
#include "translation/manual_translation.h"
#include "translation/translation_module.h"
#include "translation/translation_neighbours.h"
#include "translation/translation_ui.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kavo::test {
namespace {

using Display = AutoTranslatedText::Display;

// The default body of message() and the default text of ask(). A test that gives a message another
// body passes the same text to ask(), so that view and request speak of one text.
const QString kHola = QStringLiteral("Hola, ¿cómo estás?");

// Hides kavo::TranslatedMessageText, so the view under test is written with its namespace. Each
// test drives real views and a real module; only the on-device translator behind them is a fake.
class TranslatedMessageText : public AppStateTest {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares what initialisedState() hands out. The module
        // and the neighbours are then attached to that one state, before a test makes its first
        // view.
        AppStateTest::SetUp();
        state = &initialisedState();
        module = std::make_unique<TranslationModule>(*state, platform);
        registerTranslationNeighbours(*state);
    }
    void TearDown() override
    {
        // Taken down in reverse order: the views and the module were built on the state, so they
        // go before the base's TearDown. Leaving them to the fixture's destructor would be too
        // late, since that runs after TearDown.
        views.clear();
        module.reset();
        AppStateTest::TearDown();
    }

    static ChatMessage message(const QString& id, const QString& body = kHola, const QString& status = QStringLiteral("sent"))
    {
        return ChatMessage(id, QStringLiteral("peer"), false, body, Timestamp::fromMillis(1'800'000'000'000), status, false);
    }
    static TranslatedTextStyle style()
    {
        TranslatedTextStyle style;
        // One fixed colour whatever the tokens say, so no test depends on a theme.
        style.color = [](const VeradTokens&) { return qRgb(0x20, 0x20, 0x20); };
        return style;
    }
    AutoTranslatedText& view(const ChatMessage& m)
    {
        // Each view has its own allocation, so a reference returned earlier stays valid when the
        // vector grows. It ends when the view is removed from the vector.
        views.push_back(std::make_unique<kavo::TranslatedMessageText>(*state, m, style()));
        return *views.back();
    }
    void ask(const QString& id, const QString& text = kHola)
    {
        // The request is recorded at once, but the translation is delivered through the event
        // loop. With no gate set, one round of events brings the view to its final display.
        requestMessageTranslation(*state, id, text);
        QCoreApplication::processEvents();
    }
    // A part of the view by its key, when it is made and not hidden.
    template <typename T = QWidget>
    static T* shown(const AutoTranslatedText& view, const QString& key)
    {
        // Parts are named by key and message id, such as "translation-toggle-m1". isVisibleTo
        // looks only at what is hidden between the part and the view, so it works although the
        // view itself is not on the screen; isVisible would be false there.
        T* part = view.findChild<T*>(key + view.sourceId());
        return part && part->isVisibleTo(&view) ? part : nullptr;
    }
    static void press(const AutoTranslatedText& view, const QString& key)
    {
        // Goes through shown(), so a hidden button fails the test instead of being clicked unseen.
        // The events that follow let a retry run to its result.
        auto* button = shown<QAbstractButton>(view, key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }
    static MessageBubbleInputs inputs(const ChatMessage& m)
    {
        MessageBubbleInputs in{m};
        in.copyLabel = QStringLiteral("Copy message");
        return in;
    }
    static std::optional<VeradMenuAction> translateEntry(const AppState& state, const ChatMessage& m)
    {
        for (const VeradMenuAction& action : messageMenuActions(state, inputs(m)))
            if (action.id == QLatin1String("translate")) return action;
        return std::nullopt;
    }
    // Counts the calls that reached the fake, so an answer that was shared between views or came
    // from the cache does not raise it.
    [[nodiscard]] int translations() const { return platform->count(QStringLiteral("translate")); }

    std::shared_ptr<FakeOnDeviceTranslator> platform = std::make_shared<FakeOnDeviceTranslator>();
    AppState* state = nullptr;
    std::unique_ptr<TranslationModule> module;
    std::vector<std::unique_ptr<AutoTranslatedText>> views;
};

TEST_F(TranslatedMessageText, WithoutARequestOnlyTheBodyAndARequestChangesOnlyItsMessage)
{
    AutoTranslatedText& first = view(message(QStringLiteral("m1")));
    AutoTranslatedText& second = view(message(QStringLiteral("m2")));
    EXPECT_EQ(first.display(), Display::body);
    EXPECT_EQ(first.shownText(), kHola);
    EXPECT_EQ(first.findChildren<QAbstractButton*>().size(), 0);
    EXPECT_EQ(translations(), 0);

    ask(QStringLiteral("m1"));
    EXPECT_EQ(first.display(), Display::translated);
    // The prefix is the fake's mark: es was found from the text, and en is the language of the
    // interface.
    EXPECT_EQ(first.shownText(), QStringLiteral("[es>en] ") + kHola);
    EXPECT_NE(shown(first, QStringLiteral("translation-attribution-")), nullptr);
    EXPECT_EQ(shown(first, QStringLiteral("translation-attribution-"))->accessibleName(),
              QStringLiteral("Translated on this device · Apertium"));
    EXPECT_EQ(second.display(), Display::body);
    EXPECT_EQ(second.shownText(), kHola);
    EXPECT_EQ(translations(), 1);
}

TEST_F(TranslatedMessageText, TwoViewsOfOneMessageShareOneTranslation)
{
    // Both views carry the id m1, so one request reaches them both and the count below stays at 1.
    AutoTranslatedText& first = view(message(QStringLiteral("m1")));
    AutoTranslatedText& second = view(message(QStringLiteral("m1")));
    ask(QStringLiteral("m1"));
    EXPECT_EQ(first.shownText(), second.shownText());
    EXPECT_EQ(second.display(), Display::translated);
    EXPECT_EQ(translations(), 1);
}

TEST_F(TranslatedMessageText, ARecalledMessageNeverTranslates)
{
    AutoTranslatedText& recalled = view(message(QStringLiteral("m1"), kHola, QStringLiteral("recalled")));
    // The request is made all the same. The count of 0 shows that a request alone translates
    // nothing; a view has to act on it, and a recalled message's view does not.
    ask(QStringLiteral("m1"));
    EXPECT_EQ(recalled.display(), Display::body);
    EXPECT_EQ(translations(), 0);
}

TEST_F(TranslatedMessageText, TheBackgroundHidesTheBodyAndTheFrontShowsItAsBefore)
{
    AutoTranslatedText& translated = view(message(QStringLiteral("m1")));
    AutoTranslatedText& plain = view(message(QStringLiteral("m2")));
    ask(QStringLiteral("m1"));
    // No events are processed before the checks, so the views must hide during this very call. The
    // plain view hides too, although nothing was ever asked for it.
    state->updateLifecycleState(AppLifecycleState::paused);
    for (const AutoTranslatedText* v : {&translated, &plain}) {
        EXPECT_EQ(v->display(), Display::hidden);
        EXPECT_EQ(shown(*v, QStringLiteral("message-text-")), nullptr);
        EXPECT_EQ(shown(*v, QStringLiteral("translation-toggle-")), nullptr);
        EXPECT_EQ(shown(*v, QStringLiteral("translation-attribution-")), nullptr);
    }
    state->updateLifecycleState(AppLifecycleState::resumed);
    // A translated view asks again when the app returns, and the answer needs a round of events to
    // arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(translated.display(), Display::translated);
    EXPECT_EQ(translated.shownText(), QStringLiteral("[es>en] ") + kHola);
    EXPECT_NE(shown(translated, QStringLiteral("translation-toggle-")), nullptr);
    EXPECT_EQ(plain.display(), Display::body);
    EXPECT_NE(shown(plain, QStringLiteral("message-text-")), nullptr);
    // The cached translation answers the new request.
    EXPECT_EQ(translations(), 1);
}

TEST_F(TranslatedMessageText, ALanguageChangeReturnsEveryViewToThePlainBody)
{
    AutoTranslatedText& first = view(message(QStringLiteral("m1")));
    AutoTranslatedText& second = view(message(QStringLiteral("m2"), QStringLiteral("Buenos días")));
    ask(QStringLiteral("m1"));
    ask(QStringLiteral("m2"), QStringLiteral("Buenos días"));
    ASSERT_EQ(second.display(), Display::translated);
    // The translations were made for English, so a change to French drops the requests and does
    // not translate anew. The views must follow within this call, as no events are processed
    // before the checks.
    state->saveConfig(state->config().copyWith(AppLanguage::fr));
    for (const AutoTranslatedText* v : {&first, &second}) {
        EXPECT_EQ(v->display(), Display::body);
        EXPECT_EQ(shown(*v, QStringLiteral("translation-toggle-")), nullptr);
        EXPECT_EQ(shown(*v, QStringLiteral("translation-attribution-")), nullptr);
    }
    EXPECT_EQ(second.shownText(), QStringLiteral("Buenos días"));
}

TEST_F(TranslatedMessageText, The129thRequestReturnsTheOldestsViewToThePlainBody)
{
    AutoTranslatedText& oldest = view(message(QStringLiteral("m0")));
    ask(QStringLiteral("m0"));
    ASSERT_EQ(oldest.display(), Display::translated);
    // m0 already holds one place, so this loop makes one request more than the limit: with a limit
    // of 128, m1 to m128 are added and the last of them pushes out m0.
    for (int index = 1; index <= TranslationSlice::kRequestLimit; ++index)
        requestMessageTranslation(*state, QStringLiteral("m%1").arg(index), kHola);
    EXPECT_EQ(oldest.display(), Display::body);
    EXPECT_EQ(oldest.shownText(), kHola);
}

TEST_F(TranslatedMessageText, ATranslationThatOnlyRepeatsTheBodyShowsTheNote)
{
    // The answer becomes "HOLA, ¿CÓMO ESTÁS?!", which differs from the body only in case and
    // punctuation. That counts as a repeat, so the view shows the note instead of a translation
    // with a toggle.
    platform->answer = [](const QString& text, const QString&) -> QString { return text.toUpper() + u'!'; };
    AutoTranslatedText& v = view(message(QStringLiteral("m1")));
    ask(QStringLiteral("m1"));
    EXPECT_EQ(v.display(), Display::none);
    EXPECT_EQ(v.shownText(), kHola);
    QWidget* note = shown(v, QStringLiteral("translation-none-"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->accessibleName(), manualTranslationText(AppLanguage::en, QStringLiteral("none")));
    EXPECT_EQ(shown(v, QStringLiteral("translation-toggle-")), nullptr);
}

TEST_F(TranslatedMessageText, ShowOriginalHidesTheAttributionAndShowTranslationBringsBothBack)
{
    AutoTranslatedText& v = view(message(QStringLiteral("m1")));
    ask(QStringLiteral("m1"));
    // The pointer is kept across both presses: the view relabels this one button and does not make
    // a new one.
    auto* toggle = shown<QAbstractButton>(v, QStringLiteral("translation-toggle-"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show original"));
    EXPECT_TRUE(toggle->focusPolicy() & Qt::TabFocus);

    press(v, QStringLiteral("translation-toggle-"));
    EXPECT_TRUE(v.showsOriginal());
    EXPECT_EQ(v.shownText(), kHola);
    EXPECT_EQ(shown(v, QStringLiteral("translation-attribution-")), nullptr);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show translation"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Show translation"));

    press(v, QStringLiteral("translation-toggle-"));
    EXPECT_FALSE(v.showsOriginal());
    EXPECT_EQ(v.shownText(), QStringLiteral("[es>en] ") + kHola);
    EXPECT_NE(shown(v, QStringLiteral("translation-attribution-")), nullptr);
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show original"));
    // Switching back and forth uses the translation already held, so the fake is not called again.
    EXPECT_EQ(translations(), 1);
}

TEST_F(TranslatedMessageText, WhileTheTranslationRunsTheLoadingLineShows)
{
    // Holds the fake's translation until open(). The gate is a local while views and module live
    // until TearDown, so it has to be opened and the events processed before the test body ends.
    Gate gate;
    platform->translationGate = &gate;
    AutoTranslatedText& v = view(message(QStringLiteral("m1")));
    ask(QStringLiteral("m1"));
    EXPECT_EQ(v.display(), Display::loading);
    EXPECT_EQ(v.shownText(), kHola);
    EXPECT_NE(shown(v, QStringLiteral("translation-loading-")), nullptr);
    gate.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.display(), Display::translated);
    EXPECT_EQ(shown(v, QStringLiteral("translation-loading-")), nullptr);
}

TEST_F(TranslatedMessageText, AFailedTranslationOffersARetryThatAsksAgain)
{
    platform->translateFailure = "no translator";
    AutoTranslatedText& v = view(message(QStringLiteral("m1")));
    ask(QStringLiteral("m1"));
    EXPECT_EQ(v.display(), Display::retry);
    EXPECT_EQ(v.shownText(), kHola);
    auto* retry = shown<QAbstractButton>(v, QStringLiteral("translation-retry-"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->accessibleName(), QStringLiteral("Translation unavailable. Retry"));
    EXPECT_TRUE(retry->focusPolicy() & Qt::TabFocus);
    // Nothing is retried by itself.
    QCoreApplication::processEvents();
    EXPECT_EQ(translations(), 1);

    platform->translateFailure.reset();
    // A retry is a new request for the same message. Its higher sequence tells it from the failed
    // one, and the count going from 1 to 2 shows that the failure was not kept as an answer.
    const std::int64_t before = state->translations().manualTranslations.value(QStringLiteral("m1")).sequence;
    press(v, QStringLiteral("translation-retry-"));
    EXPECT_GT(state->translations().manualTranslations.value(QStringLiteral("m1")).sequence, before);
    EXPECT_EQ(v.display(), Display::translated);
    EXPECT_EQ(translations(), 2);
}

TEST_F(TranslatedMessageText, ARequestTurnedAwayAsBusyOffersARetry)
{
    Gate gate;
    platform->translationGate = &gate;
    std::vector<TranslationRequest> pending;
    // Fills the service to its limit with requests under different ids, which stay pending behind
    // the closed gate. The view's own request is then one too many.
    for (int index = 0; index < OfflineTranslations::kPendingLimit; ++index)
        pending.push_back(state->features().translations->acquire(QStringLiteral("p%1").arg(index), kHola, QStringLiteral("en")));
    AutoTranslatedText& v = view(message(QStringLiteral("m1")));
    ask(QStringLiteral("m1"));
    // Turned away at once: the gate is still closed, so this cannot be the result of a translation
    // that ran.
    EXPECT_EQ(v.display(), Display::retry);
    for (TranslationRequest& request : pending) request.cancel();
    gate.open();
    QCoreApplication::processEvents();
}

TEST_F(TranslatedMessageText, AViewThatGoesWithdrawsItsTranslation)
{
    Gate gate;
    platform->translationGate = &gate;
    AutoTranslatedText& first = view(message(QStringLiteral("m1")));
    // Has to be the last element, because pop_back below stands for closing this view. The
    // reference to the first view stays valid through both changes.
    views.push_back(std::make_unique<kavo::TranslatedMessageText>(*state, message(QStringLiteral("m2"), QStringLiteral("Buenos días")), style()));
    ask(QStringLiteral("m1"));
    ask(QStringLiteral("m2"), QStringLiteral("Buenos días"));
    ASSERT_EQ(first.display(), Display::loading);
    // The second view closes before its turn: its job is skipped.
    views.pop_back();
    gate.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(first.display(), Display::translated);
    // filter keeps the calls that contain "translate". A single entry with the first text proves
    // that the second job did not reach the translator.
    EXPECT_EQ(platform->calls.filter(QStringLiteral("translate")), QStringList{QStringLiteral("translate es>en ") + kHola});
}

TEST_F(TranslatedMessageText, TheTextsOfJapaneseAndChineseAreTheirOwnAndTheRestReadEnglish)
{
    const QString english = manualTranslationText(AppLanguage::en, QStringLiteral("translate"));
    EXPECT_EQ(english, QStringLiteral("Translate"));
    EXPECT_EQ(manualTranslationText(AppLanguage::en, QStringLiteral("loading")), QStringLiteral("Translating…"));
    EXPECT_NE(manualTranslationText(AppLanguage::ja, QStringLiteral("translate")), english);
    EXPECT_NE(manualTranslationText(AppLanguage::zh, QStringLiteral("translate")), english);
    // Languages without texts of their own fall back to English instead of giving an empty string.
    for (const AppLanguage other : {AppLanguage::ko, AppLanguage::es, AppLanguage::fr, AppLanguage::de, AppLanguage::pt, AppLanguage::ru})
        EXPECT_EQ(manualTranslationText(other, QStringLiteral("none")), manualTranslationText(AppLanguage::en, QStringLiteral("none")));
}

TEST_F(TranslatedMessageText, TheMenuOffersTranslateForTextsAndTheBubbleShowsTheTranslatedText)
{
    const std::optional<VeradMenuAction> entry = translateEntry(*state, message(QStringLiteral("m1")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->label, QStringLiteral("Translate"));
    EXPECT_EQ(entry->key, QStringLiteral("message-translate"));
    EXPECT_FALSE(translateEntry(*state, message(QStringLiteral("m2"), kHola, QStringLiteral("recalled"))));

    // The bubble is a local and not in views, so it is gone before TearDown resets the module.
    MessageBubble bubble(*state, inputs(message(QStringLiteral("m1"))));
    auto* text = bubble.findChild<AutoTranslatedText*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->display(), Display::body);
    // Asks through the function registered with the conversation instead of ask(), which covers
    // the link from the conversation to the translation.
    conversationNeighbours(*state).translate(*state, message(QStringLiteral("m1")));
    QCoreApplication::processEvents();
    EXPECT_EQ(text->display(), Display::translated);
}

TEST_F(TranslatedMessageText, WithoutTheTranslationRegisteredTheMenuHasNoEntry)
{
    // An empty registration replaces the one SetUp made. The menu entry depends on that
    // registration alone, as the message is one that got an entry in the test above.
    registerConversationNeighbours(*state, {});
    EXPECT_FALSE(translateEntry(*state, message(QStringLiteral("m1"))));
}

} // namespace
} // namespace kavo::test
