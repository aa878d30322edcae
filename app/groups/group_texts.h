// The texts the group operations show, read once where the groups are made and handed to them: the group
// table's ("noRecipients", "groupUnavailable", "archived"; nine languages) and the media send's two ("update",
// "changed"; Chinese, Japanese, else English).
#pragma once

#include "texts/app_language.h"
#include "texts/nine_language_table.h"

#include <QString>

#include <memory>

namespace kavo {

class GroupTexts final {
public:
    GroupTexts(NineLanguageTable groups, NineLanguageTable media);

    // A key a table does not hold reads as itself.
    [[nodiscard]] QString text(AppLanguage language, const QString& key) const;
    [[nodiscard]] QString mediaText(AppLanguage language, const QString& key) const;

private:
    const NineLanguageTable groups_;
    const NineLanguageTable media_;
};

// The group table the group screens read too, and the media send's table from its data file.
[[nodiscard]] std::shared_ptr<const GroupTexts> readGroupTexts();

} // namespace kavo
