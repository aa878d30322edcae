/*
 * Looks up the gallery's labels by language and key in a table read once, on first use.
 */
#include "media/gallery/chat_gallery_text.h"

#include "texts/nine_language_table.h"

namespace kavo {

QString galleryText(AppLanguage language, const QString& key)
{
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("chat_gallery_text.json"));
    return nineLanguageText(table, language, key);
}

} // namespace kavo
