// The system's on-device translator: CLD2 identification, the installed Apertium modes, one bounded
// Apertium run per text, and the whole road through the translation service.
#include "platform/translator/apertium_translator.h"
#include "platform/translator/cld2_identifier.h"

#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"
#include "translation/offline_translation.h"
#include "translation/translation_languages.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {
namespace {

// Each text passes two steps: cld2LanguageTag gives a tag, and translationLanguageCode reduces it
// to the code in the table. A text without letters, such as "12:30 !!", must end as "und".
TEST(Cld2Identifier, NamesShortSentencesAndLeavesUndeterminedTextsUnknown)
{
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"Hola, ¿cómo estás hoy?", "es"},
        {"Hello, how are you today?", "en"},
        {"Привет, как дела сегодня?", "ru"},
        {"こんにちは、今日はお元気ですか？", "ja"},
        {"Bonjour, comment allez-vous aujourd'hui ?", "fr"},
        {"Guten Tag, wie geht es Ihnen heute?", "de"},
        {"Olá, como você está hoje?", "pt"},
        {"你好，今天天气很好。", "zh"},
        {"שלום, מה שלומך היום?", "he"},
        {"12:30 !!", "und"},
        // Three languages, none of them half of the text.
        {"Hello, how are you today, my friend? Привет, как дела сегодня, мой друг? Hola, ¿cómo estás hoy, mi amigo?",
         "und"},
    };
    for (const auto& c : cases) {
        const QString tag = cld2LanguageTag(QString::fromUtf8(c.text), 0.5);
        EXPECT_EQ(translationLanguageCode(tag), QString::fromLatin1(c.code)) << c.text << " gave " << tag.toStdString();
    }
    // The raw tag can carry a script: "zh-Hant" here, while the table's row for the same text sees
    // only "zh" after the mapping.
    EXPECT_EQ(cld2LanguageTag(QStringLiteral("你好，今天天气很好。"), 0.5), QStringLiteral("zh-Hant"));
    // The second argument is the least share of the text that its main language must hold. Russian
    // reaches 0.4 here but not 0.5, so the same words give "ru" now and "und" in the table.
    EXPECT_EQ(cld2LanguageTag(QStringLiteral("Hello, how are you today, my friend? Привет, как дела сегодня, мой друг? "
                                             "Hola, ¿cómo estás hoy, mi amigo?"),
                              0.4),
              QStringLiteral("ru"));
}

// Hides the class of the same name in the enclosing namespace, which is why the tests write
// kavo::ApertiumTranslator for the real one.
class ApertiumTranslator : public TempFolderTest {
protected:
    // The files stay empty, since the lookup goes by file name alone. A failed ASSERT_TRUE leaves
    // only this helper; the calling test goes on.
    void writeModes(const QStringList& names) const
    {
        for (const QString& name : names) {
            QFile mode(file(name + QStringLiteral(".mode")));
            ASSERT_TRUE(mode.open(QIODevice::WriteOnly));
        }
    }

    // A run of a command that never ends by itself.
    static ApertiumCommand endless()
    {
        ApertiumCommand command;
        command.program = QStringLiteral("sh");
        // exec puts sleep in the place of the shell, so ending the started process ends the sleep
        // itself. The last "sh" fills $0; arguments added after it become $1 and up, which the
        // script ignores.
        command.leadingArguments = {QStringLiteral("-c"), QStringLiteral("exec sleep 60"), QStringLiteral("sh")};
        return command;
    }

    VirtualClock clock;
};

TEST_F(ApertiumTranslator, ModesAreFoundByTwoAndThreeLetterNames)
{
    // "eng-spa" must answer en to es through its three-letter names. "es-pt_BR" must not displace
    // "es-pt", and "eco-es-fr" must not count as es to fr.
    writeModes({"eng-spa", "es-pt", "es-pt_BR", "eco-es-fr"});
    const ApertiumModes modes(folder());
    EXPECT_EQ(modes.modeFor(QStringLiteral("en"), QStringLiteral("es")), QStringLiteral("eng-spa"));
    EXPECT_EQ(modes.modeFor(QStringLiteral("es"), QStringLiteral("pt")), QStringLiteral("es-pt"));
    EXPECT_EQ(modes.modeFor(QStringLiteral("es"), QStringLiteral("en")), std::nullopt);
    EXPECT_EQ(modes.modeFor(QStringLiteral("es"), QStringLiteral("fr")), std::nullopt);
    // Being source or target is enough to be covered: en stands only on the left of a mode, pt
    // only on the right.
    EXPECT_TRUE(modes.covers(QStringLiteral("en")));
    EXPECT_TRUE(modes.covers(QStringLiteral("pt")));
    EXPECT_FALSE(modes.covers(QStringLiteral("fr")));
    EXPECT_FALSE(modes.covers(QStringLiteral("ja")));
}

TEST_F(ApertiumTranslator, TheSystemPackagesProvideTheirPairs)
{
    // Without a folder the modes come from the system's installation, so the test fails on a
    // machine that lacks one of the six pairs.
    const ApertiumModes modes;
    const struct {
        const char* source;
        const char* target;
        const char* mode;
    } pairs[] = {{"en", "es", "eng-spa"}, {"es", "en", "spa-eng"}, {"fr", "es", "fr-es"},
                 {"es", "fr", "es-fr"},   {"es", "pt", "es-pt"},   {"pt", "es", "pt-es"}};
    for (const auto& pair : pairs)
        EXPECT_EQ(modes.modeFor(QString::fromLatin1(pair.source), QString::fromLatin1(pair.target)),
                  QString::fromLatin1(pair.mode));
    for (const char* code : {"ja", "zh", "ko", "de"}) EXPECT_FALSE(modes.covers(QString::fromLatin1(code))) << code;
}

TEST_F(ApertiumTranslator, TranslatesOneTextPerRun)
{
    kavo::ApertiumTranslator translator(clock);
    EXPECT_TRUE(runSync(translator.isModelDownloaded(QStringLiteral("en"))));
    EXPECT_FALSE(runSync(translator.isModelDownloaded(QStringLiteral("ja"))));
    const OnDeviceTranslatorId pair = runSync(translator.openTranslator(QStringLiteral("en"), QStringLiteral("es")));
    // This is the wording the installed language data yields, so an update of that data can change
    // it while the code stays the same.
    EXPECT_EQ(runSync(translator.translate(pair, QStringLiteral("Hello, how are you today? The weather is nice."))),
              QStringLiteral("Hola, cómo eres hoy? El tiempo es bueno."));
    runSync(translator.closeTranslator(pair));
    EXPECT_EQ(failureOf(translator.translate(pair, QStringLiteral("Hello"))), "StateError: The translator was closed");
    // en to es and es to fr are both installed, yet they are not chained: opening needs one mode
    // for the very pair.
    EXPECT_EQ(failureOf(translator.openTranslator(QStringLiteral("en"), QStringLiteral("fr"))),
              "StateError: No translation from en to fr is installed");
    // Nothing is fetched: a language without a package stays without a model.
    EXPECT_FALSE(runSync(translator.downloadModel(QStringLiteral("ja"))));
}

TEST_F(ApertiumTranslator, ARunsFailureIsPassedOn)
{
    // The program's own error text follows the mode's name. rfind with position 0 tests for a
    // prefix, so the rest of the message is left open.
    const std::string unknown = failureOf(runApertium(clock, {}, QStringLiteral("xx-yy"), QStringLiteral("Hello")));
    EXPECT_EQ(unknown.rfind("StateError: Apertium xx-yy failed: Error: Mode xx-yy does not exist", 0), 0u) << unknown;
    ApertiumCommand missing;
    missing.program = file(QStringLiteral("no-such-program"));
    const std::string failure = failureOf(runApertium(clock, missing, QStringLiteral("eng-spa"), QStringLiteral("Hello")));
    EXPECT_EQ(failure.rfind("StateError: Apertium could not start", 0), 0u) << failure;
}

TEST_F(ApertiumTranslator, ARunBeyondItsLimitIsEnded)
{
    const ApertiumCommand command = endless();
    auto running = runApertium(clock, command, QStringLiteral("eng-spa"), QStringLiteral("Hello"));
    EXPECT_FALSE(running.isReady());
    // Advancing the virtual clock by exactly the limit ends the run without real waiting.
    clock.advance(command.limit);
    EXPECT_EQ(failureOf(std::move(running)), "TimeoutError: Apertium eng-spa took too long");
}

TEST_F(ApertiumTranslator, TranslatesSpanishForASpanishInterfaceThroughTheService)
{
    // The request names no source language; the service has to find English from the text before
    // it can open the pair.
    OfflineTranslations translations(std::make_shared<kavo::ApertiumTranslator>(clock));
    const TranslationRequest request =
        translations.acquire(QStringLiteral("m1"), QStringLiteral("Hello, how are you today? The weather is nice."),
                             QStringLiteral("es"));
    EXPECT_EQ(runSync(request.result().join()), QStringLiteral("Hola, cómo eres hoy? El tiempo es bueno."));
    runSync(translations.close());
}

TEST_F(ApertiumTranslator, JapaneseOnAnEnglishInterfaceEndsWithoutADownload)
{
    // A program that cannot start: any run, a fetch or a translation, would fail otherwise.
    ApertiumCommand unusable;
    unusable.program = file(QStringLiteral("no-such-program"));
    OfflineTranslations translations(std::make_shared<kavo::ApertiumTranslator>(clock, ApertiumModes(), unusable));
    const TranslationRequest request =
        translations.acquire(QStringLiteral("m1"), QStringLiteral("こんにちは、今日はお元気ですか？"), QStringLiteral("en"));
    // A started run would fail with "Apertium could not start" instead, so this message shows that
    // the request ended at the missing model.
    EXPECT_EQ(failureOf(request.result().join()), "StateError: Model download unavailable");
    runSync(translations.close());
}

} // namespace
} // namespace kavo::test
