// The paodekuai table pieces: the felt, suit texts, the centre note and tracker, the table in its wide,
// narrow and short wide layouts over a position fixture, the seats with their marks, the result sheet in
// each case, the nine rules pages and the cover.
#include "game_screens.h"

#include "base/async.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_result_parts.h"
#include "games/cards/cards_table_widgets.h"
#include "games/paodekuai/pdk_cover.h"
#include "games/paodekuai/pdk_online_view.h"
#include "games/paodekuai/pdk_result_sheet.h"
#include "games/paodekuai/pdk_rules_sheet.h"
#include "games/paodekuai/pdk_strings.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_now.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "games/shell/rules_sheet_frame.h"
#include "tests/games/paodekuai/pdk_positions.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using std::chrono::milliseconds;
namespace pdk = kavo::paodekuai;

// Reads one named position from the fixture file whose path the build supplies as a macro, so
// these screens share their positions with the tests.
pdk::PdkView pdkPosition(const char* name) { return test::pdkPositionIn(QStringLiteral(KAVO_PDK_POSITIONS), name); }

QString pdkWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return pdk::pdkText(context, QString::fromLatin1(key), args);
}

// A coloured disc with a letter: a person's face.
class PdkFace final : public QWidget {
public:
    PdkFace(QChar letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(letter), colour_(colour) {}

protected:
    // Paints the whole rectangle; the round shape is not made here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(colour_));
        QFont f = font();
        // Half the height with a floor of 8 pixels, so a very small face still gets a valid font
        // size: 46 gives 23, 12 gives 8.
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

// Seat 1 is the computer, seat 0 is Mira, and any other number falls through to Jonas. The makers
// capture only a flag by value, so they can be called long after this returns.
GameSeatInfo pdkSeat(int seat)
{
    if (seat == 1)
        return {QStringLiteral("Bot 2"), [](QWidget* parent) -> QWidget* { return cards::ddzRobotAvatar(1, parent); }};
    const bool mira = seat == 0;
    return {mira ? QStringLiteral("Mira") : QStringLiteral("Jonas"), [mira](QWidget* parent) -> QWidget* {
                return new PdkFace(mira ? u'M' : u'J', mira ? 0xFF8B5CF6 : 0xFF0EA5E9, parent);
            }};
}

// Makes the child cover the host without margins and returns it, so that callers can place further
// pieces on it. A widget takes only one layout, so call this once per host.
QWidget* pdkFill(QWidget& host, QWidget* child)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return child;
}

bool darkOf(const QWidget& host) { return gameTokens(&host).isDark(); }

void feltScreen(QWidget& host)
{
    // The backing widget has no layout of its own, which lets the three felts keep the rectangles
    // set by hand. The same felt is shown square, as a long strip and in between, to compare how
    // it fills each shape.
    auto* back = pdkFill(host, new QWidget);
    auto* square = new pdk::PdkFelt(darkOf(host), back);
    square->setGeometry(12, 12, 100, 100);
    auto* strip = new pdk::PdkFelt(darkOf(host), back);
    strip->setGeometry(12, 124, 616, 100);
    auto* large = new pdk::PdkFelt(darkOf(host), back);
    large->setGeometry(124, 12, 200, 100);
}

void suitTextScreen(QWidget& host)
{
    auto* felt = pdkFill(host, new pdk::PdkFelt(darkOf(host)));
    // The third text mixes the four suits with letters around them, to show suits at the start,
    // inside and between words.
    const QStringList texts{pdkWord(&host, "you_open"), pdkWord(&host, "spade3_tag"), QStringLiteral("♠ ♣ ♥ ♦ A♥K x♦y"),
                            pdkWord(&host, "sel_need_spade3")};
    int y = 14;
    for (const QString& text : texts) {
        auto* white = new pdk::PdkSuitText(text, {14, 700, 0xFFFFFFFF}, Qt::AlignLeft, std::nullopt, false, felt);
        // The height follows from the wrapped text at this width and moves the next line down: a
        // first text 20 high puts the second at 14 + 20 + 8 = 42. Longer translations therefore
        // push the rest down instead of overlapping.
        white->setGeometry(14, y, 560, white->heightForWidth(560));
        y += white->height() + 8;
    }
    auto* card = new QWidget(felt);
    // A plain child widget does not paint its palette's window colour unless this is on; without
    // it the dark texts would stand on the felt.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFF4F6FA));
    card->setPalette(palette);
    // Starts below the last white text, wherever the loop ended. The texts inside count from the
    // card's own corner, so their offset starts anew at 10.
    card->setGeometry(14, y + 6, 560, 130);
    int inner = 10;
    for (const QString& text : texts) {
        auto* dark = new pdk::PdkSuitText(text, {12, 400, 0xFF1F2433}, Qt::AlignLeft, std::nullopt, false, card);
        dark->setGeometry(10, inner, 540, dark->heightForWidth(540));
        inner += dark->height() + 8;
    }
}

void centreTrackerScreen(QWidget& host)
{
    const pdk::PdkView view = pdkPosition("table_playing");
    auto* felt = pdkFill(host, new pdk::PdkFelt(darkOf(host)));
    // The three notes cover the cases: a text with a bomb count, a text with no bombs, and a bomb
    // count with no text at all.
    auto* opener = new pdk::PdkCenterInfo(pdkWord(&host, "opens", {{QStringLiteral("name"), QStringLiteral("Jonas")}}), 2,
                                          pdkWord(&host, "bombs_n", {{QStringLiteral("n"), 2}}), felt);
    opener->move(20, 14);
    auto* yours = new pdk::PdkCenterInfo(pdkWord(&host, "you_open"), 0, QString(), felt);
    yours->move(260, 14);
    auto* bombs = new pdk::PdkCenterInfo(std::nullopt, 2, pdkWord(&host, "bombs_n", {{QStringLiteral("n"), 2}}), felt);
    bombs->move(20, 120);
    auto* tracker = new pdk::PdkTracker(view.unseenByRank(), pdkWord(&host, "tracker"), felt);
    tracker->move(20, 170);
    std::map<int, int> full;
    // Ranks 14 and 15 are settled first, with 3 and 1, because 15 is also divisible by 3 and would
    // otherwise get 0. The remaining ranks give 0 for 3, 6, 9 and 12 and 4 for the others, so
    // used-up and full ranks stand side by side.
    for (int rank = 3; rank <= 15; ++rank) full[rank] = rank == 14 ? 3 : rank == 15 ? 1 : rank % 3 == 0 ? 0 : 4;
    auto* second = new pdk::PdkTracker(full, pdkWord(&host, "tracker"), felt);
    second->move(20, 230);
}

// Builds one laid-out set of cards that enters from the given offset. The area works out the card
// width and the cards per row from the number of cards and the wished width.
QWidget* played(const cards::DdzTrickArea& area, std::vector<int> shown, double start, const QString& label, QPointF from,
                QWidget* parent)
{
    // Has to come before the cards are moved into the widget below, since it needs their number.
    const cards::DdzTrickArea::Fit fit = area.fit(int(shown.size()), start);
    auto* set = new cards::DdzPlayedCards(std::move(shown), fit.cardWidth, label, area.alignment, fit.perRow);
    return new cards::DdzEnter(QStringLiteral("trick"), from, set, parent);
}

// One function serves the four table screens; the host's size alone decides the arrangement, so
// the host must have its final size when this runs.
void tableScreen(QWidget& host, GameScreenFixture& fixture)
{
    const pdk::PdkView view = pdkPosition("table_playing");
    auto* clock = new cards::DdzClock(gameNow(fixture.clock), &host);
    auto* fx = new cards::DdzFxController(&host);
    // Wide means more than 5 percent wider than high: 1000 by 700 passes, as 1000 is above 735,
    // while 420 by 800 does not. Here it only decides whether the banner is made.
    const bool wide = host.width() > 1.05 * host.height();
    // The shorter side picks the avatar size below: 700 gives 58, while 420 and 300 give 46.
    const double shortest = std::min(host.width(), host.height());
    pdk::PdkTableInputs inputs;
    inputs.handCount = int(view.hand.size());
    inputs.dark = darkOf(host);
    // Builds a side seat from the position fixture, so its count, turn and marks agree with the
    // cards on the table. Both seats share one clock.
    const auto seatView = [&](int seat) {
        pdk::PdkSeatInputs s;
        s.seat = pdkSeat(seat);
        s.clock = clock;
        s.count = view.handCounts[std::size_t(seat)];
        s.reportText = pdkWord(&host, "report_tag");
        s.robot = view.trusted[std::size_t(seat)];
        s.active = view.turn == seat;
        // The last-card mark follows from the count being exactly 1 and is not stored in the
        // position.
        s.report = s.count == 1;
        s.opener = false;
        // Only the seat to move gets a countdown; it starts from the fixture's clock, not from
        // real time, so the picture does not depend on when it is taken.
        if (s.active) s.countdown = cards::DdzCountdown{12400, 20000, gameNow(fixture.clock)};
        s.subtitle = cards::cardsSignedText(view.totals[std::size_t(seat)]);
        s.avatarSize = shortest >= 600 ? 58 : 46;
        return new pdk::PdkSeatView(s);
    };
    inputs.rightSeat = seatView(1);
    inputs.leftSeat = seatView(2);
    inputs.centerInfo = new pdk::PdkCenterInfo(std::nullopt, view.bombCount(),
                                               pdkWord(&host, "bombs_n", {{QStringLiteral("n"), view.bombCount()}}));
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    // The table's own buttons, as the online view gives them (teal hint, amber play), on the felt in either theme.
    row->addWidget(new pdk::PdkActionButton(pdkWord(&host, "hint"), [] {}, 0xFF14B8A6, 0xFFFFFFFF, {}, actions));
    row->addWidget(new pdk::PdkActionButton(pdkWord(&host, "play"), [] {}, 0xFFFFB020, 0xFF1F2433, {}, actions));
    // The row is not in any layout yet, so it is given its natural size here; the seat chip below
    // is treated the same way.
    actions->resize(actions->sizeHint());
    inputs.actions = actions;
    pdk::PdkAvatarInputs own;
    own.face = pdkSeat(0).avatar;
    own.size = 40;
    auto* chip = new QWidget;
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(new pdk::PdkAvatar(own, chip));
    chipRow->addWidget(new cards::DdzCountPill(int(view.hand.size()), false, chip));
    chip->resize(chip->sizeHint());
    inputs.seatChip = chip;
    // The tricks and the hand are passed as makers because their areas are known only once the
    // table has laid itself out. They refer to the host, which outlives them as it holds the
    // table.
    inputs.leftTrick = [&host](const cards::DdzTrickArea& area, QWidget* parent) {
        return played(area, {40, 41}, 50, pdk::pdkTypeName(&host, QStringLiteral("pair")), QPointF(-50, -10), parent);
    };
    // A pass is a bubble, not cards, so this side needs nothing from its area.
    inputs.rightTrick = [&host](const cards::DdzTrickArea&, QWidget* parent) -> QWidget* {
        return new cards::DdzBubble(pdkWord(&host, "pass"), cards::DdzBubbleTone::plain, std::nullopt, QPointF(1, -1), parent);
    };
    // An empty set when the position has no last play.
    const std::vector<int> last = view.last ? view.last->cards : std::vector<int>{};
    inputs.middleTrick = [&host, last](const cards::DdzTrickArea& area, QWidget* parent) {
        // An area higher than 150 has room for a wished card width of 62; a lower one gets 54.
        return played(area, last, area.size.height() > 150 ? 62 : 54, pdk::pdkTypeName(&host, QStringLiteral("straight")), QPointF(0, 70),
                      parent);
    };
    const std::vector<int> hand = view.hand;
    inputs.hand = [hand, &host](const cards::DdzHandLayout& layout, QWidget* parent) -> QWidget* {
        cards::DdzHandInputs h;
        h.cards = hand;
        // Picks the third and fourth card, so the position must hold at least four; the label's
        // count of 2 has to match this choice.
        h.selected = {hand[2], hand[3]};
        h.layout = layout;
        h.onTap = [](int) {};
        h.onSwipe = [](const std::vector<int>&) {};
        h.label = pdkWord(&host, "hand_label", {{QStringLiteral("n"), int(hand.size())}, {QStringLiteral("s"), 2}});
        return new cards::DdzHandView(std::move(h), parent);
    };
    inputs.effects = fx;
    inputs.tracker = new pdk::PdkTracker(view.unseenByRank(), pdkWord(&host, "tracker"));
    // Only the narrow tables show the banner; in the wide ones it stays unset.
    if (!wide) {
        auto* banner = new pdk::PdkSuitText(pdkWord(&host, "must_top_banner", {{QStringLiteral("name"), QStringLiteral("Bot 2")},
                                                                                {QStringLiteral("rank"), QStringLiteral("2")}}),
                                            {12.5, 700, 0xFFFFD166}, Qt::AlignHCenter, 2, true);
        // The banner on a dark band, so it reads over the seat chip.
        auto* band = new QWidget;
        band->setAutoFillBackground(true);
        QPalette palette = band->palette();
        // Black at 150 of 255, so the felt still shows through the band.
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 150));
        band->setPalette(palette);
        auto* bandLayout = new QVBoxLayout(band);
        bandLayout->setContentsMargins(10, 6, 10, 6);
        bandLayout->addWidget(banner);
        inputs.banner = band;
    }
    // Comes last, when the inputs are complete; the pieces made above without a parent are handed
    // over here.
    pdkFill(host, new pdk::PdkTableLayout(inputs));
}

void seatsScreen(QWidget& host, GameScreenFixture& fixture)
{
    auto* felt = pdkFill(host, new pdk::PdkFelt(darkOf(host)));
    auto* clock = new cards::DdzClock(gameNow(fixture.clock), felt);
    // The marks are given directly instead of being derived from a position, so that each seat can
    // show its own combination.
    struct Look {
        int seat;
        int count;
        bool report;
        bool opener;
        bool active;
    };
    int x = 24;
    // One seat reporting its last card on its turn, one without marks at two cards, and one with a
    // full hand as the opener.
    for (const Look look : {Look{1, 1, true, false, true}, Look{2, 2, false, false, false}, Look{0, 16, false, true, false}}) {
        pdk::PdkSeatInputs s;
        s.seat = pdkSeat(look.seat);
        s.clock = clock;
        s.count = look.count;
        s.reportText = pdkWord(&host, "report_tag");
        s.robot = look.seat == 1;
        s.active = look.active;
        s.report = look.report;
        s.opener = look.opener;
        if (look.active) s.countdown = cards::DdzCountdown{6200, 20000, gameNow(fixture.clock)};
        s.subtitle = QStringLiteral("+12");
        s.avatarSize = 58;
        auto* view = new pdk::PdkSeatView(s, felt);
        view->move(x, 30);
        // Moves on by the seat's real width, so a wider seat shifts the ones after it; at the end
        // x is where the two loose marks below start.
        x += view->width() + 30;
    }
    auto* badge = new pdk::PdkSpade3Badge(felt);
    badge->move(x, 40);
    auto* tag = new pdk::PdkReportTag(pdkWord(&host, "report_tag"), felt);
    tag->move(x - 10, 90);
}

void resultScreen(QWidget& host, const char* position, int mySeat)
{
    // Owned by the host and not by this function, because the sheet goes on reading it after the
    // function has returned.
    auto* live = new pdk::PdkLiveView(pdkPosition(position), &host);
    fireAndForget(pdk::showPdkResult(&host, mySeat, [] {}, [] {}, pdkSeat, live), "the paodekuai result sample");
}

// Pages count from 0 here, while the screen names count from 1.
void rulesScreen(QWidget& host, GameScreenFixture& fixture, int page)
{
    fireAndForget(pdk::showPdkRules(&host), "the paodekuai rules sample");
    QPointer<QWidget> shown(&host);
    // The page is turned a little later, once the sheet had time to open. The host may be gone by
    // then, and a sheet that is not found leaves nothing to turn.
    fixture.clock.schedule(milliseconds(20), [shown, page] {
        if (!shown) return;
        if (auto* sheet = shown->findChild<RulesSheetFrame*>()) sheet->turnTo(page);
    });
}

void coverScreen(QWidget& host)
{
    auto* back = pdkFill(host, new QWidget);
    const bool dark = darkOf(host);
    auto* plain = new pdk::PdkCoverArt(dark, std::nullopt, back, 16);
    // The cover at its natural size; the others are given sizes of their own, to show the art
    // stretched wide, enlarged and greyed out.
    plain->setGeometry(QRect(QPoint(16, 16), plain->sizeHint()));
    auto* strip = new pdk::PdkCoverArt(dark, std::nullopt, back, 16);
    strip->setGeometry(16, 152, 600, 110);
    auto* tile = new pdk::PdkCoverArt(dark, std::nullopt, back, 16);
    tile->setGeometry(224, 16, 150, 120);
    auto* greyed = new pdk::PdkCoverArt(dark, GameArtFilter::grey(), back, 16);
    greyed->setGeometry(390, 16, 192, 120);
}

} // namespace

void addPaodekuaiScreens()
{
    GameScreens::add(QStringLiteral("pdk-felt"), {{640, 236}, [](QWidget& host, GameScreenFixture&) { feltScreen(host); }, {}});
    GameScreens::add(QStringLiteral("pdk-suit-text"), {{600, 300}, [](QWidget& host, GameScreenFixture&) { suitTextScreen(host); }, {}});
    GameScreens::add(QStringLiteral("pdk-centre-tracker"),
                     {{520, 290}, [](QWidget& host, GameScreenFixture&) { centreTrackerScreen(host); }, {}});
    GameScreens::add(QStringLiteral("pdk-table-wide"), {{1000, 700}, tableScreen, milliseconds(1200)});
    GameScreens::add(QStringLiteral("pdk-table-narrow"), {{420, 800}, tableScreen, milliseconds(1200)});
    GameScreens::add(QStringLiteral("pdk-table-short-wide"), {{1000, 300}, tableScreen, milliseconds(1200)});
    // A short phone: the played set under the seat down to one card keeps its least height.
    GameScreens::add(QStringLiteral("pdk-table-short-narrow"), {{420, 600}, tableScreen, milliseconds(1200)});
    GameScreens::add(QStringLiteral("pdk-seats"), {{640, 220}, seatsScreen, milliseconds(200)});
    // The position name is kept as a bare pointer, so pass string literals, which last as long as
    // the program; a temporary string would be gone when the screen is built.
    const auto result = [](const char* position, int seat) {
        return GameScreen{{480, 860}, [position, seat](QWidget& host, GameScreenFixture&) { resultScreen(host, position, seat); }, {}};
    };
    GameScreens::add(QStringLiteral("pdk-result-win"), result("result_win", 0));
    GameScreens::add(QStringLiteral("pdk-result-shut-out"), result("result_shut_out", 0));
    GameScreens::add(QStringLiteral("pdk-result-forfeit"), result("result_forfeit", 2));
    GameScreens::add(QStringLiteral("pdk-result-unmatched"), result("result_unmatched", 0));
    // Seat -1 is nobody's, so the result is shown from outside the game.
    GameScreens::add(QStringLiteral("pdk-result-spectator"), result("result_spectator", -1));
    // Nine screens from one function: page 0 becomes pdk-rules-1 and page 8 becomes pdk-rules-9.
    // The 800 ms leave room for the turn that is scheduled at 20 ms.
    for (int page = 0; page < 9; ++page)
        GameScreens::add(QStringLiteral("pdk-rules-%1").arg(page + 1),
                         {{420, 800}, [page](QWidget& host, GameScreenFixture& f) { rulesScreen(host, f, page); }, milliseconds(800)});
    GameScreens::add(QStringLiteral("pdk-cover"), {{632, 278}, [](QWidget& host, GameScreenFixture&) { coverScreen(host); }, {}});
}

} // namespace kavo::tools
