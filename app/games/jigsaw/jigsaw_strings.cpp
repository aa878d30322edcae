// The jigsaw text table and its look-ups.
#include "games/jigsaw/jigsaw_strings.h"

#include "games/shell/game_texts.h"

namespace kavo::jigsaw {

const GameTextBook& jigsawTexts()
{
    // Parsed once from a built-in asset and never changed: a constant every installation shares.
    static const GameTextBook book(QStringLiteral("jigsaw_text.json"));
    return book;
}

const GameTextTable& jigsawTextTable() { return jigsawTexts().table(); }

QString jigsawArtName(const QWidget* context, const QString& artId)
{
    return jigsawText(context, QStringLiteral("art_") + artId);
}

} // namespace kavo::jigsaw
