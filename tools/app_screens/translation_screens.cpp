#include "translation_screens.h"

#include "base/clock.h"
#include "base/errors.h"
#include "model/chat_message.h"
#include "session/app_state.h"
#include "tests/translation/fake_on_device_translator.h"
#include "translation/manual_translation.h"
#include "translation/offline_translation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMap>

#include <memory>
#include <vector>

namespace kavo::tools {
namespace {

constexpr std::int64_t kTranslationMinute = 60'000;

const QString kDinner = QStringLiteral("¿Vienes a la cena del sábado? Cocina mi hermana.");
const QString kBring = QStringLiteral("Trae pan y una ensalada, por favor.");
const QString kTime = QStringLiteral("La cena empieza a las ocho en punto. ¡No llegues tarde!");
const QString kSeeYou = QStringLiteral("See you at eight!");

// The still translations of the screens' on-device translator; English texts are identified as English.
const QMap<QString, QString>& translated()
{
    static const QMap<QString, QString> texts = {
        {kDinner, QStringLiteral("Are you coming to dinner on Saturday? My sister is cooking.")},
        {kBring, QStringLiteral("Bring bread and a salad, please.")},
        {kTime, QStringLiteral("Dinner starts at eight o'clock sharp. Don't be late!")},
    };
    return texts;
}

// A translation service over a scripted translator for one screen, standing in for the account's own while
// the screen is shown. It is left to the end of the run: a gated translation never ends, and views of the
// screen may still hold their requests while the root goes.
struct ScreenTranslations {
    std::shared_ptr<test::FakeOnDeviceTranslator> translator = std::make_shared<test::FakeOnDeviceTranslator>();
    test::Gate gate;
    OfflineTranslations service{translator};

    explicit ScreenTranslations(bool failing)
    {
        translator->tags.insert(kSeeYou, QStringLiteral("en"));
        translator->answer = [failing](const QString& text, const QString&) {
            if (failing && text == kTime) throw StateError("the pair is not installed");
            return translated().value(text, text);
        };
    }
};

ChatMessage translationMessageOf(const AppState& state, const QString& id, bool fromMe, const QString& body, std::int64_t minutesAgo)
{
    return ChatMessage(id, QStringLiteral("noor"), fromMe, body, state.clock().now().plusMillis(-kTranslationMinute * minutesAgo),
                       QStringLiteral("sent"), false);
}

enum class Last { translated, original, none, retry, loading };

// The conversation: two received Spanish messages asked to be translated (the first shown translated, the
// second left as it came), the own answer, and the last received message in the screen's state.
void buildConversation(QWidget& sheet, AppState& state, Last last)
{
    auto* translations = new ScreenTranslations(last == Last::retry);
    state.features().translations = &translations->service;

    const QString lastBody = last == Last::none ? kSeeYou : kTime;
    const std::vector<ChatMessage> all = {
        translationMessageOf(state, QStringLiteral("s1"), false, kDinner, 26),
        translationMessageOf(state, QStringLiteral("s2"), false, kBring, 25),
        translationMessageOf(state, QStringLiteral("s3"), true, QStringLiteral("Count me in! I'll bring both."), 12),
        translationMessageOf(state, QStringLiteral("s4"), false, lastBody, 3),
    };
    requestMessageTranslation(state, QStringLiteral("s1"), kDinner);
    addMessageRows(sheet, state, all);
    if (last == Last::loading) translations->translator->translationGate = &translations->gate;
    requestMessageTranslation(state, QStringLiteral("s4"), lastBody);
    QCoreApplication::processEvents();
    if (last == Last::original)
        if (auto* toggle = sheet.findChild<QAbstractButton*>(QStringLiteral("translation-toggle-s4"))) toggle->click();
}

RowScreen screen(Last last)
{
    return {{480, 760}, [last](QWidget& sheet, AppState& state) { buildConversation(sheet, state, last); }};
}

} // namespace

std::map<QString, RowScreen> translationScreens()
{
    return {
        {QStringLiteral("translation-shown"), screen(Last::translated)},
        {QStringLiteral("translation-original"), screen(Last::original)},
        {QStringLiteral("translation-none"), screen(Last::none)},
        {QStringLiteral("translation-retry"), screen(Last::retry)},
        {QStringLiteral("translation-loading"), screen(Last::loading)},
    };
}

} // namespace kavo::tools
