// The shared game table and its lookups.
#include "games/shell/game_texts.h"

#include "games/shell/game_text_plural.h"
#include "verad/verad_theme_scope.h"

#include <QLocale>
#include <QWidget>

#include <array>

namespace kavo {
namespace {

constexpr std::array<const char16_t*, 9> kColumns{u"en", u"zh", u"ja", u"ko", u"es", u"fr", u"de", u"pt", u"ru"};

} // namespace

int gameTextColumn(QStringView languageCode)
{
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (languageCode == QStringView(kColumns[i]))
            return int(i);
    return 0;
}

int gameTextColumn(AppLanguage language) { return gameTextColumn(appLanguageName(language)); }

const GameTextTable& gameTextTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("game_text.json"));
    return table;
}

QString gameTableText(const GameTextTable& table, QStringView languageCode, const QString& key, const GameTextArgs& args)
{
    const std::optional<QString> text = table.text(key, gameTextColumn(languageCode));
    return text ? fillGameText(languageCode, *text, args) : key;
}

QString gameLanguageOf(const QWidget* context)
{
    if (context == nullptr) return QStringLiteral("en");
    // The code of the locale's language, which Qt gives in its current form (a deprecated code read
    // into a locale comes back as its replacement).
    return QLocale::languageToCode(context->locale().language());
}

QString gameTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args)
{
    return gameTableText(gameTextTable(), languageCode, key, args);
}

QString gameText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return gameTextFor(gameLanguageOf(context), key, args);
}

const VeradTokens& gameTokens(const QObject* context) { return VeradThemeScope::tokensOf(context); }

} // namespace kavo
