// The fixture of the guandan hand tests: a shown window on the virtual clock and a hand of one card per
// rank in columns, with its reports recorded.
#pragma once

#include "games/guandan/gd_hand_view.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <set>
#include <vector>

namespace kavo::test {

class GdHand : public GameShellTest {
protected:
    GdHand() : GameShellTest(std::chrono::milliseconds(5)) {}

    guandan::GdHandView* makeHand(int count, std::set<int> selected = {}, int dealSerial = 0, bool swipes = true)
    {
        guandan::GdHandInputs inputs;
        for (int i = 0; i < count; ++i) inputs.cards.push_back((i * 4 + 4) % 108); // spades, rank after rank
        std::vector<std::vector<int>> columns;
        for (const int id : inputs.cards) columns.push_back({id});
        inputs.layout = guandan::GdHandLayout::columns(columns, 400, 64, 300);
        inputs.selected = std::move(selected);
        inputs.level = 2;
        inputs.onTap = [this](int id) { taps.push_back(id); };
        if (swipes) inputs.onSwipe = [this](const std::vector<int>& ids) { swiped.push_back(ids); };
        inputs.onFlick = [this] { ++flicks; };
        inputs.dealSerial = dealSerial;
        inputs.label = QStringLiteral("hand");
        auto* hand = new guandan::GdHandView(std::move(inputs), &window);
        hand->resize(hand->sizeHint());
        hand->show();
        return hand;
    }
    // A point on the visible strip of card i, left of the next card's edge.
    static QPointF on(const guandan::GdHandView& hand, int i)
    {
        const guandan::GdHandLayout& l = hand.inputs().layout;
        const double rise = hand.inputs().selected.contains(hand.inputs().cards[std::size_t(i)]) ? l.liftOf(i) : 0;
        return l.offsets[std::size_t(i)] + QPointF(4, l.cardHeight() * 0.5 - rise);
    }

    std::vector<int> taps;
    std::vector<std::vector<int>> swiped;
    int flicks = 0;
};

} // namespace kavo::test
