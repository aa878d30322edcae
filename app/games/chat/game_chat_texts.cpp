// The games-in-chats tables, read once from their data files.
#include "games/chat/game_chat_texts.h"

#include "base/json.h"
#include "games/shell/game_text_plural.h"
#include "session/app_state.h"

namespace kavo {
namespace {

const GameTextTable& textTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("game_chat_text.json"));
    return table;
}

const GameTextTable& nameTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("game_chat_game_names.json"));
    return table;
}

} // namespace

int gameChatLanguage(AppLanguage language)
{
    switch (language) {
    case AppLanguage::en: return 0;
    case AppLanguage::zh: return 1;
    case AppLanguage::ja: return 2;
    case AppLanguage::ko: return 3;
    case AppLanguage::es: return 4;
    case AppLanguage::fr: return 5;
    case AppLanguage::de: return 6;
    case AppLanguage::pt: return 7;
    case AppLanguage::ru: return 8;
    }
    return 0;
}

QString gameChatTextFor(AppLanguage language, const QString& key, const GameTextArgs& params)
{
    const std::optional<QString> text = textTable().text(key, gameChatLanguage(language));
    return fillGameText(appLanguageName(language), text.value_or(key), params);
}

QString gameChatText(const AppState& state, const QString& key, const GameTextArgs& params)
{
    return gameChatTextFor(state.config().language(), key, params);
}

bool gameChatTextHas(const QString& key) { return textTable().contains(key); }

QString gameChatGameNameFor(AppLanguage language, const QString& gameId, const Json* game)
{
    if (const std::optional<QString> name = nameTable().text(gameId, gameChatLanguage(language)))
        return *name;
    const Json* titles = game != nullptr ? jsonMember(*game, "title") : nullptr;
    if (titles != nullptr && titles->is_array() && !titles->empty()) {
        // Catalogue titles hold English, Chinese and Japanese only.
        const std::size_t wanted = language == AppLanguage::zh ? 1 : language == AppLanguage::ja ? 2 : 0;
        const Json& title = wanted < titles->size() ? (*titles)[wanted] : titles->front();
        if (const std::optional<QString> text = jsonString(title); text && !text->trimmed().isEmpty())
            return text->trimmed();
    }
    return gameChatTextFor(language, QStringLiteral("gameGeneric"));
}

} // namespace kavo
