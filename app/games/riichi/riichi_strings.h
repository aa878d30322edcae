// Every text the riichi screens show, in the nine columns of the game tables: the text table, the tile,
// yaku, draw and limit names. Values are filled in one pass, so a player called "{tile}" stays as named.
#pragma once

#include "games/shell/game_text_table.h"

#include <QString>
#include <QStringView>

#include <optional>

class QWidget;

namespace kavo::riichi {

// The three tables read once from the built-in asset: texts by key, yaku names and draw names by id.
[[nodiscard]] const GameTextTable& riichiTextTable();
[[nodiscard]] const GameTextTable& riichiYakuTable();
[[nodiscard]] const GameTextTable& riichiDrawTable();

// The language code of the context's locale in its current form ("iw" reads "he"); "en" without one.
[[nodiscard]] QString riichiLanguageOf(const QWidget* context);

// The text of the key; a key the table lacks comes back unchanged, placeholders and all.
[[nodiscard]] QString riichiTextFor(QStringView code, const QString& key, const GameTextArgs& args = {});
[[nodiscard]] QString riichiText(const QWidget* context, const QString& key, const GameTextArgs& args = {});

// Long names of tile codes ("m0" is "Red 5 Characters"); marks after the second character are ignored.
[[nodiscard]] QString riichiTileNameFor(QStringView code, QStringView tile);
[[nodiscard]] QString riichiTileName(const QWidget* context, QStringView tile);
// The short name used in prompts and hints: "3p", "5m*", or the long name in Chinese, Japanese and Korean.
[[nodiscard]] QString riichiTileShortFor(QStringView code, QStringView tile);
[[nodiscard]] QString riichiTileShort(const QWidget* context, QStringView tile);

// The draw's name, else the fallback, else the text of "draw_title".
[[nodiscard]] QString riichiDrawNameFor(QStringView code, const std::optional<QString>& id,
                                        const std::optional<QString>& fallback);
[[nodiscard]] QString riichiDrawName(const QWidget* context, const std::optional<QString>& id,
                                     const std::optional<QString>& fallback);

// The yaku's name, else the fallback unchanged (possibly none).
[[nodiscard]] std::optional<QString> riichiYakuNameFor(QStringView code, const std::optional<QString>& id,
                                                       const std::optional<QString>& fallback);
[[nodiscard]] std::optional<QString> riichiYakuName(const QWidget* context, const std::optional<QString>& id,
                                                    const std::optional<QString>& fallback);

// The scoring limit a hand reaches (mangan and above, counted or multiple yakuman), none below mangan.
[[nodiscard]] std::optional<QString> riichiLimitNameFor(QStringView code, std::optional<int> fu,
                                                        std::optional<int> han, int yakumanMultiple);
[[nodiscard]] std::optional<QString> riichiLimitName(const QWidget* context, std::optional<int> fu,
                                                     std::optional<int> han, int yakumanMultiple);

} // namespace kavo::riichi
