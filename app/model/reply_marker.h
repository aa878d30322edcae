// The reply marker: one text that carries a reply's own body and the id of the message it answers.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

// The 13-character marker line and its line feed that open every reply text.
inline constexpr QStringView replyMarkerHead = u"RADI_DIVID_A1\n";

struct ReplyText {
    QString body;
    std::optional<QString> replyToId;
};

// The body alone without a reply id, else the marker head and {"body":…,"reply_to":…} in compact JSON.
[[nodiscard]] QString encodeReplyText(const QString& body, const std::optional<QString>& replyToId);

// A given reply id is kept and the text returned untouched; otherwise a well-formed marker gives its body
// and reply id (1 to 256 characters), and anything else is plain text without a reply id. Never fails.
[[nodiscard]] ReplyText decodeReplyText(const QString& text, const std::optional<QString>& replyToId);

} // namespace kavo
