// The match-3 level pack asset read into specs, with the SHA-256 of its bytes, and its check against the server.
#pragma once

#include "base/json_fwd.h"
#include "games/match3/match3_spec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::match3 {

inline constexpr const char* kMatch3LevelPackAsset = "assets/games/match3/levels_v1.json";

struct Match3LevelPack final {
    std::int64_t version = 0;
    // Level n of the level map is levels[n - 1].
    std::vector<Match3Spec> levels;
    // 64 lower-case hexadecimal digits of the bytes as stored.
    QString sha256;

    // FormatError for bytes that are not UTF-8 JSON, not a "match3-v2" pack, or hold a bad level.
    [[nodiscard]] static Match3LevelPack parse(const QByteArray& bytes);
};

// Where the check writes its one line; production writes the debug log.
using Match3DebugSink = std::function<void(const QString& line)>;
[[nodiscard]] Match3DebugSink match3DebugLog();

// True when the pack agrees with the server's level information (an object with "sha256", "version"
// and "count") or there is nothing to compare; a difference writes one line to the sink.
bool match3CheckLevelsHash(const Match3LevelPack& pack, const Json& info, const Match3DebugSink& sink = match3DebugLog());

} // namespace kavo::match3
