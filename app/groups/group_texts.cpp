// The group texts from their tables.
#include "groups/group_texts.h"

#include "texts/neighbour_texts.h"

#include <utility>

namespace kavo {

GroupTexts::GroupTexts(NineLanguageTable groups, NineLanguageTable media) : groups_(std::move(groups)), media_(std::move(media)) {}

QString GroupTexts::text(AppLanguage language, const QString& key) const { return nineLanguageText(groups_, language, key); }

// The languages past the table's three read English.
QString GroupTexts::mediaText(AppLanguage language, const QString& key) const { return nineLanguageText(media_, language, key); }

std::shared_ptr<const GroupTexts> readGroupTexts()
{
    return std::make_shared<const GroupTexts>(borrowedGroupsTable().texts, readNineLanguageTable(QStringLiteral("group_media_text.json")));
}

} // namespace kavo
