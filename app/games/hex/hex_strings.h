// The words of the hex screens: the name, colours, sizes, the swap, refusals, hints, the board's own
// labels and the online captions, in the nine columns of the game tables; and the text of a refused tap.
#pragma once

#include "games/shell/game_text_book.h"

#include <QString>
#include <QStringView>

class QWidget;

namespace kavo::hex {

enum class HexTapRejection;

[[nodiscard]] const GameTextBook& hexTexts();
// The text of the key in the language of the context's locale ("en" without a context).
[[nodiscard]] QString hexText(const QWidget* context, const QString& key, const GameTextArgs& args = {});
// The text of the key for a language code; another code gives English, an unknown key itself.
[[nodiscard]] QString hexTextFor(QStringView language, const QString& key, const GameTextArgs& args = {});
// "occupied" for a taken cell, "not_your_turn" for every other refusal.
[[nodiscard]] QString hexRejectionText(const QWidget* context, HexTapRejection rejection);

} // namespace kavo::hex
