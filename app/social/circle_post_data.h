// What the circle reads from and writes into post maps: counts and flags from the server taken within range,
// the like mark, the attachment grid, and which files the system may open.
#pragma once

#include "base/json_fwd.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

// A count from the server: a finite number taken as an integer (fractions cut), none counting as 0, never
// below 0 and never past 2^53 (a huge value is no undefined cast).
[[nodiscard]] std::int64_t socialCount(const Json& item, const char* key);
// A small integer flag or preset (comments_enabled, avatar_preset) within range, or none.
[[nodiscard]] std::optional<int> socialSmallInteger(const Json& item, const char* key);
// The text member, or none.
[[nodiscard]] std::optional<QString> socialTextMember(const Json& item, const char* key);

// Whether the first "like" mark is the user's own (mine 1 or true).
[[nodiscard]] bool socialLiked(const Json& post);
// The count of the first "like" mark, none without one.
[[nodiscard]] std::optional<std::int64_t> socialLikeCount(const Json& post);
// A copy of the post with its like mark on or off for the user: the count moves by one when the state
// changes, never below 0; a post without a like mark gets one at the end.
[[nodiscard]] Json socialOptimisticMark(const Json& post, bool enabled);

// The attachment grid: one column for one attachment, else three from 190 px (or an unknown width) and two
// below; a single tile min(width × 1.1, 300) high, several square. A width of 0 or less gives empty tiles.
struct CircleGridLayout {
    int columns = 1;
    QSizeF tile;
};
[[nodiscard]] CircleGridLayout circleAttachmentGrid(int count, double width);

// The lower-case extension of a name from its last dot (".pdf"), or "" for a name without one.
[[nodiscard]] QString socialExtension(const QString& name);
// Read inside the program: ".pdf", ".docx", ".txt".
[[nodiscard]] bool socialReaderExtension(const QString& extension);
// Documents, pictures, audio and video that the system's application may open; anything else (programs,
// scripts, links, desktop entries) is only offered as a copy to save.
[[nodiscard]] bool socialSystemOpenExtension(const QString& extension);

} // namespace kavo
