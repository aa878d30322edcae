// The guandan table pieces: the marked faces, the hand in columns and rows and mid-deal, the table in its
// wide, narrow and low wide forms over a position fixture, the seats, the level bar, the tracker, the felt
// and three gifts in flight.
#include "game_screens.h"

#include "games/cards/cards_table_widgets.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_hand_view.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/gd_table.h"
#include "games/guandan/guandan_cards.h"
#include "games/shell/game_now.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "tests/games/guandan/gd_positions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using std::chrono::milliseconds;
namespace gd = kavo::guandan;

// KAVO_GD_POSITIONS has to be a string literal given at build time, since QStringLiteral takes
// nothing else. The hand, table and tracker screens all name the same position, table_playing, so
// a change to that position shows in all of them.
gd::GdView gdPosition(const char* name) { return test::gdPositionIn(QStringLiteral(KAVO_GD_POSITIONS), name); }

QString gdWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return gd::gdText(context, QString::fromLatin1(key), args);
}

bool gdDark(const QWidget& host) { return gameTokens(&host).isDark(); }

// A coloured disc with a letter: a person's face.
class GdFace final : public QWidget {
public:
    GdFace(QChar letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(letter), colour_(colour) {}

protected:
    // The whole rectangle is filled, corners included, so a round outline has to come from the
    // widget that holds the face. The letter takes half the height but at least 8 pixels: a
    // 44-pixel face gets 22, and setPixelSize is never given zero.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(colour_));
        QFont f = font();
        f.setPixelSize(std::max(8, height() / 2));
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString(letter_));
    }

private:
    QChar letter_;
    QRgb colour_;
};

// Takes a seat from 0 to 3 and returns a name with a factory instead of a finished widget, so a
// face can be made later under whatever parent asks for it. Name and seat are captured by copy, so
// the factory outlives this call.
GameSeatInfo gdSeat(int seat)
{
    static constexpr const char16_t* kNames[] = {u"Mira", u"Jonas", u"Lea", u"Bot 4"};
    // Seat 3 has to leave here: kColours below has entries for seats 0 to 2, and index 3 would run
    // past its end.
    if (seat == 3)
        return {QStringLiteral("Bot 4"), [](QWidget* parent) -> QWidget* { return cards::ddzRobotAvatar(3, parent); }};
    static constexpr QRgb kColours[] = {0xFF8B5CF6, 0xFF0EA5E9, 0xFF16A34A};
    const QString name = QString::fromUtf16(kNames[seat]);
    return {name, [name, seat](QWidget* parent) -> QWidget* { return new GdFace(name.front(), kColours[seat], parent); }};
}

// The felt belongs to the host and is returned before it is shown. Callers add their pieces first
// and call show() last, because children appear with a parent that is being shown, whereas a child
// added to a visible one needs its own show(). The geometry is taken once and does not follow a
// later resize.
gd::GdFelt* feltHost(QWidget& host)
{
    auto* felt = new gd::GdFelt(gdDark(host), &host);
    felt->setGeometry(host.rect());
    return felt;
}

void cardsScreen(QWidget& host)
{
    auto* felt = feltHost(host);
    int y = 10;
    const std::vector<int> cards = {16, 18, 72, 19, 20, 52, 53, 0};
    // Each pass draws one width, taking the height as width / 0.7, so the rows start at 10, 77 and
    // 178. At width 96 the ten cards end at 10 + 9 * 102 + 96 = 1024, which the registered width
    // of 1040 has to hold.
    for (const double w : {40.0, 64.0, 96.0}) {
        int x = 10;
        for (const int card : cards) {
            auto* view = new gd::GdCard(gd::GdCardPainter{card, 5}, w, felt);
            view->move(x, y);
            x += int(w) + 6;
        }
        gd::GdCardPainter back{30, 5, false};
        (new gd::GdCard(back, w, felt))->move(x, y);
        x += int(w) + 6;
        gd::GdCardPainter marked{18, 5, true, true, 0x264F46E5, 0xFF6366F1};
        (new gd::GdCard(marked, w, felt))->move(x, y);
        y += int(w / 0.7) + 10;
    }
    felt->show();
}

// Without grouping the group list stays empty and gdHandColumns arranges the hand by itself. The
// grouped ids are fixed and go with the table_playing position; they step down by four, one rank
// at a time.
std::vector<std::vector<int>> columnsOf(const gd::GdView& view, bool grouped)
{
    std::vector<std::vector<int>> groups;
    if (grouped) groups.push_back({48, 44, 40, 36, 32}); // a straight 9..K kept together
    return gd::gdHandColumns(view.hand, view.level, groups);
}

std::vector<int> flat(const std::vector<std::vector<int>>& columns)
{
    std::vector<int> all;
    for (const auto& column : columns) all.insert(all.end(), column.begin(), column.end());
    return all;
}

gd::GdHandView* handIn(QWidget& parent, const gd::GdView& view, const gd::GdHandLayout& layout,
                       const std::vector<int>& cards, std::set<int> selected, int dealSerial)
{
    gd::GdHandInputs inputs;
    inputs.cards = cards;
    inputs.selected = std::move(selected);
    inputs.layout = layout;
    inputs.level = view.level;
    inputs.onTap = [](int) {};
    inputs.onSwipe = [](const std::vector<int>&) {};
    inputs.dealSerial = dealSerial;
    inputs.fresh = {53};
    // The selected count is read from inputs.selected, because the parameter of that name has been
    // moved from and its content can no longer be relied on. The label also has to be set before
    // inputs itself is moved into the view.
    inputs.label = gd::gdText(&parent, QStringLiteral("hand_label"),
                              {{QStringLiteral("n"), int(cards.size())}, {QStringLiteral("s"), int(inputs.selected.size())}});
    return new gd::GdHandView(std::move(inputs), &parent);
}

void handScreen(QWidget& host, gd::GdHandMode mode, int dealSerial)
{
    const gd::GdView view = gdPosition("table_playing");
    auto* felt = feltHost(host);
    const auto columns = columnsOf(view, mode == gd::GdHandMode::columns);
    const double W = host.width() - 20;
    // Both forms use the host's width less 10 on each side, 980 for a host 1000 wide. In columns,
    // 0.13 * 700 is 91 and is capped at 84, while 0.3 * 700 gives 210; both are worked from a
    // fixed 700, not from the host's own height.
    const gd::GdHandLayout layout = mode == gd::GdHandMode::columns
                                        ? gd::GdHandLayout::columns(columns, W, std::min(0.13 * 700, 84.0), 0.3 * 700)
                                        : gd::GdHandLayout::rows(int(view.hand.size()), W, 96, 6.1);
    auto* hand = handIn(*felt, view, layout, mode == gd::GdHandMode::columns ? flat(columns) : gd::gdSortHand(view.hand, view.level),
                        {26, 82}, dealSerial);
    hand->setGeometry(10, host.height() - int(layout.size.height()) - 10, int(W), int(layout.size.height()));
    felt->show();
}

// Seats 0 and 2 are one team and 1 and 3 the other, so parity picks both the colour and the name.
// The seat indexes the position's arrays directly and has to be in range. The clock comes from the
// caller, so the seats of one table share it.
QWidget* seatOf(QWidget& host, const gd::GdView& view, int seat, cards::DdzClock* clock, Clock& time, bool horizontal,
                double avatarSize)
{
    gd::GdSeatInputs s;
    s.info = gdSeat(seat);
    s.clock = clock;
    const bool ours = seat % 2 == 0;
    s.teamColor = ours ? gd::kGdOurGold : gd::kGdTheirBlue;
    s.teamName = gdWord(&host, ours ? "our_team" : "their_team");
    s.count = view.cardCounts[std::size_t(seat)];
    s.reported = view.reported[std::size_t(seat)];
    s.trusted = view.trusted[std::size_t(seat)];
    s.active = view.turn == seat;
    s.horizontal = horizontal;
    if (s.active) s.countdown = cards::DdzCountdown{12400, 20000, gameNow(time)};
    if (seat == 2) s.tag = gdWord(&host, "partner");
    s.avatarSize = avatarSize;
    return new gd::GdSeatView(s);
}

QWidget* levelBarOf(QWidget& host, const gd::GdView& view)
{
    gd::GdLevelBarInputs bar;
    bar.ourLevel = view.levels[0];
    bar.theirLevel = view.levels[1];
    bar.level = view.level;
    bar.ourFails = view.aFails[0];
    bar.theirFails = view.aFails[1];
    // A position may name no level team, and levelOurs is then left at its default. Team 0 is
    // ours, in step with levels[0] and aFails[0] above.
    if (view.levelTeam) bar.levelOurs = *view.levelTeam == 0;
    bar.ourLabel = gdWord(&host, "our_team");
    bar.theirLabel = gdWord(&host, "their_team");
    bar.levelText = gdWord(&host, "level_of", {{QStringLiteral("r"), QString::fromStdString(gd::gdRankLabel(view.level))}});
    bar.subText = gdWord(&host, "hand_n", {{QStringLiteral("n"), view.handNo}});
    return new gd::GdLevelBar(bar);
}

void tableScreen(QWidget& host, GameScreenFixture& fixture)
{
    const gd::GdView view = gdPosition("table_playing");
    auto* clock = new cards::DdzClock(gameNow(fixture.clock), &host);
    // The shorter side picks the avatar size. A 1000 x 700 host gives 700 and avatars of 54; 420 x
    // 800 and 900 x 260 give 420 and 260, so the side seats drop to 44 and the partner's to 38.
    const double shortest = std::min(host.width(), host.height());
    gd::GdTableInputs inputs;
    inputs.dark = gdDark(host);
    inputs.hand = columnsOf(view, true);
    inputs.mode = gd::GdHandMode::columns;
    inputs.levelBar = levelBarOf(host, view);
    inputs.right = seatOf(host, view, 1, clock, fixture.clock, false, shortest >= 600 ? 54 : 44);
    inputs.partner = seatOf(host, view, 2, clock, fixture.clock, true, shortest >= 600 ? 54 : 38);
    inputs.left = seatOf(host, view, 3, clock, fixture.clock, false, shortest >= 600 ? 54 : 44);
    gd::GdAvatarInputs own;
    own.avatar = gdSeat(0).avatar;
    own.size = 40;
    own.color = gd::kGdOurGold;
    inputs.mySeat = new gd::GdAvatar(own);
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->addWidget(gameSheetButton(gdWord(&host, "pass"), QStringLiteral("gd-pass"), false, actions));
    row->addWidget(gameSheetButton(gdWord(&host, "hint"), QStringLiteral("gd-hint"), false, actions));
    row->addWidget(gameSheetButton(gdWord(&host, "play"), QStringLiteral("gd-play"), true, actions));
    // This has to follow the addWidget calls, or the size hint would not count the buttons.
    actions->resize(actions->sizeHint());
    inputs.actions = actions;
    inputs.tracker = new gd::GdTracker(view.unseenByPower(), view.level, gdWord(&host, "tracker"));
    const int level = view.level;
    // The left seat shows a straight, the partner a pass, and other spots get nullptr. The lambda
    // may run after this function has returned, so level is copied; host is held by reference,
    // which works because the table is the host's child.
    inputs.slot = [&host, level](gd::GdSpot spot, const cards::DdzTrickArea& area, QWidget* parent) -> QWidget* {
        if (spot == gd::GdSpot::left) {
            const cards::DdzTrickArea::Fit fit = area.fit(5, 48);
            return new gd::GdPlayedCards({39, 35, 31, 27, 22}, fit.cardWidth, level, gd::gdTypeName(&host, QStringLiteral("straight")),
                                         false, area.alignment, fit.perRow, parent);
        }
        if (spot == gd::GdSpot::partner)
            return new cards::DdzBubble(gdWord(&host, "pass"), cards::DdzBubbleTone::plain, std::nullopt, QPointF(0, -1), parent);
        return nullptr;
    };
    // This reads inputs.hand, so it has to come before inputs is moved into the table below. The
    // builder copies the position and the flat list, since both are locals that end with this
    // function.
    const std::vector<int> cards = flat(inputs.hand);
    inputs.handBuilder = [view, cards](const gd::GdHandLayout& layout, QWidget* parent) -> QWidget* {
        return handIn(*parent, view, layout, cards, {26}, 0);
    };
    inputs.flights = new gd::GdFlightController(&host);
    inputs.level = view.level;
    auto* table = new gd::GdTableLayout(std::move(inputs), &host);
    table->setGeometry(host.rect());
    table->show();
}

void seatsScreen(QWidget& host, GameScreenFixture& fixture)
{
    auto* felt = feltHost(host);
    auto* clock = new cards::DdzClock(gameNow(fixture.clock), &host);
    struct Look {
        int seat;
        std::optional<int> leftMs;
        bool trusted;
        std::optional<int> place;
        std::optional<int> count;
        bool reported;
    };
    // A {} leaves that optional empty. The first four looks have a countdown, from 12,000 down to
    // -500, which is past its end; the fifth is a trusted seat without one; the last four carry
    // places 1 to 4 and no card count.
    const std::vector<Look> looks = {{1, 12000, false, {}, 9, true},   {2, 8000, false, {}, 14, false}, {0, 3000, false, {}, 4, true},
                                     {1, -500, false, {}, 3, false},   {3, {}, true, {}, 20, false},    {0, {}, false, 1, {}, false},
                                     {1, {}, false, 2, {}, false},     {2, {}, false, 3, {}, false},    {3, {}, true, 4, {}, false}};
    int x = 10;
    int y = 14;
    for (const Look& look : looks) {
        gd::GdSeatInputs s;
        s.info = gdSeat(look.seat);
        s.clock = clock;
        s.teamColor = look.seat % 2 == 0 ? gd::kGdOurGold : gd::kGdTheirBlue;
        s.count = look.count;
        s.reported = look.reported;
        s.trusted = look.trusted;
        s.active = look.leftMs.has_value();
        if (look.leftMs) s.countdown = cards::DdzCountdown{*look.leftMs, 20000, gameNow(fixture.clock)};
        s.place = look.place;
        // Place 3 asks for place_3. The Latin-1 bytes are a temporary that lives until the end of
        // this statement, which is long enough because gdWord copies the key.
        if (look.place) s.placeLabel = gdWord(&host, QStringLiteral("place_%1").arg(*look.place).toLatin1().constData());
        s.avatarSize = 44;
        auto* seat = new gd::GdSeatView(s, felt);
        // Wraps before placing: a seat whose right edge would pass 630 in the 640-wide screen
        // starts a new row, 130 lower.
        if (x + seat->width() > host.width() - 10) {
            x = 10;
            y += 130;
        }
        seat->move(x, y);
        x += seat->width() + 18;
    }
    felt->show();
}

void levelBarScreen(QWidget& host)
{
    auto* felt = feltHost(host);
    struct Look {
        int ours;
        int theirs;
        int level;
        int ourFails;
        int theirFails;
        std::optional<bool> levelOurs;
    };
    int y = 10;
    // The third look leaves levelOurs empty, for a level that is neither side's. Bars are 40 high
    // and 52 apart, so they start at 10, 62 and 114, and the last ends at 154, inside the
    // registered height of 170.
    for (const Look& look : std::vector<Look>{{2, 14, 2, 0, 1, true}, {14, 9, 14, 3, 0, false}, {14, 14, 14, 1, 3, std::nullopt}}) {
        gd::GdLevelBarInputs bar;
        bar.ourLevel = look.ours;
        bar.theirLevel = look.theirs;
        bar.level = look.level;
        bar.ourFails = look.ourFails;
        bar.theirFails = look.theirFails;
        bar.levelOurs = look.levelOurs;
        bar.ourLabel = gdWord(&host, "our_team");
        bar.theirLabel = gdWord(&host, "their_team");
        bar.levelText = gdWord(&host, "level_of", {{QStringLiteral("r"), QString::fromStdString(gd::gdRankLabel(look.level))}});
        bar.subText = gdWord(&host, "hand_n", {{QStringLiteral("n"), 4}});
        auto* view = new gd::GdLevelBar(bar, felt);
        view->setGeometry(10, y, host.width() - 20, 40);
        y += 52;
    }
    felt->show();
}

void trackerScreen(QWidget& host)
{
    const gd::GdView view = gdPosition("table_playing");
    auto* felt = feltHost(host);
    auto* tracker = new gd::GdTracker(view.unseenByPower(), view.level, gdWord(&host, "tracker"), felt);
    tracker->setGeometry(QRect(QPoint(10, 10), tracker->sizeHint()));
    std::map<int, int> full{{17, 2}, {16, 0}, {15, 8}};
    // The test for four comes before the test for three, so 12 gets 0. The result is 0 for 4, 8
    // and 12, then 8 for 3, 6 and 9, and 5 for the rest. Keys 15 to 17 are set above and stay as
    // they are.
    for (int r = 2; r <= 14; ++r) full[r] = r % 4 == 0 ? 0 : r % 3 == 0 ? 8 : 5;
    for (const int level : {14, 2}) {
        auto* other = new gd::GdTracker(full, level, gdWord(&host, "tracker"), felt);
        other->setGeometry(QRect(QPoint(10, level == 14 ? 60 : 110), other->sizeHint()));
    }
    felt->show();
}

void flightsScreen(QWidget& host)
{
    auto* felt = feltHost(host);
    auto* controller = new gd::GdFlightController(&host);
    // These are fixed points for a host of 640 x 440: left and right lie 60 from their edges, and
    // (320, 220) is the exact centre. A change of the registered size has to be carried over here.
    const std::map<gd::GdSpot, QPointF> anchors = {{gd::GdSpot::me, {320, 380}}, {gd::GdSpot::partner, {320, 50}},
                                                   {gd::GdSpot::left, {60, 200}}, {gd::GdSpot::right, {580, 200}}};
    auto* layer = new gd::GdFlightLayer(controller, anchors, QPointF(320, 220), 52, 7, felt);
    layer->setGeometry(host.rect());
    layer->show();
    controller->launch(53, gd::GdSpot::left, gd::GdSpot::me, 0);
    controller->launch(26, gd::GdSpot::right, gd::GdSpot::partner, 120);
    controller->launch(8, gd::GdSpot::me, gd::GdSpot::left, 240);
    felt->show();
}

} // namespace

// The last value of an entry is a time, given for the screens that move or count down and left
// empty for the still ones. Functions that take no fixture are wrapped in a lambda to fit the
// common signature; the others are passed as they are.
void addGuandanScreens()
{
    GameScreens::add(QStringLiteral("gd-cards"), {{1040, 420}, [](QWidget& host, GameScreenFixture&) { cardsScreen(host); }, {}});
    GameScreens::add(QStringLiteral("gd-hand-columns-27"),
                     {{1000, 260}, [](QWidget& host, GameScreenFixture&) { handScreen(host, gd::GdHandMode::columns, 0); }, {}});
    GameScreens::add(QStringLiteral("gd-hand-rows-27"),
                     {{1000, 300}, [](QWidget& host, GameScreenFixture&) { handScreen(host, gd::GdHandMode::rows, 0); }, {}});
    GameScreens::add(QStringLiteral("gd-hand-deal-mid"),
                     {{1000, 420}, [](QWidget& host, GameScreenFixture&) { handScreen(host, gd::GdHandMode::columns, 1); },
                      milliseconds(420)});
    GameScreens::add(QStringLiteral("gd-table-wide"), {{1000, 700}, tableScreen, milliseconds(600)});
    GameScreens::add(QStringLiteral("gd-table-narrow"), {{420, 800}, tableScreen, milliseconds(600)});
    GameScreens::add(QStringLiteral("gd-table-low-wide"), {{900, 260}, tableScreen, milliseconds(600)});
    GameScreens::add(QStringLiteral("gd-seats"), {{640, 300}, seatsScreen, milliseconds(200)});
    GameScreens::add(QStringLiteral("gd-level-bar"), {{560, 170}, [](QWidget& host, GameScreenFixture&) { levelBarScreen(host); }, {}});
    GameScreens::add(QStringLiteral("gd-tracker"), {{400, 160}, [](QWidget& host, GameScreenFixture&) { trackerScreen(host); }, {}});
    GameScreens::add(QStringLiteral("gd-felt"), {{640, 400}, [](QWidget& host, GameScreenFixture&) { feltHost(host)->show(); }, {}});
    GameScreens::add(QStringLiteral("gd-flights-mid"),
                     {{640, 440}, [](QWidget& host, GameScreenFixture&) { flightsScreen(host); }, milliseconds(600)});
}

} // namespace kavo::tools
