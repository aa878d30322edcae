// The conversation kit's nine-language texts, read once from their embedded data files: the kit's own
// labels, the texts of pinning and editing, the composer table and the length-limit notice.
#pragma once

#include "texts/app_language.h"

#include <QString>

namespace kavo {

// The kit's labels ("jumpToLatest", "newerMessages", "earlierMessages", "back", "textLimitNotice"); an
// unknown key reads as itself.
[[nodiscard]] QString conversationText(AppLanguage language, const QString& key);

// The texts of pinning and editing ("pin", "unpin", "edit", "edited", "pinned", "editFailed", "pinFailed");
// an unknown key is an ArgumentError.
[[nodiscard]] QString messageEditPinText(AppLanguage language, const QString& key);

// The composer's table of composing and media labels.
class ChatComposerText final {
public:
    explicit ChatComposerText(AppLanguage language) : language_(language) {}

    [[nodiscard]] AppLanguage language() const { return language_; }
    // The key's text in the holder's language; an unknown key is a programming error (it reads as itself).
    [[nodiscard]] QString call(const QString& key) const;
    [[nodiscard]] static bool has(const QString& key);

private:
    AppLanguage language_;
};

} // namespace kavo
