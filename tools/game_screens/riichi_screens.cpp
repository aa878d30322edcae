// The riichi tile faces: every face and the back at three widths, upright and sideways, veiled and glowing.
#include "game_screens.h"

#include "games/riichi/riichi_center_panel.h"
#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_river.h"
#include "games/riichi/riichi_seat_chip.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using riichi::RiichiMeld;
using riichi::RiichiRiver;
using riichi::RiichiMeldView;
using riichi::RiichiRiverTile;
using riichi::RiichiTileLook;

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
                painter.save();
                painter.translate(x, y);
                tiles_.paintLook(painter, look, dark, font);
                painter.restore();
                x += size.width() + 4;
                tallest = std::max(tallest, size.height());
            }
            y += tallest + 12;
        };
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

void riichiHandScreen(QWidget& host, GameScreenFixture& fixture, bool glide)
{
    auto* hand = new riichi::RiichiHandView(fixture.clock, riichiHandSample(), &host);
    hand->move(20, 40);
    hand->show();
    if (!glide) return;
    // The drawn tile sorted in after a discard of the first tile, caught halfway through the glide.
    fixture.clock.schedule(std::chrono::milliseconds(400), [hand] {
        riichi::RiichiHandConfig next = riichiHandSample();
        next.heldTiles = riichiCodes({"m2", "m3", "m0", "p4", "p4", "p7", "s2", "s3", "s4", "s9", "z1", "z1", "z6"});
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
    auto* felt = new RiichiChipFelt(fixture.clock.now());
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(felt);
    const Timestamp now = fixture.clock.now();
    const auto bot = [](int seat) {
        return GameSeatInfo{QStringLiteral("Bot %1").arg(seat + 1),
                            [seat](QWidget* parent) -> QWidget* { return new riichi::RiichiBotAvatar(seat, parent); }};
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
    for (const riichi::RiichiChipConfig& config : chips) {
        auto* chip = new riichi::RiichiSeatChip(config, felt->ticker, felt);
        chip->move(config.mirrored ? 460 - chip->width() : 16, y);
        y += chip->height() + 22;
    }
    auto* pill = new riichi::RiichiSecondsPill(riichi::RiichiCountdown{7400, 10000, now}, felt->ticker, felt);
    pill->move(360, 16);
    auto* deposit = new riichi::RiichiStickIcon(60, false, felt);
    deposit->move(360, 60);
    auto* honba = new riichi::RiichiStickIcon(60, true, felt);
    honba->move(360, 80);
}

QWidget* riichiFeltOn(QWidget& host)
{
    auto* felt = new RiichiChipFelt(Timestamp::fromMillis(0));
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(felt);
    return felt;
}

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
    auto* long_ = new RiichiRiver(riichiRiverSample(18, 7), 24, true, {}, felt);
    long_->move(16, 16);
    auto* short_ = new RiichiRiver(riichiRiverSample(8, 2), 20, false, {}, felt);
    short_->move(16, 130);
}

void riichiMeldsScreen(QWidget& host)
{
    QWidget* felt = riichiFeltOn(host);
    const std::vector<RiichiMeld> melds{{"chi", {"m3", "m4", "m5"}, 0},
                                        {"pon", {"z6", "z6", "z6"}, 2},
                                        {"kakan", {"p0", "p5", "p5", "p5"}, 1},
                                        {"ankan", {"s7", "s7", "s7", "s7"}, std::nullopt},
                                        {"daiminkan", {"m9", "m9", "m9", "m9"}, 3}};
    double x = 16;
    for (const RiichiMeld& meld : melds) {
        auto* view = new RiichiMeldView(meld, 28, felt);
        view->move(int(x), int(110 - view->height()));
        x += view->width() + 14;
    }
}

void riichiCentreScreen(QWidget& host, GameScreenFixture& fixture)
{
    auto* felt = static_cast<RiichiChipFelt*>(riichiFeltOn(host));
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
    config.seats = {{0, 31000, true, false, false}, {1, 24000, false, true, true}, {2, 22000, false, false, false},
                    {3, 23000, false, false, false}};
    config.countdown = riichi::RiichiCountdown{4200, 10000, fixture.clock.now()};
    (new riichi::RiichiCenterPanel(config, felt->ticker, felt))->move(16, 16);
    config.tag.reset();
    config.handName = QStringLiteral("South 1");
    config.doraIndicators = {QStringLiteral("s2")};
    config.countdown.reset();
    config.seats = {{1, 25000, false, false, true}, {2, 25000, false, false, false}, {3, 25000, false, false, false},
                    {0, 25000, true, false, false}};
    (new riichi::RiichiCenterPanel(config, felt->ticker, felt))->move(256, 16);
}

} // namespace

void addRiichiScreens()
{
    GameScreens::add(QStringLiteral("riichi-centre"), {{492, 252}, riichiCentreScreen, std::chrono::milliseconds(300)});
    GameScreens::add(QStringLiteral("riichi-rivers"),
                     {{340, 210}, [](QWidget& host, GameScreenFixture&) { riichiRiversScreen(host); }, {}});
    GameScreens::add(QStringLiteral("riichi-melds"),
                     {{640, 130}, [](QWidget& host, GameScreenFixture&) { riichiMeldsScreen(host); }, {}});
    GameScreens::add(QStringLiteral("riichi-chips"), {{480, 340}, riichiChipsScreen, std::chrono::milliseconds(300)});
    GameScreens::add(QStringLiteral("riichi-hand"),
                     {{720, 160}, [](QWidget& host, GameScreenFixture& f) { riichiHandScreen(host, f, false); }, {}});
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
