// The shared forms of the guandan table: combination equality, hash and text form, the enumerations' text
// forms and the places seen from a seat.
#include "games/guandan/gd_forms.h"
#include "games/guandan/guandan_combo.h"
#include "games/guandan/guandan_selection.h"

#include <gtest/gtest.h>

using namespace kavo::guandan;

namespace {

// Pins down the small value types by plain comparison, with no widgets involved. Equality, hash
// and key must agree on the same four fields, the suit being optional. The text forms are fixed
// strings of type and enumerator, and the two seat functions must undo each other for every
// viewer.
TEST(GdForms, ComboEqualityHashAndText)
{
    const GdCombo bomb{"bomb", 9, 4, std::nullopt};
    const GdCombo same{"bomb", 9, 4, std::nullopt};
    // Suit 0 is a real value, so it must differ from a combination with no suit at all.
    const GdCombo suited{"bomb", 9, 4, 0};
    EXPECT_EQ(bomb, same);
    // Equal values must hash alike or lookups in hashed containers would miss them; unequal ones
    // are free to collide.
    EXPECT_EQ(GdComboHash{}(bomb), GdComboHash{}(same));
    EXPECT_NE(bomb, suited);
    struct Case {
        GdCombo a;
        GdCombo b;
        bool equal;
    };
    // Each unequal pair differs in exactly one field, so a comparison that forgets a field fails
    // on its own row.
    for (const Case& c : std::vector<Case>{{{"pair", 9, 2, {}}, {"pair", 9, 2, {}}, true},
                                           {{"pair", 9, 2, {}}, {"pair", 10, 2, {}}, false},
                                           {{"straight", 9, 5, {}}, {"straight", 9, 6, {}}, false},
                                           {{"straight_flush", 9, 5, 2}, {"straight_flush", 9, 5, 2}, true},
                                           {{"straight_flush", 9, 5, 2}, {"straight_flush", 9, 5, 3}, false},
                                           {{"pair", 9, 2, {}}, {"triple", 9, 2, {}}, false}})
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.key() << " " << c.b.key();
    // An absent suit leaves the last part empty but keeps its colon.
    EXPECT_EQ((GdCombo{"pair", 9, 2, {}}).key(), "pair:9:2:");
    EXPECT_EQ((GdCombo{"straight_flush", 9, 5, 2}).key(), "straight_flush:9:5:2");
}

TEST(GdForms, EnumerationTextForms)
{
    EXPECT_EQ(toString(GdSpot::partner), "GdSpot.partner");
    EXPECT_EQ(toString(GdSpot::me), "GdSpot.me");
    EXPECT_EQ(toString(GdSpot::left), "GdSpot.left");
    EXPECT_EQ(toString(GdHandMode::columns), "GdHandMode.columns");
    EXPECT_EQ(toString(GdHandMode::rows), "GdHandMode.rows");
    EXPECT_EQ(toString(GdFx::passA), "GdFx.passA");
    EXPECT_EQ(toString(GdFx::bigBomb), "GdFx.bigBomb");
    EXPECT_EQ(toString(GdFx::resist), "GdFx.resist");
    EXPECT_EQ(toString(GdSelectionStatus::tooSmall), "GdSelectionStatus.tooSmall");
}

TEST(GdForms, PlacesAroundTheTable)
{
    // The place follows from the seat minus the viewer's own, modulo 4: seat 0 seen from 2 gives
    // -2, hence 2, the partner; seat 1 gives 3, the left.
    EXPECT_EQ(gdSpotOf(2, 2), GdSpot::me);
    EXPECT_EQ(gdSpotOf(3, 2), GdSpot::right);
    EXPECT_EQ(gdSpotOf(0, 2), GdSpot::partner);
    EXPECT_EQ(gdSpotOf(1, 2), GdSpot::left);
    for (int own = 0; own < 4; ++own)
        for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(gdSeatAt(gdSpotOf(seat, own), own), seat);
}

} // namespace
