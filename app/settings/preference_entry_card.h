// The card that leads to a preference page: a settings row with a glyph tile (or a leading view of the
// caller's), a title with the value as its secondary line, and always a chevron.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class VeradSettingsRow;

struct PreferenceEntryCard {
    // A toolkit icon name; its line glyph shows in the tile.
    QString icon;
    QString title;
    std::optional<QString> value;
    // Shown in place of the tile when given; build() hands it to the row.
    QWidget* leading = nullptr;
    std::function<void()> onTap;
    bool destructive = false;
    QString key;

    [[nodiscard]] VeradSettingsRow* build() const;
};

} // namespace kavo
