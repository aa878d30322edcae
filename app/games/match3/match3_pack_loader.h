// The level pack asset of this run: read once through the resource system and kept.
#pragma once

#include "games/match3/match3_level_pack.h"

#include <QString>

#include <memory>

namespace kavo::match3 {

// The resource path of the embedded level pack asset.
inline constexpr const char* kMatch3LevelPackResource = ":/assets/games/match3/levels_v1.json";

class Match3PackLoader final {
public:
    explicit Match3PackLoader(QString resource = QString::fromLatin1(kMatch3LevelPackResource));

    // The pack already read in this run, or a fresh read and parse of the asset. A missing asset or a bad
    // pack is a FormatError and keeps nothing, so the next call reads again.
    [[nodiscard]] std::shared_ptr<const Match3LevelPack> load();
    [[nodiscard]] int reads() const { return reads_; }

private:
    QString resource_;
    std::shared_ptr<const Match3LevelPack> pack_;
    int reads_ = 0;
};

} // namespace kavo::match3
