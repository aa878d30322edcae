// The jigsaw text table and its look-ups.
#include "games/jigsaw/jigsaw_strings.h"

#include "games/shell/game_texts.h"

namespace kavo::jigsaw {

const GameTextTable& jigsawTextTable()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextTable table = GameTextTable::fromAsset(QStringLiteral("jigsaw_text.json"));
    return table;
}

QString jigsawTextFor(QStringView languageCode, const QString& key, const GameTextArgs& args)
{
    return gameTableText(jigsawTextTable(), languageCode, key, args);
}

QString jigsawText(const QWidget* context, const QString& key, const GameTextArgs& args)
{
    return jigsawTextFor(gameLanguageOf(context), key, args);
}

QString jigsawArtName(const QWidget* context, const QString& artId)
{
    return jigsawText(context, QStringLiteral("art_") + artId);
}

} // namespace kavo::jigsaw
