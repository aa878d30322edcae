// The actions of a page against the computer.
#include "games/shell/game_match_actions.h"

#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_navigator.h"

namespace kavo {

// Builds the button lists that a page shows during a match against the computer, asks for
// confirmation before resigning and pops the page's route. Both builders follow the same path:
// `handlers` arrives by value, its callbacks are moved into the actions, and `over` decides
// whether the last button resigns or starts a new game. The order of the pushes is the order of
// the returned list, and each name is the caller's prefix plus a fixed suffix.
std::vector<GameAction> gameMatchActions(const QWidget* context, const QString& prefix, bool over, GameMatchHandlers handlers)
{
    const auto text = [context](const char* key) { return gameText(context, QString::fromLatin1(key)); };
    std::vector<GameAction> actions;
    actions.push_back(GameAction{VeradGlyph::back, text("undo"), std::move(handlers.undo), false, prefix + QStringLiteral("-undo")});
    actions.push_back(GameAction{VeradGlyph::refresh, text("flip"), std::move(handlers.flip), false, prefix + QStringLiteral("-flip")});
    if (!over) {
        actions.push_back(GameAction{VeradGlyph::flag, text("resign"), std::move(handlers.resign), true, prefix + QStringLiteral("-resign")});
    } else {
        actions.push_back(GameAction{VeradGlyph::play, text("new_game"), std::move(handlers.newGame), false, prefix + QStringLiteral("-new-game")});
    }
    return actions;
}

// Has the same shape as gameMatchActions, but `hint` and its ready-made label take the second
// place, so `handlers.flip` is ignored here. The label is used as given, while the other texts are
// looked up by key.
std::vector<GameAction> gameHintActions(const QWidget* context, const QString& prefix, bool over, const QString& hintLabel,
                                        std::function<void()> hint, GameMatchHandlers handlers)
{
    const auto text = [context](const char* key) { return gameText(context, QString::fromLatin1(key)); };
    std::vector<GameAction> actions;
    actions.push_back(GameAction{VeradGlyph::back, text("undo"), std::move(handlers.undo), false, prefix + QStringLiteral("-undo")});
    actions.push_back(GameAction{VeradGlyph::help, hintLabel, std::move(hint), false, prefix + QStringLiteral("-hint")});
    if (over) {
        actions.push_back(GameAction{VeradGlyph::refresh, text("new_game"), std::move(handlers.newGame), false, prefix + QStringLiteral("-new-game")});
    } else {
        actions.push_back(GameAction{VeradGlyph::flag, text("resign"), std::move(handlers.resign), true, prefix + QStringLiteral("-resign")});
    }
    return actions;
}

QCoro::Task<bool> confirmGameResign(QWidget* context)
{
    const auto text = [context](const char* key) { return gameText(context, QString::fromLatin1(key)); };
    auto asked = showGameConfirm(context, text("resign_body"), text("resign"), text("resign_confirm"), true);
    co_return co_await std::move(asked);
}

void leaveGamePage(QWidget* page)
{
    if (page == nullptr) return;
    // With no navigator found, or nothing on it that can be popped, the call does nothing and the
    // page stays.
    if (VeradNavigator* navigator = VeradNavigator::of(page); navigator != nullptr && navigator->canPop()) navigator->pop();
}

} // namespace kavo
