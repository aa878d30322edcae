// The riichi screens: the tile faces, the hand, rivers, calls, centre and chips, the whole table in its
// arrangements (filled from version 2 positions) and the table effects mid-way.
#include "game_screens.h"

#include "games/riichi/riichi_center_panel.h"
#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_fx.h"
#include "games/riichi/riichi_model.h"
#include "games/riichi/riichi_river.h"
#include "games/riichi/riichi_seat_chip.h"
#include "games/riichi/riichi_seat_fill.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_table_layout.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QFile>
#include <QPainter>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace kavo::tools {
namespace {

using riichi::RiichiMeld;
using riichi::RiichiRiver;
using riichi::RiichiMeldView;
using riichi::RiichiRiverTile;
using riichi::RiichiTileLook;

// Gives 38 codes in sheet order: m1 to m9 and then m0, the same for p and s (30 in all), z1 to z7,
// and last "#". That last one names no tile; the sheet below turns it into a face-down look.
QStringList riichiEveryFace()
{
    QStringList codes;
    for (const char suit : {'m', 'p', 's'}) {
        for (int n = 1; n <= 9; ++n) codes << QString(QChar(suit)) + QString::number(n);
        codes << QString(QChar(suit)) + u'0';
    }
    for (int n = 1; n <= 7; ++n) codes << QStringLiteral("z") + QString::number(n);
    codes << QStringLiteral("#");
    return codes;
}

// Every face at 20, 32 and 52 wide, upright then sideways, wrapped to the sheet; then veils and glows.
class RiichiTileSheet final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool dark = gameTokens(this).isDark();
        const riichi::RiichiTileFont font = riichi::RiichiTileFont::of(this);
        const QStringList codes = riichiEveryFace();
        double y = 12;
        // Lays out one block of looks from left to right. It captures y by reference, so each call
        // starts below the previous one. The wrap is tested before drawing, and the line height is
        // the tallest look drawn so far. On the 1120 wide sheet, looks 52 wide step by 56, so the
        // nineteenth starts at 1020 and ends at 1072, and the twentieth would end at 1128, past
        // the limit of 1108, and wraps: 38 faces fill exactly two lines.
        const auto row = [&](const std::vector<RiichiTileLook>& looks) {
            double x = 12;
            double tallest = 0;
            for (const RiichiTileLook& look : looks) {
                const QSizeF size = riichi::riichiTileSize(look.width, look.sideways);
                if (x + size.width() > width() - 12) {
                    x = 12;
                    y += tallest + 8;
                    tallest = 0;
                }
                // paintLook is given no position, so the painter is moved to the cell instead.
                // Without the restore the offsets would add up from tile to tile.
                painter.save();
                painter.translate(x, y);
                tiles_.paintLook(painter, look, dark, font);
                painter.restore();
                x += size.width() + 4;
                tallest = std::max(tallest, size.height());
            }
            y += tallest + 12;
        };
        // Builds the same run of faces for one width and one direction. For "#" the tile is left
        // unset and faceUp becomes false, so the code itself never reaches the painter.
        const auto looksOf = [&](double w, bool sideways) {
            std::vector<RiichiTileLook> looks;
            for (const QString& code : codes) {
                RiichiTileLook look;
                if (code != u"#") look.tile = code;
                look.faceUp = code != u"#";
                look.width = w;
                look.sideways = sideways;
                looks.push_back(look);
            }
            return looks;
        };
        for (double w : {20.0, 32.0, 52.0}) {
            row(looksOf(w, false));
            row(looksOf(w, true));
        }
        // The last block holds nine looks at width 32: five dimmed, three glowing upright, and one
        // glowing sideways.
        std::vector<RiichiTileLook> marked;
        for (const char* code : {"m3", "p0", "s8", "z5", "z7"}) {
            RiichiTileLook dim;
            dim.tile = QString::fromLatin1(code);
            dim.width = 32;
            dim.dim = true;
            marked.push_back(dim);
        }
        for (const char* code : {"m5", "s1", "z1"}) {
            RiichiTileLook glow;
            glow.tile = QString::fromLatin1(code);
            glow.width = 32;
            glow.glow = QColor::fromRgba(riichi::kRiichiGold);
            marked.push_back(glow);
        }
        // A copy of the last glowing look, z1, so this has to follow the glow loop. Being a copy
        // and not a reference, it stays valid when the vector grows.
        RiichiTileLook sidewaysGlow = marked.back();
        sidewaysGlow.sideways = true;
        marked.push_back(sidewaysGlow);
        row(marked);
    }

private:
    mutable riichi::RiichiTilePainter tiles_;
};

QStringList riichiCodes(std::initializer_list<const char*> codes)
{
    QStringList list;
    for (const char* code : codes) list << QString::fromLatin1(code);
    return list;
}

// Thirteen held tiles and a drawn one: a lifted tile, tiles that may not be played, dora and hints.
riichi::RiichiHandConfig riichiHandSample()
{
    riichi::RiichiHandConfig config;
    // The held tiles have indices 0 to 12 and the drawn tile counts as 13. So the lifted tile is
    // z6, the two z1 at 10 and 11 are the ones missing from the playable set, and the hints fall
    // on z6 and the drawn s9. Reordering this list means changing those index sets as well; the
    // dora are given by tile code and are not affected.
    config.heldTiles = riichiCodes({"m1", "m2", "m3", "m0", "p4", "p4", "p7", "s2", "s3", "s4", "z1", "z1", "z6"});
    config.drawnTile = QStringLiteral("s9");
    config.tileWidth = 44;
    config.selectedIndex = 12;
    config.playable = std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
    config.doraTiles = {"m5", "p7"};
    config.hinted = {12, 13};
    config.deal = 1;
    return config;
}

// Shows the sample hand, and with glide also schedules a second configuration on the fixture's
// clock. The callback keeps a plain pointer to the hand, which the host owns as its child, so the
// host has to live until the clock has passed 400 ms.
void riichiHandScreen(QWidget& host, GameScreenFixture& fixture, bool glide)
{
    auto* hand = new riichi::RiichiHandView(fixture.clock, riichiHandSample(), &host);
    hand->move(20, 40);
    hand->show();
    if (!glide) return;
    // The drawn tile sorted in after a discard of the first tile, caught halfway through the glide.
    fixture.clock.schedule(std::chrono::milliseconds(400), [hand] {
        // Starts from the same sample, so width, dora and deal number stay equal and only the
        // tiles and marks differ. m1 leaves, s9 goes in after s4 at index 9, and the count is 13
        // again.
        riichi::RiichiHandConfig next = riichiHandSample();
        next.heldTiles = riichiCodes({"m2", "m3", "m0", "p4", "p4", "p7", "s2", "s3", "s4", "s9", "z1", "z1", "z6"});
        // s9 is now among the held tiles, so leaving it as drawn would show it twice. The marks
        // are cleared too, because they were chosen for the old indices, and 13 no longer exists.
        next.drawnTile.reset();
        next.selectedIndex.reset();
        next.playable.reset();
        next.hinted.clear();
        hand->setConfig(std::move(next));
    });
}

// A felt to stand the chips on, as the table does.
class RiichiChipFelt final : public QWidget {
public:
    explicit RiichiChipFelt(Timestamp now) : ticker(now) {}
    // The chips listen to the ticker: they go before it.
    ~RiichiChipFelt() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }
    // A member is destroyed before the QWidget base deletes the children. The destructor therefore
    // deletes the chips itself, while the ticker they were given by reference still exists.
    riichi::RiichiTicker ticker;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        riichi::RiichiFeltPainter{gameTokens(this).isDark(), std::nullopt}.paint(painter, QRectF(rect()));
    }
};

void riichiChipsScreen(QWidget& host, GameScreenFixture& fixture)
{
    // Created without a parent; adding it to the host's layout makes it the host's child. The
    // felt's ticker and the countdowns below take their time from the same clock.
    auto* felt = new RiichiChipFelt(fixture.clock.now());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(felt);
    const Timestamp now = fixture.clock.now();
    // Seats count from 0 and names from 1, so seat 2 is "Bot 3". The avatar is made later, by
    // whoever holds the seat info and with the parent given then, so the seat is captured by
    // value.
    const auto bot = [](int seat) {
        return GameSeatInfo{QStringLiteral("Bot %1").arg(seat + 1),
                            [seat](QWidget* parent) -> QWidget* { return riichi::riichiBotAvatar(seat, parent); }};
    };
    std::vector<riichi::RiichiChipConfig> chips;
    riichi::RiichiChipConfig dealer;
    dealer.seatInfo = bot(0);
    dealer.seatInfo.label = QStringLiteral("You");
    dealer.dealer = true;
    dealer.score = 32000;
    dealer.onTurn = true;
    dealer.countdown = riichi::RiichiCountdown{6000, 10000, now};
    chips.push_back(dealer);
    riichi::RiichiChipConfig reach;
    reach.seatInfo = bot(1);
    reach.wind = 1;
    reach.riichi = true;
    reach.score = 24000;
    reach.handCount = 13;
    reach.countdown = riichi::RiichiCountdown{3000, 10000, now};
    reach.onTurn = true;
    reach.mirrored = true;
    chips.push_back(reach);
    // A long name under a width limit of 190, together with automatic play, thinking and a
    // countdown of 0, puts the most text and marks into the least room.
    riichi::RiichiChipConfig automatic;
    automatic.seatInfo = bot(2);
    automatic.seatInfo.label = QStringLiteral("Wilhelmina Ashbury-Featherstone");
    automatic.wind = 2;
    automatic.autoPlay = true;
    automatic.thinking = true;
    automatic.score = 18500;
    automatic.handCount = 10;
    automatic.maxWidth = 190;
    automatic.countdown = riichi::RiichiCountdown{0, 10000, now};
    chips.push_back(automatic);
    riichi::RiichiChipConfig left;
    left.seatInfo = bot(3);
    left.seatInfo.label = QStringLiteral("Jonas Lindqvist");
    left.wind = 3;
    left.hasLeft = true;
    left.autoPlay = true;
    left.score = 25500;
    left.handCount = 13;
    left.size = 30;
    left.maxWidth = 150;
    chips.push_back(left);
    int y = 16;
    // Chips are stacked by their own heights with 22 between them, so their size must be known
    // right after construction. A mirrored chip is aligned by its right edge at 460: one 180 wide
    // would stand at x 280.
    for (const riichi::RiichiChipConfig& config : chips) {
        auto* chip = new riichi::RiichiSeatChip(config, felt->ticker, felt);
        chip->move(config.mirrored ? 460 - chip->width() : 16, y);
        y += chip->height() + 22;
    }
    // The pill and the sticks stand in a second column at x 360. The pill is a direct child of the
    // felt, so like the chips it is deleted before the ticker it points to.
    auto* pill = new riichi::RiichiSecondsPill(riichi::RiichiCountdown{7400, 10000, now}, &felt->ticker, felt);
    pill->move(360, 16);
    auto* deposit = riichi::riichiStickIcon(60, false, felt);
    deposit->move(360, 60);
    auto* honba = riichi::riichiStickIcon(60, true, felt);
    honba->move(360, 80);
}

// Fills the host with a felt whose ticker stands at time zero. Rivers and melds take no ticker, so
// that is enough for them; a caller with a countdown must set the ticker first. The result is
// always a RiichiChipFelt, which the centre screen's cast depends on.
QWidget* riichiFeltOn(QWidget& host)
{
    auto* felt = new RiichiChipFelt(Timestamp::fromMillis(0));
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(felt);
    return felt;
}

// Makes a river of any length from 19 codes, starting over at z1 from the twentieth tile. The tile
// at sidewaysAt is both sideways and the riichi tile; an index outside the river marks none. The
// fifth tile is marked as called, so a river of four or fewer has no called tile.
std::vector<RiichiRiverTile> riichiRiverSample(int count, int sidewaysAt)
{
    std::vector<RiichiRiverTile> tiles;
    const char* codes[] = {"z1", "m9", "p1", "s9", "z5", "m2", "p0", "s3", "z7", "m6", "p8", "s5", "m1", "z3", "p4",
                           "s7", "m8", "z2", "p6"};
    for (int i = 0; i < count; ++i) {
        RiichiRiverTile tile;
        tile.tile = codes[i % 19];
        tile.sideways = tile.riichi = i == sidewaysAt;
        tile.called = i == 4;
        tiles.push_back(tile);
    }
    return tiles;
}

void riichiRiversScreen(QWidget& host)
{
    QWidget* felt = riichiFeltOn(host);
    // The underscores keep the names apart from the keywords long and short. The two rivers differ
    // in length, tile width, the place of the sideways tile and the flag after the width.
    auto* long_ = new RiichiRiver(riichiRiverSample(18, 7), 24, true, {}, felt);
    long_->move(16, 16);
    auto* short_ = new RiichiRiver(riichiRiverSample(8, 2), 20, false, {}, felt);
    short_->move(16, 130);
}

void riichiMeldsScreen(QWidget& host)
{
    QWidget* felt = riichiFeltOn(host);
    // One meld of each kind. The last value runs through 0 to 3 once each over the four open
    // melds; an ankan is a concealed kan with no tile taken from another player, so it has none.
    const std::vector<RiichiMeld> melds{{"chi", {"m3", "m4", "m5"}, 0},
                                        {"pon", {"z6", "z6", "z6"}, 2},
                                        {"kakan", {"p0", "p5", "p5", "p5"}, 1},
                                        {"ankan", {"s7", "s7", "s7", "s7"}, std::nullopt},
                                        {"daiminkan", {"m9", "m9", "m9", "m9"}, 3}};
    double x = 16;
    for (const RiichiMeld& meld : melds) {
        auto* view = new RiichiMeldView(meld, 28, felt);
        // Views of different heights share a bottom edge at 110, as tiles lying on a table would.
        // The next one starts 14 after this one's width.
        view->move(int(x), int(110 - view->height()));
        x += view->width() + 14;
    }
}

void riichiCentreScreen(QWidget& host, GameScreenFixture& fixture)
{
    auto* felt = static_cast<RiichiChipFelt*>(riichiFeltOn(host));
    // The felt's ticker starts at zero while the countdown below starts at the clock's time, so
    // the two are brought together before a panel is built.
    felt->ticker.set(fixture.clock.now());
    riichi::RiichiCenterConfig config;
    config.size = 220;
    config.handName = QStringLiteral("East 4");
    config.tag = QStringLiteral("All Last");
    config.honba = 2;
    config.sticks = 1;
    config.wallLeft = 38;
    config.doraIndicators = {QStringLiteral("m3"), QStringLiteral("p0"), QStringLiteral("z5"), QStringLiteral("s8"),
                             QStringLiteral("z1")};
    // The fields are wind, score, dealer, riichi and on turn, the order riichiTableOf fills them
    // in. The list starts with the viewer's own place, so the winds run 0, 1, 2, 3 here and 1, 2,
    // 3, 0 in the second panel, where the dealer sits in the last place.
    config.seats = {{0, 31000, true, false, false}, {1, 24000, false, true, true}, {2, 22000, false, false, false},
                    {3, 23000, false, false, false}};
    config.countdown = riichi::RiichiCountdown{4200, 10000, fixture.clock.now()};
    (new riichi::RiichiCenterPanel(config, felt->ticker, felt))->move(16, 16);
    // The same configuration is reused for the second panel. Size, honba, sticks and wall count
    // carry over; the tag and countdown are removed to show the panel without them. It stands at
    // 256, which is 16 + 220 + a gap of 20.
    config.tag.reset();
    config.handName = QStringLiteral("South 1");
    config.doraIndicators = {QStringLiteral("s2")};
    config.countdown.reset();
    config.seats = {{1, 25000, false, false, true}, {2, 25000, false, false, false}, {3, 25000, false, false, false},
                    {0, 25000, true, false, false}};
    (new riichi::RiichiCenterPanel(config, felt->ticker, felt))->move(256, 16);
}


// A version 2 position of the fixtures, read for the viewer at seat 0.
riichi::RiichiView riichiPosition(const char* name)
{
    // The folder macro is joined to "/" at compile time, so it has to expand to a string literal.
    // The name is relative to that folder.
    QFile file(QStringLiteral(KAVO_RIICHI_POSITIONS "/") + QString::fromLatin1(name));
    file.open(QIODevice::ReadOnly);
    return riichi::RiichiView::parse(std::make_shared<const Json>(Json::parse(file.readAll().toStdString())), 0);
}

// What the whole table keeps across its builds: the clock's ticker, the tile pictures, the played
// entrances and the effects; the table goes first, since its chips listen to the ticker.
class RiichiTableHost final : public QWidget {
public:
    explicit RiichiTableHost(Timestamp now) : ticker(now) {}
    // The table is a child of this widget and would otherwise be deleted by the QWidget base,
    // after the ticker, tiles, entrances and effects it uses are gone. Deleting it here also takes
    // it off the child list, so it is not deleted twice, and a null table does no harm.
    ~RiichiTableHost() override { delete table; }
    riichi::RiichiTicker ticker;
    riichi::RiichiTilePainter tiles;
    riichi::RiichiEntrances entrances;
    riichi::RiichiFxController fx;
    riichi::RiichiTableLayout* table = nullptr;
};

// The table of a position as the online screen will build it, seen from seat 0.
riichi::RiichiTableLayout* riichiTableOf(RiichiTableHost& host, GameScreenFixture& fixture, const riichi::RiichiView& view,
                                         QSize size, std::optional<int> callFrom)
{
    // The geometry is computed from the size passed in and not from the host, which may not have
    // been laid out yet. That size must be the one the table gets at the end.
    const riichi::RiichiTableGeometry g = riichi::RiichiTableGeometry::of(QSizeF(size));
    // The shorter side decides: 1280 by 800 and 1024 by 700 count as wide, 390 by 760 and 240 by
    // 360 do not.
    const bool wide = std::min(size.width(), size.height()) >= 600;
    const Timestamp now = fixture.clock.now();
    riichi::RiichiTableParts parts;
    parts.kit = {&host.tiles, &host.entrances};
    // Match and round index together, so match 12 and round 3 give "12.3" and two rounds of a
    // match get different prefixes.
    parts.keyPrefix = QString::number(view.match) + u'.' + QString::number(view.round.index);
    parts.callFrom = callFrom;
    for (int p = 0; p < 4; ++p) {
        // p is the place around the table counted from the viewer, seat the number in the
        // position. With me = 2, p = 3 gives seat 1. The parts and the geometry are indexed by p,
        // the view by seat; mixing them goes unnoticed while the viewer is seat 0, as in these
        // screens.
        const auto seat = std::size_t((view.me + p) % 4);
        parts.rivers[std::size_t(p)] = view.riverDetail[seat];
        parts.melds[std::size_t(p)] = view.meldDetail[seat];
        parts.handCounts[std::size_t(p)] = int(view.handCounts[seat]);
        riichi::RiichiChipConfig chip;
        // The player is a person (Ana's initials); the others are computers, named and pictured as the room's table does.
        chip.seatInfo = p == 0 ? GameSeatInfo{QStringLiteral("You"), gameSeatFaceMaker(GameSeatInfo{QStringLiteral("Ana"), {}})}
                               : riichi::riichiComputerSeat(&host, int(seat));
        chip.wind = int(view.winds[seat]);
        chip.score = int(view.scores[seat]);
        chip.dealer = std::int64_t(seat) == view.dealer;
        chip.riichi = view.riichi[seat];
        chip.onTurn = view.turn == std::int64_t(seat);
        chip.autoPlay = view.bots[seat];
        // The viewer's chip carries no count, since their hand is built in full by buildHand.
        if (p != 0) chip.handCount = int(view.handCounts[seat]);
        if (chip.onTurn) chip.countdown = riichi::RiichiCountdown{7400, 10000, now};
        chip.mirrored = p == 1 || (g.landscape && p == 2);
        chip.size = wide ? 44 : (p == 0 ? 34 : 30);
        chip.maxWidth = g.chips[std::size_t(p)].rect.width();
        parts.chips[std::size_t(p)] = new riichi::RiichiSeatChip(chip, host.ticker);
    }
    parts.ownMelds = parts.melds[0];
    // The builder is stored in the parts and can run after this function has returned, and
    // riichiTableScreen passes the view as a temporary. The view and the time are therefore
    // copied; only the host, which owns the table, is held by reference.
    parts.buildCenter = [&host, view, now](double side, double gap) -> QWidget* {
        riichi::RiichiCenterConfig config;
        config.size = side;
        config.gap = gap;
        config.handName = QStringLiteral("East %1").arg(view.round.number);
        config.honba = int(view.round.honba);
        config.sticks = int(view.round.riichiSticks);
        config.wallLeft = int(view.remaining);
        for (const std::string& dora : view.dora) config.doraIndicators << QString::fromStdString(dora);
        for (int p = 0; p < 4; ++p) {
            const auto seat = std::size_t((view.me + p) % 4);
            config.seats[std::size_t(p)] = {int(view.winds[seat]), int(view.scores[seat]), std::int64_t(seat) == view.dealer,
                                            view.riichi[seat], view.turn == std::int64_t(seat)};
        }
        config.countdown = riichi::RiichiCountdown{7400, 10000, now};
        return new riichi::RiichiCenterPanel(config, host.ticker, nullptr, &host.tiles);
    };
    parts.buildHand = [&fixture, &host, view](double w) -> QWidget* {
        riichi::RiichiHandConfig config;
        // The drawn tile is passed separately, so it must be left out here or it would appear
        // twice.
        for (const std::string& tile : view.handWithoutDrawn()) config.heldTiles << QString::fromStdString(tile);
        if (view.drawn) config.drawnTile = QString::fromStdString(*view.drawn);
        config.tileWidth = w;
        config.deal = int(view.round.index);
        // The position lists the indicators, which the centre shows as they are. The hand marks
        // the dora themselves, so each indicator is converted first and then brought into the
        // riichiKey5 form.
        for (const std::string& dora : view.dora) config.doraTiles.insert(riichi::riichiKey5(riichi::riichiDoraOf(dora)));
        return new riichi::RiichiHandView(fixture.clock, std::move(config), nullptr, &host.tiles);
    };
    parts.actions = new riichi::RiichiSecondsPill(riichi::RiichiCountdown{7400, 10000, now}, &host.ticker);
    // The layer points at the host's controller, which is how riichiTableScreen can start an
    // effect without reaching into the table.
    parts.fx = new riichi::RiichiFxLayer(&host.fx);
    host.table = new riichi::RiichiTableLayout(std::move(parts), gameTokens(&host).isDark(), &host);
    // The table is a plain child of the host and in no layout, so nothing else would give it a
    // size.
    host.table->resize(size);
    return host.table;
}

// Builds a table from a named position and, if an effect is given, schedules it. The place pos is
// used only with an effect.
void riichiTableScreen(QWidget& host, GameScreenFixture& fixture, const char* position, QSize size,
                       std::optional<int> callFrom, std::optional<riichi::RiichiFx> fire = std::nullopt, int pos = 0)
{
    auto* table = new RiichiTableHost(fixture.clock.now());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
    riichiTableOf(*table, fixture, riichiPosition(position), size, callFrom);
    if (!fire) return;
    const riichi::RiichiFx kind = *fire;
    const QString label = kind == riichi::RiichiFx::riichi ? QStringLiteral("Riichi")
                          : kind == riichi::RiichiFx::ron  ? QStringLiteral("Ron")
                          : kind == riichi::RiichiFx::call ? QStringLiteral("Pon")
                                                           : QStringLiteral("Draw");
    // Fires 10 ms after the build, when the table and its effect layer exist. The values are
    // captured by copy because the locals are gone by then.
    fixture.clock.schedule(std::chrono::milliseconds(10), [table, kind, label, pos] { table->fx.fire(kind, label, pos); });
}

} // namespace

void addRiichiScreens()
{
    // For each table the size stands twice, once for the screen and once for the table's geometry,
    // and both have to agree.
    GameScreens::add(QStringLiteral("riichi-table-landscape"),
                     {{1280, 800}, [](QWidget& host, GameScreenFixture& f) {
                          riichiTableScreen(host, f, "table_v2.json", {1280, 800}, std::nullopt);
                      }, std::chrono::milliseconds(700)});
    GameScreens::add(QStringLiteral("riichi-table-portrait"),
                     {{390, 760}, [](QWidget& host, GameScreenFixture& f) {
                          riichiTableScreen(host, f, "table_own_calls_v2.json", {390, 760}, 3);
                      }, std::chrono::milliseconds(700)});
    GameScreens::add(QStringLiteral("riichi-table-small"),
                     {{240, 360}, [](QWidget& host, GameScreenFixture& f) {
                          riichiTableScreen(host, f, "table_v2.json", {240, 360}, std::nullopt);
                      }, std::chrono::milliseconds(700)});
    // The last number is the screen's time in milliseconds. The effect starts at 10, so 330 is 320
    // ms into the riichi effect and 240 is 230 ms into the call.
    const struct {
        const char* name;
        riichi::RiichiFx kind;
        int pos;
        int at;
    } effects[] = {{"riichi-fx-riichi", riichi::RiichiFx::riichi, 1, 330},
                   {"riichi-fx-call", riichi::RiichiFx::call, 3, 240},
                   {"riichi-fx-ron", riichi::RiichiFx::ron, 0, 320},
                   {"riichi-fx-draw", riichi::RiichiFx::draw, 0, 420}};
    for (const auto& effect : effects) {
        // Copied out of the entry because the stored function runs after this loop and its local
        // array are gone.
        const riichi::RiichiFx kind = effect.kind;
        const int pos = effect.pos;
        GameScreens::add(QString::fromLatin1(effect.name),
                         {{1024, 700}, [kind, pos](QWidget& host, GameScreenFixture& f) {
                              riichiTableScreen(host, f, "table_v2.json", {1024, 700}, std::nullopt, kind, pos);
                          }, std::chrono::milliseconds(effect.at)});
    }
    GameScreens::add(QStringLiteral("riichi-centre"), {{492, 252}, riichiCentreScreen, std::chrono::milliseconds(300)});
    GameScreens::add(QStringLiteral("riichi-rivers"),
                     {{340, 210}, [](QWidget& host, GameScreenFixture&) { riichiRiversScreen(host); }, {}});
    GameScreens::add(QStringLiteral("riichi-melds"),
                     {{640, 130}, [](QWidget& host, GameScreenFixture&) { riichiMeldsScreen(host); }, {}});
    GameScreens::add(QStringLiteral("riichi-chips"), {{480, 340}, riichiChipsScreen, std::chrono::milliseconds(300)});
    GameScreens::add(QStringLiteral("riichi-hand"),
                     {{720, 160}, [](QWidget& host, GameScreenFixture& f) { riichiHandScreen(host, f, false); }, {}});
    // 430 ms is 30 ms after the hand changes at 400, so the two times have to be moved together.
    GameScreens::add(QStringLiteral("riichi-hand-glide-mid"),
                     {{720, 160}, [](QWidget& host, GameScreenFixture& f) { riichiHandScreen(host, f, true); },
                      std::chrono::milliseconds(430)});
    GameScreens::add(QStringLiteral("riichi-tiles"),
                     {{1120, 900}, [](QWidget& host, GameScreenFixture&) {
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(new RiichiTileSheet);
                      }, {}});
}

} // namespace kavo::tools
