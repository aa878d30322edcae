// The engine between the translation service and the on-device translator, over the scriptable fake.
#include "translation/translation_engine.h"

#include "tests/support/run_sync.h"
#include "tests/translation/fake_on_device_translator.h"
#include "translation/translation_languages.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {
namespace {

// Runs the translation engine over a fake platform that logs its calls as short strings, so a test
// can check the answer and also which calls were made and in what order. A text passes through
// identification, a comparison with the target, model checks, the opening of a translator and the
// translation itself. Within a test the engine keeps its verified models and open translators, so
// clearing the log hides earlier calls without undoing what they set up.
class TranslationEngine : public ::testing::Test {
protected:
    // Waits for the asynchronous result; a failure comes out as an exception, which the
    // missing-models test catches.
    std::optional<QString> translate(const QString& text, const QString& target)
    {
        return runSync(engine.translate(text, target));
    }

    std::shared_ptr<FakeOnDeviceTranslator> platform = std::make_shared<FakeOnDeviceTranslator>();
    MlKitTranslationEngine engine{platform};
};

TEST_F(TranslationEngine, TextWithoutLettersNeedsNoIdentification)
{
    EXPECT_EQ(translate(QStringLiteral("12:30 !!"), QStringLiteral("en")), std::nullopt);
    EXPECT_TRUE(platform->calls.isEmpty());
}

TEST_F(TranslationEngine, NothingToDoForTheTargetUndeterminedOrUnlistedLanguages)
{
    // Equal codes, region variants that both reduce to "en", an undetermined source, an unlisted
    // source ("yi") and an unlisted target ("tlh") give no translation. Identification still runs
    // once in each case, and no model is looked up.
    const struct {
        const char* tag;
        const char* target;
    } cases[] = {{"en", "en"}, {"en-GB", "en_US"}, {"und", "en"}, {"yi", "en"}, {"es", "tlh"}};
    for (const auto& c : cases) {
        platform->calls.clear();
        platform->defaultTag = QString::fromLatin1(c.tag);
        EXPECT_EQ(translate(QStringLiteral("Some words"), QString::fromLatin1(c.target)), std::nullopt) << c.tag;
        EXPECT_EQ(platform->calls, QStringList{QStringLiteral("identify Some words")}) << c.tag;
    }
    EXPECT_EQ(platform->lastConfidence, 0.5);
}

TEST_F(TranslationEngine, TranslatesWithTheIdentifiedSourceAndChecksModelsOnce)
{
    // "iw" is the older code for Hebrew and becomes "he", and the target "EN" is lowered to "en",
    // so the pair reads he>en.
    platform->defaultTag = QStringLiteral("iw");
    EXPECT_EQ(translate(QStringLiteral("shalom"), QStringLiteral("EN")), QStringLiteral("[he>en] shalom"));
    EXPECT_EQ(translate(QStringLiteral("toda"), QStringLiteral("en")), QStringLiteral("[he>en] toda"));
    // The second text adds only its identification and translation, since both models are already
    // verified and the he>en translator is still open.
    EXPECT_EQ(platform->calls,
              (QStringList{"identify shalom", "model he", "model en", "open he>en", "translate he>en shalom",
                           "identify toda", "translate he>en toda"}));
}

TEST_F(TranslationEngine, MissingModelsAreReportedSourceFirst)
{
    platform->defaultTag = QStringLiteral("ja");
    // Named here with the target first, so the source-first order expected below has to come from
    // the engine.
    platform->missingModels = {QStringLiteral("fr"), QStringLiteral("ja")};
    try {
        translate(QStringLiteral("konnichiwa"), QStringLiteral("fr"));
        FAIL() << "no failure";
    } catch (const TranslationModelsMissing& missing) {
        EXPECT_EQ(missing.codes(), (QStringList{"ja", "fr"}));
    }
    EXPECT_EQ(platform->count(QStringLiteral("open")), 0);
}

TEST_F(TranslationEngine, AThirdPairClosesTheLeastRecentlyUsedTranslator)
{
    // Three sources with one target make three pairs, one more than the engine keeps open.
    platform->tags = {{QStringLiteral("hello"), QStringLiteral("en")},
                      {QStringLiteral("bonjour"), QStringLiteral("fr")},
                      {QStringLiteral("hallo"), QStringLiteral("de")}};
    translate(QStringLiteral("hello"), QStringLiteral("ja"));
    translate(QStringLiteral("bonjour"), QStringLiteral("ja"));
    EXPECT_EQ(platform->count(QStringLiteral("close")), 0);
    translate(QStringLiteral("hallo"), QStringLiteral("ja"));
    // The new translator opens before the oldest is closed, and both happen before the text is
    // translated.
    EXPECT_EQ(platform->calls.mid(platform->calls.indexOf(QStringLiteral("open de>ja"))),
              (QStringList{"open de>ja", "close en>ja", "translate de>ja hallo"}));
    // The French translator stayed open and was used last but one; English opens anew and closes it.
    translate(QStringLiteral("bonjour"), QStringLiteral("ja"));
    EXPECT_EQ(platform->count(QStringLiteral("open fr>ja")), 1);
    translate(QStringLiteral("hello"), QStringLiteral("ja"));
    // The last pairs used were de>ja and then fr>ja, so opening en>ja again closes de>ja.
    EXPECT_TRUE(platform->calls.contains(QStringLiteral("close de>ja")));
}

TEST_F(TranslationEngine, AFailedTranslationChecksBothModelsAgain)
{
    platform->translateFailure = "translator crashed";
    EXPECT_EQ(failureOf(engine.translate(QStringLiteral("hola"), QStringLiteral("en"))), "StateError: translator crashed");
    platform->translateFailure.reset();
    platform->calls.clear();
    EXPECT_EQ(translate(QStringLiteral("hola"), QStringLiteral("en")), QStringLiteral("[es>en] hola"));
    // The failure made the engine forget that both models were verified, but the translator stayed
    // open: there is no second "open".
    EXPECT_EQ(platform->calls, (QStringList{"identify hola", "model es", "model en", "translate es>en hola"}));
}

TEST_F(TranslationEngine, DownloadFailsUnlessThePlatformConfirmsTheModel)
{
    platform->missingModels = {QStringLiteral("es")};
    platform->downloadsSucceed = false;
    EXPECT_EQ(failureOf(engine.download({QStringLiteral("es")})), "StateError: Model download unavailable");
    platform->downloadsSucceed = true;
    runSync(engine.download({QStringLiteral("es"), QStringLiteral("en")}));
    platform->calls.clear();
    // Downloaded codes count as verified.
    translate(QStringLiteral("hola"), QStringLiteral("en"));
    EXPECT_EQ(platform->count(QStringLiteral("model")), 0);
}

TEST_F(TranslationEngine, CloseReleasesEverythingAndFailsWithTheFirstFailure)
{
    platform->tags = {{QStringLiteral("hello"), QStringLiteral("en")}, {QStringLiteral("bonjour"), QStringLiteral("fr")}};
    translate(QStringLiteral("hello"), QStringLiteral("ja"));
    translate(QStringLiteral("bonjour"), QStringLiteral("ja"));
    platform->identifierCloseFailure = "identifier stuck";
    platform->translatorCloseFailure = "translator stuck";
    platform->calls.clear();
    // Both kinds of close fail here. The identifier is closed first, so its failure is the one
    // reported, yet both translators are still closed.
    EXPECT_EQ(failureOf(engine.close()), "StateError: identifier stuck");
    EXPECT_EQ(platform->calls, (QStringList{"close identifier", "close en>ja", "close fr>ja"}));

    // Usable again: a new identifier, model checks and translator on demand; nothing left to close twice.
    platform->identifierCloseFailure.reset();
    platform->translatorCloseFailure.reset();
    platform->calls.clear();
    translate(QStringLiteral("hello"), QStringLiteral("ja"));
    EXPECT_EQ(platform->calls, (QStringList{"identify hello", "model en", "model ja", "open en>ja", "translate en>ja hello"}));
    platform->calls.clear();
    runSync(engine.close());
    EXPECT_EQ(platform->calls, (QStringList{"close identifier", "close en>ja"}));
    platform->calls.clear();
    runSync(engine.close());
    EXPECT_TRUE(platform->calls.isEmpty());
}

TEST_F(TranslationEngine, LanguageCodesFromNamesAndTags)
{
    // Codes lose their region or script, outer spaces and capitals, and the older "iw", "in" and
    // "ji" become "he", "id" and "yi". "und" and the empty name come back unchanged.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {{"pt_BR", "pt"}, {"pt-br", "pt"}, {" EN ", "en"}, {"zh-Hant", "zh"}, {"iw", "he"},
                 {"in", "id"},    {"ji", "yi"},    {"und", "und"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(translationLanguageCode(QString::fromLatin1(c.name)), QString::fromLatin1(c.code)) << c.name;
    EXPECT_EQ(supportedTranslationLanguage(QStringLiteral("ht")), QStringLiteral("Haitian Creole"));
    EXPECT_EQ(supportedTranslationLanguage(QStringLiteral("yi")), std::nullopt);
    EXPECT_TRUE(hasTranslatableLetter(QStringLiteral("12 \u4E2D")));
    // The emoji lies beyond 16 bits and is stored as two surrogates, which must not count as
    // letters.
    EXPECT_FALSE(hasTranslatableLetter(QStringLiteral("12:30 !! \U0001F600")));
}

} // namespace
} // namespace kavo::test
