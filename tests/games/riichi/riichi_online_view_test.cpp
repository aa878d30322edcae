// The online riichi screen (offscreen, on the virtual clock): the action area's controls and keys on
// scripted positions and the unavailable page.
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_table_layout.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_color.h"
#include "verad/verad_segmented.h"
#include "verad/verad_switch.h"

#include <gtest/gtest.h>

#include "platform/preferences.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <array>
#include <chrono>
#include <tuple>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using riichi::RiichiOnlineView;

// One empty array per seat, so a seat without melds still has an entry at its index.
const Json kNoTiles = Json::array({Json::array(), Json::array(), Json::array(), Json::array()});

// Builds the position of a running hand with eight seconds left on the clock (108000 - 100000 ms).
// Callers vary the choices, the phase and the turn; the hand stays the same fourteen tiles
// whatever the turn. Tile indexes used by the tests follow from that hand: index 2 is m3 and index
// 3 is m4.
Json raPosition(const Json& choices, const char* phase = "zimo", int turn = 0)
{
    // The fields have to agree with each other: the count of 14 for seat 0 includes the drawn z1,
    // and the z5 in seat 1's river is the discard that a pon of "z555+" claims when the turn is 1.
    // A test that calls on another tile puts that tile into a river itself.
    return Json{{"v", 2},
                {"status", "playing"},
                {"stage", "play"},
                {"phase", phase},
                {"turn", turn},
                {"deadline_at", 108000},
                {"server_now", 100000},
                {"hand", {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "p1", "p2", "p3", "p9", "z1"}},
                {"drawn", "z1"},
                {"hand_counts", {14, 13, 13, 13}},
                {"rivers", Json::array({Json::array(), Json::array({"z5"}), Json::array(), Json::array()})},
                {"melds", kNoTiles},
                {"dora", {"s3"}},
                {"remaining", 60},
                {"choices", choices}};
}

// Opens the view on a scripted position and records what it sends. The contract fixture lives for
// a whole test while views come and go, so sent actions and stored preferences carry over from one
// open() to the next; tests clear f.actions before they count again.
class RiichiActions : public ::testing::Test {
protected:
    // Declared before the view so that it is destroyed after it. The view is a child of the
    // driver's window and uses its clock and feedback; in the other order the window would delete
    // its child first and the unique_ptr would delete it a second time.
    OnlineContractFixture f;
    std::unique_ptr<RiichiOnlineView> view;

    // Replaces the current view with a fresh one for the position, so a selection or an armed
    // riichi from before is gone but preferences are not. The returned reference, and any pointer
    // to a control of the old view, is dead after the next call. Seat -1 opens the spectator's
    // view.
    RiichiOnlineView& open(const Json& position, int seat = 0, QSize size = QSize(420, 760))
    {
        // The new view is constructed before the assignment destroys the old one, so for a moment
        // both are children of the window.
        view = std::make_unique<RiichiOnlineView>(
            f.contract(position, 1, seat),
            riichi::RiichiOnlineServices{&f.driver.feedback, &f.driver.clock, [this]() -> Preferences& { return f.driver.preferences(); }},
            &f.driver.window());
        // Sized before it is shown, so the first layout already uses the size under test;
        // processing events then lets posted layout work finish before a test looks up controls.
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    // Sends the key straight to the view, without needing window focus, then runs posted events so
    // that controls added or removed by the key are up to date for the next lookup.
    void press(int key)
    {
        QTest::keyClick(view.get(), Qt::Key(key));
        QCoreApplication::processEvents();
    }
};

// Runs a table of key and choice pairs, each on a newly opened view, and compares the sent JSON
// with the offered choice as a whole.
TEST_F(RiichiActions, EachKeyPressesItsChoiceAndSendsItUnchanged)
{
    struct Case {
        const char* name;
        Json choices;
        const char* phase;
        int key;
        Json sent;
    };
    // The extra server_key is there to be carried along: an action rebuilt from just type and meld
    // would lack the 7 and fail the comparison.
    const Json pon{{"type", "pon"}, {"meld", "z555+"}, {"server_key", 7}};
    // The S key sends this choice in a call window. On the own turn the same key sends nothing and
    // just hides declarations, which a later test covers.
    const Json pass{{"type", "pass"}};
    const Json tsumo{{"type", "tsumo"}};
    const Json ron{{"type", "ron"}};
    const Json kan{{"type", "kan"}, {"meld", "m1111"}};
    // The trailing underscore in "z1_" marks the discard of the tile just drawn, as opposed to an
    // equal tile from the hand.
    const std::vector<Case> cases{
        {"pon", Json::array({pon, pass}), "dapai", Qt::Key_P, pon},
        {"skip", Json::array({pon, pass}), "dapai", Qt::Key_S, pass},
        {"ron", Json::array({ron, pass}), "dapai", Qt::Key_O, ron},
        {"tsumo", Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}, tsumo}), "zimo", Qt::Key_T, tsumo},
        {"kan", Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}, kan}), "zimo", Qt::Key_K, kan},
        {"enter discards the drawn tile", Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}}), "zimo", Qt::Key_Return,
         Json{{"type", "discard"}, {"tile", "z1_"}}},
    };
    for (const Case& c : cases) {
        // The fixture outlives each case, so without this the second case would find two actions.
        f.actions.clear();
        // A "dapai" window answers another seat's discard, so the turn goes to seat 1; in "zimo"
        // the viewer, seat 0, is on turn.
        open(raPosition(c.choices, c.phase, std::string(c.phase) == "dapai" ? 1 : 0));
        press(c.key);
        // Asserted rather than expected, because the next line reads the first element and an
        // empty list must stop the test here.
        ASSERT_EQ(f.actions.size(), 1u) << c.name;
        EXPECT_EQ(f.actions[0], c.sent) << c.name;
    }
    // A key whose choice is not offered does nothing.
    f.actions.clear();
    // The discard is still offered, so the view is active and P and O stay silent just because no
    // pon or ron is among the choices.
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}})));
    press(Qt::Key_P);
    press(Qt::Key_O);
    EXPECT_TRUE(f.actions.empty());
}

TEST_F(RiichiActions, TheButtonsTakeTheirSizeFromTheScreenAndTheirLabelInTheLargeHeavyStyle)
{
    const Json window = Json::array({Json{{"type", "pon"}, {"meld", "z555+"}}, Json{{"type", "pass"}}});
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        open(raPosition(window, "dapai", 1), 0, wide ? QSize(1000, 800) : QSize(420, 760));
        // The cast gives null both for a missing control and for one that is not a button, so the
        // assertion below covers both.
        auto* pon = qobject_cast<QAbstractButton*>(view->keyed(QStringLiteral("riichi-pon")));
        ASSERT_NE(pon, nullptr);
        // At least 84 wide on a wide screen (58 otherwise), plus 3 points outside on each side; "Pon" needs less
        // than the wide least.
        EXPECT_EQ(pon->sizeHint().height(), 44);
        if (wide) {
            EXPECT_EQ(pon->sizeHint().width(), 84 + 6);
        } else {
            // The width here depends on the label, hence a range: from 64 up to but not including
            // 90, the exact width in the wide case.
            EXPECT_TRUE(pon->sizeHint().width() >= 58 + 6 && pon->sizeHint().width() < 84 + 6) << pon->sizeHint().width();
        }
        EXPECT_EQ(pon->font().pixelSize(), 16);
        EXPECT_EQ(pon->font().weight(), QFont::Black);
        // Only the pill takes the tap, not its outer margin.
        pon->resize(pon->sizeHint());
        f.actions.clear();
        // With the button at its size hint, x = 1 lies in the 3-point margin and y = 22 is the
        // middle of the 44-point height, so the miss is due to the side margin alone. The next
        // click uses the same height at the middle and must count.
        QTest::mouseClick(pon, Qt::LeftButton, {}, QPoint(1, 22));
        EXPECT_TRUE(f.actions.empty());
        QTest::mouseClick(pon, Qt::LeftButton, {}, QPoint(pon->width() / 2, 22));
        EXPECT_EQ(f.actions.size(), 1u);
    }
}

// Walks one fixture through several positions: arming riichi, choosing between two chi, a single
// chi, and the locked hand after riichi.
TEST_F(RiichiActions, RiichiArmedMakesTheNextDiscardARiichiAndAnsweredWindowsWait)
{
    const Json riichiChoice{{"type", "riichi"}, {"tile", "z1_"}};
    // The discard and the riichi name the same tile, so what Return sends depends solely on
    // whether riichi is armed.
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}, riichiChoice})));
    ASSERT_NE(view->keyed(QStringLiteral("riichi-riichi")), nullptr);
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-riichi"))->accessibleName(), QStringLiteral("Riichi"));
    press(Qt::Key_R);
    EXPECT_TRUE(view->state().riichiArmed());
    press(Qt::Key_Return);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], riichiChoice);

    // Two chi choices: "Chi" opens their options, named by their tiles, and Cancel closes them; a chosen
    // option is sent and the area waits for the others.
    const Json chi1{{"type", "chi"}, {"meld", "p4-56"}}, chi2{{"type", "chi"}, {"meld", "p4-23"}};
    f.actions.clear();
    f.answers.push_back(OnlineContractFixture::Answer::accept);
    Json window = raPosition(Json::array({chi1, chi2, Json{{"type", "pass"}}}), "dapai", 3);
    // Puts the claimed p4 into the river of seat 3, whose turn it is, so the window matches the
    // two chi melds.
    window["rivers"][3] = {"p4"};
    open(window);
    ASSERT_NE(view->keyed(QStringLiteral("riichi-chi")), nullptr);
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-option-p4-56")), nullptr);
    // Gives the cues of opening the view time to play out before they are cleared, so the exact
    // comparison below sees nothing but the cue of the C key.
    f.driver.settle(std::chrono::milliseconds(200));
    f.clearCues();
    press(Qt::Key_C);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(f.cues(), (std::vector<std::pair<GameCue, double>>{{GameCue::select, 0.6}}));
    ASSERT_NE(view->keyed(QStringLiteral("riichi-option-p4-56")), nullptr);
    EXPECT_TRUE(view->keyed(QStringLiteral("riichi-option-p4-56"))->accessibleName().startsWith(QStringLiteral("Chi: ")));
    // While the options are open they take the place of the window's own buttons, so pass is gone
    // until Cancel brings it back.
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-pass")), nullptr);
    qobject_cast<QAbstractButton*>(view->keyed(QStringLiteral("riichi-chooser-cancel")))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-option-p4-56")), nullptr);
    ASSERT_NE(view->keyed(QStringLiteral("riichi-pass")), nullptr);
    press(Qt::Key_C);
    // Holds the answer back so the waiting status can be checked between the click and the
    // release. It is released and processed before the next open() replaces the view.
    f.hold();
    qobject_cast<QAbstractButton*>(view->keyed(QStringLiteral("riichi-option-p4-23")))->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], chi2);
    EXPECT_EQ(view->status(), QStringLiteral("Waiting for the others to answer…"));
    f.release();
    QCoreApplication::processEvents();
    // A single chi goes at once.
    f.actions.clear();
    open(raPosition(Json::array({chi1, Json{{"type", "pass"}}}), "dapai", 3));
    press(Qt::Key_C);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], chi1);

    // The forced discard after riichi says it goes by itself.
    Json locked = raPosition(Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}}));
    // One flag per seat. Seat 0 is in riichi and its one choice is the drawn tile, which together
    // make the discard automatic.
    locked["riichi"] = {true, false, false, false};
    open(locked);
    EXPECT_EQ(view->status(), QStringLiteral("Riichi: your draws are discarded automatically"));
}

// Taps go through the view's state by hand index instead of by pointer, so this covers the
// selection rules apart from hit testing.
TEST_F(RiichiActions, ConfirmModeSelectsOnTheFirstTapAndDiscardsOnTheSecondOrWithD)
{
    const Json m4{{"type", "discard"}, {"tile", "m4"}};
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "m3"}}, m4, Json{{"type", "discard"}, {"tile", "z1_"}}})));
    // Set through the view, then read back from the driver's preferences, which proves the change
    // is stored and not just held by this view.
    view->state().prefs().setTapOnce(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.driver.preferences().getBool(riichi::kRiichiTapOnceKey), std::optional<bool>(false));
    ASSERT_NE(view->keyed(QStringLiteral("riichi-discard")), nullptr);
    EXPECT_FALSE(view->keyed(QStringLiteral("riichi-discard"))->isEnabled());
    // The first tap selects m3 and the second, on a different tile, moves the selection to m4
    // (index 3). Two taps discard only when they hit the same tile.
    view->state().tapTile(2);
    view->state().tapTile(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->state().selected(), std::optional<int>(3));
    EXPECT_TRUE(f.actions.empty());
    EXPECT_TRUE(view->keyed(QStringLiteral("riichi-discard"))->isEnabled());
    press(Qt::Key_D);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], m4);

    // A preference change clears the selection; a tap on the selected tile discards it.
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "m3"}}, m4})));
    // The view is new, so the mode it shows was read from the preference that the previous view
    // stored.
    EXPECT_FALSE(view->state().prefs().tapOnce());
    view->state().tapTile(3);
    // Hints have nothing to do with selecting, which shows that the selection is dropped even for
    // an unrelated preference.
    view->state().prefs().setHints(false);
    EXPECT_FALSE(view->state().selected().has_value());
    f.actions.clear();
    // With the selection cleared, the first tap selects m4 again and the second sends it, so
    // exactly one action is expected.
    view->state().tapTile(3);
    view->state().tapTile(3);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], m4);
    // Off turn a tap does nothing.
    f.actions.clear();
    open(raPosition(Json::array(), "zimo", 1));
    view->state().tapTile(0);
    EXPECT_FALSE(view->state().selected().has_value());
    EXPECT_TRUE(f.actions.empty());
}

// Changes the mode from the settings and from the state, and checks that the preference, the
// selector and the table agree each time.
TEST_F(RiichiActions, TheSettingsChooseTheDiscardModeOnTwoSegmentsThatFollowThePreference)
{
    const Json m4{{"type", "discard"}, {"tile", "m4"}};
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "m3"}}, m4})));
    auto* gear = view->findChild<QAbstractButton*>(QStringLiteral("game-settings"));
    ASSERT_NE(gear, nullptr);
    gear->click();
    // Lets the settings finish opening before their controls are looked up.
    f.driver.settle();
    // The lookup is by type as well as name: the same name must not belong to a switch but must be
    // found as a segmented control below.
    EXPECT_EQ(f.driver.find<VeradSwitch>(QStringLiteral("riichi-tap-mode")), nullptr) << "a selector, not a switch";
    auto* chooser = f.driver.find<VeradSegmented>(QStringLiteral("riichi-tap-mode"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->count(), 2);
    EXPECT_EQ(chooser->selected(), QStringLiteral("tap_once"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(chooser)->text(QAccessible::Name), QStringLiteral("Discarding"));
    VeradSegment* once = chooser->segment(QStringLiteral("tap_once"));
    VeradSegment* twice = chooser->segment(QStringLiteral("tap_twice"));
    ASSERT_TRUE(once && twice);
    EXPECT_EQ(once->objectName(), QStringLiteral("riichi-tap-mode-tap_once"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(once)->text(QAccessible::Name), QStringLiteral("One tap"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(twice)->text(QAccessible::Name), QStringLiteral("Select, then confirm"));
    for (const char* key : {"riichi-hints", "game-sound-switch", "game-haptics-switch"})
        EXPECT_NE(f.driver.find<VeradSwitch>(QString::fromLatin1(key)), nullptr) << key;

    QTest::mouseClick(twice, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->state().prefs().tapOnce());
    EXPECT_EQ(f.driver.preferences().getBool(riichi::kRiichiTapOnceKey), std::optional<bool>(false));
    EXPECT_EQ(chooser->selected(), QStringLiteral("tap_twice"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(twice)->state().checked);
    // The table behind the open settings follows the new mode at once, without being reopened.
    view->state().tapTile(3);
    EXPECT_EQ(view->state().selected(), std::optional<int>(3)) << "the first tap now only selects";
    EXPECT_TRUE(f.actions.empty());

    // Changed elsewhere, the preference moves the open selector too.
    view->state().prefs().setTapOnce(true);
    EXPECT_EQ(chooser->selected(), QStringLiteral("tap_once"));
}

TEST_F(RiichiActions, OwnTurnDeclarationsGoWithSkipAndRiichiModeOffersCancel)
{
    const Json drawn{{"type", "discard"}, {"tile", "z1_"}};
    const Json riichiChoice{{"type", "riichi"}, {"tile", "z1_"}};
    // Skip is not among these choices; the view adds it because the turn offers something to
    // declare.
    open(raPosition(Json::array({drawn, riichiChoice, Json{{"type", "tsumo"}}})));
    for (const char* key : {"riichi-riichi", "riichi-tsumo", "riichi-skip"})
        EXPECT_NE(view->keyed(QString::fromLatin1(key)), nullptr) << key;
    // Skipping the own turn's tsumo is local: no action goes out and tsumo and skip disappear, but
    // riichi stays on offer.
    press(Qt::Key_S);
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-tsumo")), nullptr);
    EXPECT_EQ(view->keyed(QStringLiteral("riichi-skip")), nullptr);
    ASSERT_NE(view->keyed(QStringLiteral("riichi-riichi")), nullptr);
    // Riichi mode: the prompt and Cancel, which leaves it.
    press(Qt::Key_R);
    EXPECT_EQ(view->status(), QStringLiteral("Pick the tile to discard for riichi"));
    ASSERT_NE(view->keyed(QStringLiteral("riichi-cancel")), nullptr);
    qobject_cast<QAbstractButton*>(view->keyed(QStringLiteral("riichi-cancel")))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->state().riichiArmed());
    // One-tap discards with nothing to declare: the turn's status.
    open(raPosition(Json::array({drawn})));
    EXPECT_EQ(view->status(), QStringLiteral("Your turn: tap a tile to discard"));
}

TEST_F(RiichiActions, TheButtonsWearTheColoursOfTheirCalls)
{
    // The fill at the top middle of each button's pill, above its text.
    const auto fillOf = [this](const char* key) {
        // A missing button yields an invalid colour, which near() rejects, so the case fails with
        // its key instead of crashing.
        QWidget* button = view->keyed(QString::fromLatin1(key));
        if (!button) return QColor();
        const QImage shot = button->grab().toImage();
        return QColor(shot.pixel(shot.width() / 2, 9));
    };
    // Allows each channel to be off by up to 13, since the drawn fill need not be the exact value.
    // For a wanted red of 0x14, or 20, it accepts 7 to 33.
    const auto near = [](const QColor& got, QRgb want) {
        return got.isValid() && std::abs(got.red() - qRed(want)) < 14 && std::abs(got.green() - qGreen(want)) < 14 &&
               std::abs(got.blue() - qBlue(want)) < 14;
    };
    const Json call = raPosition(Json::array({Json{{"type", "chi"}, {"meld", "p4-56"}}, Json{{"type", "pon"}, {"meld", "p444+"}},
                                              Json{{"type", "kan"}, {"meld", "p4444+"}}, Json{{"type", "ron"}}, Json{{"type", "pass"}}}),
                                 "dapai", 3);
    const Json turn = raPosition(Json::array({Json{{"type", "discard"}, {"tile", "z1_"}}, Json{{"type", "riichi"}, {"tile", "z1_"}},
                                              Json{{"type", "kan"}, {"meld", "m1111"}}, Json{{"type", "abort"}}, Json{{"type", "tsumo"}}}));
    // Kan appears in both positions and must look the same in each, while pass, abort and skip
    // share white. The pointers refer to the two locals above, which outlive the loop.
    const std::vector<std::tuple<const Json*, const char*, QRgb>> cases{
        {&call, "riichi-chi", 0xFF14B8A6},    {&call, "riichi-pon", 0xFF3B82F6},   {&call, "riichi-kan", 0xFF8B5CF6},
        {&call, "riichi-ron", 0xFFE5383B},    {&call, "riichi-pass", 0xFFFFFFFF},  {&turn, "riichi-riichi", 0xFFFFB020},
        {&turn, "riichi-kan", 0xFF8B5CF6},    {&turn, "riichi-abort", 0xFFFFFFFF}, {&turn, "riichi-tsumo", 0xFFE5383B},
        {&turn, "riichi-skip", 0xFFFFFFFF},
    };
    for (const auto& [position, key, fill] : cases) {
        open(*position);
        const QColor got = fillOf(key);
        EXPECT_TRUE(near(got, fill)) << key << " " << got.name().toStdString();
    }
}

// A disabled action ("Discard" in confirm mode before a tile is chosen) is quieter but still reads: drawn
// on the felt of either theme, its label stands out from its fill as text must.
TEST_F(RiichiActions, ADisabledActionKeepsItsLabelReadableOnEitherFelt)
{
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "m3"}}, Json{{"type", "discard"}, {"tile", "m4"}}})));
    // Confirm mode with no tile selected is what makes the discard button appear disabled.
    view->state().prefs().setTapOnce(false);
    QCoreApplication::processEvents();
    QWidget* discard = view->keyed(QStringLiteral("riichi-discard"));
    ASSERT_NE(discard, nullptr);
    ASSERT_FALSE(discard->isEnabled());
    // The felt's middle and edge, light and dark.
    for (const QRgb felt : {QRgb(0xFF2D8574), QRgb(0xFF134C42), QRgb(0xFF235A4F), QRgb(0xFF0C2420)}) {
        SCOPED_TRACE(QString::number(felt, 16).toStdString());
        QImage image(discard->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromRgba(felt));
        {
            // The inner scope ends the painter before the pixels are read. Rendering with
            // DrawChildren alone leaves out the widget's window background, so the felt colour
            // filled in before shows through wherever the button is translucent.
            QPainter painter(&image);
            discard->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        // Sampled at the top middle, above the label, so it is the fill as blended with this felt.
        const QRgb fill = image.pixel(image.width() / 2, 9);
        // Starts at 1, the ratio of two equal colours, and keeps the highest found. Edge pixels of
        // the glyphs are blends, so one pixel at full strength is what tells the label's colour.
        double strongest = 1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 12; y < image.height() - 12; ++y) strongest = std::max(strongest, veradContrast(image.pixel(x, y), fill));
        EXPECT_GE(strongest, 4.5);
    }
}

TEST_F(RiichiActions, APointerTapOnTheDrawnTileDiscardsIt)
{
    // Pressed and released through the window, as a pointer does: the press changes what the table shows,
    // and the release must still reach the hand that took the press.
    open(raPosition(Json::array({Json{{"type", "discard"}, {"tile", "m1"}}, Json{{"type", "discard"}, {"tile", "z1_"}}})));
    // The window has to be shown to have a native window handle and to route pointer events to its
    // children.
    f.driver.window().show();
    QCoreApplication::processEvents();
    // Looks the hand up by its C++ type and skips hidden ones, so the press is aimed at a hand
    // that is on screen.
    const auto shownHand = [this]() -> riichi::RiichiHandView* {
        for (QWidget* each : view->findChildren<QWidget*>())
            if (auto* hand = dynamic_cast<riichi::RiichiHandView*>(each); hand && hand->isVisible()) return hand;
        return nullptr;
    };
    riichi::RiichiHandView* hand = shownHand();
    ASSERT_NE(hand, nullptr);
    QWindow* window = f.driver.window().windowHandle();
    ASSERT_NE(window, nullptr);
    // The index equal to the number of held tiles is one past the last of them, the place of the
    // drawn tile. The point is mapped to the window because the events are sent there.
    const QPoint at = hand->mapTo(&f.driver.window(), hand->tileRect(int(hand->config().heldTiles.size())).center().toPoint());
    // Becomes null if the widget is deleted, so the check after the press catches both a destroyed
    // and a hidden hand without touching a dangling pointer.
    const QPointer<QWidget> pressed(hand);
    // Sent to the QWindow, not to the hand, so Qt itself picks the receiver and keeps it for the
    // release. Clicking the widget directly would bypass that routing.
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pressed && pressed->isVisible()) << "the hand that holds the press stands";
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "discard"}, {"tile", "z1_"}}));
}

TEST_F(RiichiActions, AnUnreadablePositionShowsTheUnavailablePageWithItsBackButton)
{
    Json bad = raPosition(Json::array());
    // The reason is text or null, so a number here makes the whole position unreadable.
    bad["reason"] = 3;
    open(bad);
    EXPECT_EQ(view->table(), nullptr);
    auto* back = qobject_cast<QAbstractButton*>(view->keyed(QStringLiteral("riichi-back")));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_EQ(f.leaves, 1);
    // A readable position brings the table back.
    f.update(raPosition(Json::array()), 2);
    // The same view gets the new contract, so this checks recovery in place and not a fresh start.
    view->setContract(f.current());
    QCoreApplication::processEvents();
    EXPECT_NE(view->table(), nullptr);
    // The spectator's row says it watches.
    open(raPosition(Json::array()), -1);
    EXPECT_EQ(view->status(), QStringLiteral("Watching"));
}

// Checks the geometry of the buttons at three sizes, in both stages of the same window: first the
// calls, then the chi options.
TEST_F(RiichiActions, ANarrowCallWindowKeepsItsRowOffTheOwnChipAndInsideTheTable)
{
    const Json chi1{{"type", "chi"}, {"meld", "p4-56"}}, chi2{{"type", "chi"}, {"meld", "p4-23"}};
    const Json pon{{"type", "pon"}, {"meld", "p444+"}};
    for (const QSize size : {QSize(360, 640), QSize(420, 760), QSize(1024, 700)}) {
        Json window = raPosition(Json::array({chi1, chi2, pon, Json{{"type", "pass"}}}), "dapai", 3);
        window["rivers"][3] = {"p4"};
        open(window);
        // The view was opened at the default size, so the row has to be laid out again by the
        // resize.
        view->resize(size);
        QCoreApplication::processEvents();
        // The buttons of the window, then its chi options with Cancel.
        for (const auto& keys : {std::vector<const char*>{"riichi-chi", "riichi-pon", "riichi-pass"},
                                 std::vector<const char*>{"riichi-option-p4-56", "riichi-option-p4-23", "riichi-chooser-cancel"}}) {
            // Opens the chooser before the second group is looked up. The std::string makes this a
            // comparison of text; two char pointers would compare addresses.
            if (keys.front() == std::string("riichi-option-p4-56")) press(Qt::Key_C);
            riichi::RiichiTableLayout* table = view->table();
            ASSERT_NE(table, nullptr);
            const QRect chip = table->chipBox(0)->geometry();
            QWidget* prompt = table->findChild<QWidget*>(QStringLiteral("riichi-call-prompt"));
            ASSERT_NE(prompt, nullptr);
            for (const char* key : keys) {
                QWidget* button = view->keyed(QString::fromLatin1(key));
                ASSERT_NE(button, nullptr) << key;
                // Buttons may sit deeper in the widget tree, so their corner is mapped to the
                // table before it is compared with the chip and the table's own rectangle.
                const QRect at(button->mapTo(table, QPoint(0, 0)), button->size());
                EXPECT_FALSE(at.intersects(chip)) << key << " at " << size.width() << "x" << size.height();
                EXPECT_TRUE(table->rect().contains(at)) << key << " at " << size.width() << "x" << size.height();
                // Nor under the prompt of the call above it.
                EXPECT_FALSE(at.intersects(prompt->geometry())) << key << " at " << size.width() << "x" << size.height();
            }
        }
    }
}

} // namespace
} // namespace kavo::test
