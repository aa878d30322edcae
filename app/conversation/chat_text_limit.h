// The one-envelope limit of every composer: whether a text fits one encrypted envelope (one-to-one texts
// keep room for a reply marker; group texts are counted as their JSON string), the input formatter that
// keeps edits within it, and the notice shown when it is reached.
#pragma once

#include "texts/app_language.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace kavo {

inline constexpr std::int64_t kChatDirectEnvelopeBound = 32768;
inline constexpr std::int64_t kChatGroupEnvelopeBound = 24000;
inline constexpr std::int64_t kChatGroupAddition = 1200;

// Room kept free in every one-to-one text for the reply marker: the envelope of 333 bytes plus 12.
[[nodiscard]] std::int64_t chatReplyReserve();
// The UTF-8 length of the text written as a JSON string, quotes and escapes included.
[[nodiscard]] std::int64_t chatJsonStringLength(const QString& text);
[[nodiscard]] bool chatTextFits(const QString& text, bool group);

// A text field's editable value: the text, the selection (a caret when collapsed) and the composing range
// of an input method (-1 when none), in UTF-16 positions.
struct ChatEditValue {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
    int composingStart = -1;
    int composingEnd = -1;

    [[nodiscard]] static ChatEditValue caretAt(QString text, int caret);
    friend bool operator==(const ChatEditValue&, const ChatEditValue&) = default;
};

class ChatTextLimitFormatter final {
public:
    ChatTextLimitFormatter(bool group, std::function<void()> onLimit);

    // The new value when it fits or is not longer than the old one; else the largest run of the inserted
    // characters (whole grapheme clusters) that fits, with the caret after it, or the old value when none
    // does. The limit callback runs once whenever an edit was cut or refused.
    [[nodiscard]] ChatEditValue formatEditUpdate(const ChatEditValue& oldValue, const ChatEditValue& newValue) const;

    [[nodiscard]] bool group() const { return group_; }

private:
    bool group_;
    std::function<void()> onLimit_;
};

// "This message is at the length limit. Send it in parts." in the language.
[[nodiscard]] QString chatTextLimitNotice(AppLanguage language);

} // namespace kavo
