// The first-play tip of a stone board (go, gomoku, hex): a card kept under "games.<prefix>.tip_seen" with the
// touch icon of the filled face (the pointing "select" where the face cannot be read), the game's "got_it",
// "first_tip_title" and "first_tip", named "<prefix>-first-tip"; its "got it" marks the board switches' tip
// seen while they live.
#pragma once

#include "games/shell/game_coach_tip.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

namespace kavo {

// A key of the game's text table, in the context's language.
using BoardTipText = std::function<QString(const QString& key)>;

// The look without what its dismissal tells.
[[nodiscard]] GameCoachTip::Look boardFirstTipLook(const QString& prefix, const BoardTipText& text);

// Settings: the board switches, with markTipSeen.
template <typename Settings>
[[nodiscard]] GameCoachTip::Look boardFirstTipLook(const QString& prefix, const BoardTipText& text, Settings* settings)
{
    GameCoachTip::Look look = boardFirstTipLook(prefix, text);
    const QPointer<Settings> held(settings);
    look.onDismiss = [held] {
        if (held) held->markTipSeen();
    };
    return look;
}

template <typename Settings>
[[nodiscard]] GameCoachTip* boardFirstTip(const QString& prefix, const BoardTipText& text, Settings* settings,
                                          GameCoachTip::StoreOpener store)
{
    auto* tip = new GameCoachTip(boardFirstTipLook(prefix, text, settings), text(QStringLiteral("first_tip")), std::move(store));
    tip->setObjectName(prefix + QStringLiteral("-first-tip"));
    return tip;
}

} // namespace kavo
