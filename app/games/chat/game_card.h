// The game card: an ordinary text message of two lines, a caption and a link to a game room on the fixed
// card origin. The writer, the strict reader that recognises a card in any message text, and the parsed
// record.
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace kavo {

// One parsed card. Equal when all six fields are equal.
struct GameCardLink final {
    QString roomId;
    QString gameId;
    QString kind; // "invite", "challenge" or "result"
    QString caption;
    std::optional<QString> spaceId; // none for rooms of the global game hall
    // Which of the room's games the card stands for: a room plays again in place, and each finished game
    // has its own result card. The first game's link names no number, as every card before rematches did.
    int gameNumber = 1;

    [[nodiscard]] bool isResult() const { return kind == QLatin1String("result"); }
    friend bool operator==(const GameCardLink&, const GameCardLink&) = default;
};

// Combines the room id, game id, kind, space id, caption and game number, in this order.
[[nodiscard]] std::size_t qHash(const GameCardLink& link, std::size_t seed = 0) noexcept;

// The longest card text the reader looks at, in UTF-16 code units, and the longest caption in clusters.
inline constexpr int gameCardMaxLength = 800;
inline constexpr int gameCardMaxCaptionClusters = 200;
// The largest game number a link names (nine digits).
inline constexpr int gameCardMaxGameNumber = 999'999'999;

// The host of the card origin, a setting of the build shared by writer and reader.
[[nodiscard]] QString gameCardHost();

// The card link alone; "&number=" and the game number after the rest for a game after the first.
// ArgumentError "Invalid game card" when an id, the kind or the number breaks the rules.
[[nodiscard]] QString gameCardUrl(const QString& gameId, const QString& kind, const QString& roomId,
                                  const std::optional<QString>& spaceId = std::nullopt, int gameNumber = 1);
// The cleaned caption (unsafe characters and white-space runs made single spaces, trimmed, at most 200
// clusters); possibly empty; never fails.
[[nodiscard]] QString gameCardCaption(const QString& text);
// The whole card text: the link is checked first ("Invalid game card"), then the caption, whose emptiness
// after cleaning is an ArgumentError for "caption". A caption too long for the card's 800 code units is
// shortened by whole clusters ending in "…", so every card written is read back.
[[nodiscard]] QString gameCardText(const QString& caption, const QString& gameId, const QString& kind,
                                   const QString& roomId, const std::optional<QString>& spaceId = std::nullopt,
                                   int gameNumber = 1);

// The strict reader: the card in the text, or none. Never throws; a text over 800 code units costs one
// length test.
[[nodiscard]] std::optional<GameCardLink> parseGameCard(const QString& text);

// Grapheme clusters of a text, by the Unicode text segmentation rules.
[[nodiscard]] int gameCardClusterCount(const QString& text);

} // namespace kavo
