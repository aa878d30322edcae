// The contact card: a plain text whose first line is the card link "https://<card host>/c/<account id>"
// and whose later lines carry the sender's note. Building the link and the text, and recognising a card.
#pragma once

#include <QString>

#include <optional>

namespace kavo {

struct ContactCardLink final {
    QString id;
    // Trimmed; empty when the card has none. At most kContactCardNoteLimit UTF-16 units.
    QString note;

    friend bool operator==(const ContactCardLink&, const ContactCardLink&) = default;
};

inline constexpr qsizetype kContactCardNoteLimit = 500;

// "https://<card host>", the origin card links are built with and the only one recognised.
[[nodiscard]] QString contactCardOrigin();
// ArgumentError carrying the id when it is not 1 to 128 ASCII letters, digits, "_" or "-".
[[nodiscard]] QString contactCardUrl(const QString& id);
// The link, then a line feed and the trimmed note when it is not empty. Fails as contactCardUrl.
[[nodiscard]] QString contactCardText(const QString& id, const QString& note);
// The card the text is, or none. Never fails.
[[nodiscard]] std::optional<ContactCardLink> parseContactCard(const std::optional<QString>& text);

} // namespace kavo
