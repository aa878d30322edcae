// The card-table kit and doudizhu screens: every face and the back, hands, the table pieces, the table in
// its wide and narrow layouts, the effects mid-way, the result and multiplier sheets over the position
// fixtures, and the ten rules pages.
#include "game_screens.h"

#include "base/async.h"
#include "games/cards/cards_face.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_widgets.h"
#include "games/doudizhu/ddz_online_row.h"
#include "games/doudizhu/ddz_result_sheet.h"
#include "games/doudizhu/ddz_rules_sheet.h"
#include "games/doudizhu/ddz_strings.h"
#include "games/doudizhu/ddz_table.h"
#include "games/shell/game_now.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"
#include "games/shell/rules_sheet_frame.h"
#include "tests/games/doudizhu/ddz_positions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kavo::tools {
namespace {

using namespace kavo::cards;
using namespace kavo::doudizhu;
using std::chrono::milliseconds;

// A position of the fixtures.
DdzView ddzPosition(const char* name) { return test::ddzPositionIn(QStringLiteral(KAVO_DDZ_POSITIONS), name); }

// Every face and the back at three widths, with and without the shadow.
class FaceSheet final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints six blocks from top to bottom, one for each width with and without shadow. A block
    // has 55 places, 14 to a row, so its fourth row holds 13. At the largest width the last column
    // ends at 10 + 13 * 102 + 96 = 1432, which just fits the 1440 the screen is registered with.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(0xFF2E6F62));
        double y = 10;
        for (const double w : {40.0, 64.0, 96.0}) {
            for (const bool shadow : {true, false}) {
                for (int i = 0; i <= 54; ++i) {
                    const int column = i % 14;
                    const int row = i / 14;
                    const QRectF at(10 + column * (w + 6), y + row * (w / kDdzCardAspect + 8), w, w / kDdzCardAspect);
                    // Place 54 is the back: it is no card number, so card 0 is passed in its
                    // stead, with the first flag off.
                    paintDdzCard(painter, at, i == 54 ? 0 : i, font().family(), {i != 54, shadow}, &art_);
                }
                // Moves past the four rows of this block and leaves a gap of 10 before the next; a
                // change to the 14 columns would have to be followed here.
                y += 4 * (w / kDdzCardAspect + 8) + 10;
            }
        }
    }

private:
    // Kept as a member and handed to each card drawn, so it lasts from one paint to the next.
    DdzCardArt art_;
};

// A letter on a colour for a person's seat.
class LetterAvatar final : public QWidget {
public:
    LetterAvatar(QChar letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(letter), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor::fromRgba(colour_));
        QFont f = font();
        // Half the widget's height, but at least 8 pixels: 52 gives 26, while 12 gives 8 and not
        // 6.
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

// Gives a seat its name and a function that makes its avatar. Each call of that function makes a
// new widget under the given parent, so one seat can be shown in several places. The lambda copies
// letter and colour because it is called after this function has returned.
GameSeatInfo seatOf(int seat)
{
    static constexpr const char* names[3] = {"Mira", "Bot 2", "Jonas"};
    if (seat == 1) return {QString::fromLatin1(names[1]), [](QWidget* parent) -> QWidget* { return ddzRobotAvatar(1, parent); }};
    const QRgb colour = seat == 0 ? 0xFF8B5CF6 : 0xFF0EA5E9;
    const QChar letter = QLatin1Char(names[seat % 3][0]);
    return {QString::fromLatin1(names[seat % 3]), [letter, colour](QWidget* parent) -> QWidget* { return new LetterAvatar(letter, colour, parent); }};
}

// The first count cards of a fixed list, so a hand looks the same on each run. The list has 22
// cards and count is not checked against that; the callers here ask for 5, 17 and 20.
std::vector<int> dealt(int count)
{
    const std::vector<int> deck{53, 52, 5, 4, 1, 49, 48, 46, 44, 41, 38, 37, 36, 33, 29, 26, 22, 21, 17, 12, 9, 8};
    return {deck.begin(), deck.begin() + count};
}

// Makes the child cover the whole host and hands it to the host as parent. A widget can have only
// one layout, so this may be called once per host.
QWidget* fill(QWidget& host, QWidget* child)
{
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return child;
}

// Shows one hand in the middle of the felt. The selected cards have to be among the first count
// cards of dealt to be visible as selected: 37, 36 and 33 are within the first 17, and 21 and 17
// within the first 20.
void handScreen(QWidget& host, int count, double width, std::set<int> selected, int dealSerial)
{
    auto* felt = fill(host, new DdzFelt(false));
    DdzHandInputs inputs;
    inputs.cards = dealt(count);
    inputs.selected = std::move(selected);
    inputs.layout = DdzHandLayout::of(count, width, 88);
    inputs.dealSerial = dealSerial;
    inputs.onTap = [](int) {};
    inputs.onSwipe = [](const std::vector<int>&) {};
    // The number of selected cards is read from inputs, since the parameter was moved from above.
    // The label also has to be set before inputs itself is moved into the view.
    inputs.label = ddzText(&host, QStringLiteral("hand_label"), {{QStringLiteral("n"), count}, {QStringLiteral("s"), int(inputs.selected.size())}});
    auto* hand = new DdzHandView(std::move(inputs), felt);
    // No layout manages the hand, so it is sized and placed by hand. The host is used for centring
    // because the felt may not have been laid out to its full size yet.
    hand->resize(hand->sizeHint());
    hand->move(int((host.width() - hand->width()) / 2), int((host.height() - hand->height()) / 2));
}

// Ties the time left to the present moment of the given clock, so a countdown made from the
// fixture's clock does not depend on the real time.
DdzCountdown countdownAt(const Clock& clock, int leftMs, int totalMs) { return {leftMs, totalMs, gameNow(clock)}; }

// Lays the pieces out in rows at fixed heights. In each row x starts at 16 and grows by the width
// of the piece just placed plus a gap, so longer texts push their neighbours along instead of
// covering them.
void piecesScreen(QWidget& host, GameScreenFixture& fixture)
{
    auto* felt = fill(host, new DdzFelt(true));
    // One clock serves all countdowns of this screen.
    auto* clock = new DdzClock(gameNow(fixture.clock), felt);
    int x = 16;
    const double fractions[3] = {1, 0.5, 0};
    for (int i = 0; i < 3; ++i) {
        DdzAvatarInputs inputs;
        inputs.avatar = seatOf(i).avatar;
        inputs.size = 52;
        inputs.clock = clock;
        // The three fractions give 20000, 10000 and -500 ms: a full countdown, a half one, and one
        // that ran out half a second ago.
        inputs.countdown = countdownAt(fixture.clock, int(20000 * fractions[i]) + (i == 2 ? -500 : 0), 20000);
        // Each of the three states is shown on an avatar of its own, so none hides another.
        inputs.active = i == 0;
        inputs.trusted = i == 1;
        inputs.doubled = i == 2;
        inputs.hat = i == 0 ? std::optional<DdzHat>(DdzHat::landlord) : std::optional<DdzHat>(DdzHat::farmer);
        auto* avatar = new DdzAvatar(inputs, felt);
        avatar->move(x, 12);
        x += avatar->width() + 16;
    }
    x = 16;
    // The values give labels of different lengths; the last is far more than the total of 20000
    // and shows what the pill does with that.
    for (const int left : {15000, 8000, 3000, 150000}) {
        auto* pill = new DdzSecondsPill(countdownAt(fixture.clock, left, 20000), clock, felt);
        pill->move(x, 130);
        x += pill->width() + 12;
    }
    // x is not reset, so these pills carry on in the row of the seconds pills.
    for (const auto& [count, warn] : {std::pair(17, false), std::pair(2, true), std::pair(1, true)}) {
        auto* pill = new DdzCountPill(count, warn, felt);
        pill->move(x, 130);
        x += pill->width() + 12;
    }
    x = 16;
    for (const auto& [text, back] : {std::pair("×2", 0xFFE11D48u), std::pair("Spring!", 0xFFFF4D8Du), std::pair("Anti-spring!", 0xFF3A86FFu)}) {
        // The texts are UTF-8, as the multiplication sign is outside ASCII.
        auto* tag = new DdzTag(QString::fromUtf8(text), back, 0xFFFFFFFF, felt);
        tag->move(x, 172);
        x += tag->width() + 10;
    }
    int y = 206;
    // A grid with one row per tone and one column per alignment. The rows stand at 206, 254 and
    // 302, which keeps them clear of the cards at 360.
    for (const DdzBubbleTone tone : {DdzBubbleTone::plain, DdzBubbleTone::warm, DdzBubbleTone::hot}) {
        x = 16;
        for (const QPointF align : {QPointF(-1, -1), QPointF(1, -1), QPointF(0, 1)}) {
            const QString text = tone == DdzBubbleTone::plain ? ddzText(&host, QStringLiteral("pass"))
                                 : tone == DdzBubbleTone::warm ? ddzText(&host, QStringLiteral("rob"))
                                                               : ddzText(&host, QStringLiteral("thinking_bot"));
            std::optional<GemIconData> icon;
            if (tone == DdzBubbleTone::hot) icon = GemIconData::fromGlyph(VeradGlyph::flame);
            auto* bubble = new DdzBubble(text, tone, icon, align, felt);
            bubble->move(x, y);
            x += bubble->width() + 14;
        }
        y += 48;
    }
    x = 16;
    // The first and the last offset are those that tableScreen gives to its middle and left
    // tricks.
    for (const auto& from : {QPointF(0, 70), QPointF(50, -10), QPointF(-50, -10)}) {
        auto* cards = new DdzPlayedCards(dealt(5), 40, ddzText(&host, QStringLiteral("t_DAN_SHUN_ZI")), DdzRowAlign::center, 20);
        auto* enter = new DdzEnter(QStringLiteral("screen"), from, cards, felt);
        enter->move(x, 360);
        x += enter->width() + 30;
    }
    x = 16;
    for (int seat = 0; seat < 3; ++seat) {
        (new GameRoundFace(ddzRobotAvatar(seat), 56, felt))->move(x, 500);
        x += 70;
    }
    // The hats follow the three faces in the same row: the faces stand at 16, 86 and 156, the hats
    // at 226 and 296.
    for (const DdzHat hat : {DdzHat::landlord, DdzHat::farmer}) {
        auto* icon = ddzHatIcon(hat, 56, felt);
        icon->move(x, 500);
        x += 70;
    }
}

// The trick area decides how wide the cards are and how many go in a row, with start as the width
// to begin from. The fit must be computed first, because cardsShown is moved into the cards on the
// next line.
QWidget* played(const DdzTrickArea& area, std::vector<int> cardsShown, double start, const QString& label, QPointF from,
                QWidget* parent)
{
    const DdzTrickArea::Fit fit = area.fit(int(cardsShown.size()), start);
    auto* cards = new DdzPlayedCards(std::move(cardsShown), fit.cardWidth, label, area.alignment, fit.perRow);
    auto* enter = new DdzEnter(QStringLiteral("trick"), from, cards, parent);
    return enter;
}

// Puts a whole table together from a fixture position. Hands, card counts, landlord, base and
// bottom cards come from the fixture; the tricks, the score, the multiplier text and the
// countdowns are fixed here. The parts are collected in inputs, and the layout built from them at
// the end fills the host.
void tableScreen(QWidget& host, GameScreenFixture& fixture, bool bomb)
{
    const DdzView view = ddzPosition("table_playing");
    auto* clock = new DdzClock(gameNow(fixture.clock), &host);
    auto* fx = new DdzFxController(&host);
    DdzTableInputs inputs;
    inputs.handCount = int(view.hand.size());
    inputs.dark = gameTokens(&host).isDark();
    // Builds the panel of one of the two other seats; the player's own seat 0 gets the smaller
    // chip further down.
    const auto seatView = [&](int seat, bool active) {
        DdzSeatInputs s;
        // Wide hosts get the larger panel: 1000 by 700 passes, as 1000 is more than 735, and gets
        // 52; 420 by 800 does not, as 420 is less than 840, and gets 40.
        s.size = host.width() > 1.05 * host.height() ? 52 : 40;
        s.seat = seatOf(seat);
        s.clock = clock;
        s.count = view.handCounts[std::size_t(seat)];
        // The warning starts at two cards left.
        s.warn = s.count <= 2;
        s.active = active;
        s.trusted = seat == 1;
        s.hat = view.landlord == seat ? DdzHat::landlord : DdzHat::farmer;
        // Only the seat whose turn it is has a countdown; the pill between the action buttons uses
        // the same 12400 of 20000 ms.
        if (active) s.countdown = countdownAt(fixture.clock, 12400, 20000);
        s.score = QStringLiteral("+12");
        return new DdzSeatView(s);
    };
    inputs.rightSeat = seatView(1, true);
    inputs.leftSeat = seatView(2, false);
    inputs.centerInfo = new DdzCenterInfo({view.bottom, true, ddzText(&host, QStringLiteral("base_n"), {{QStringLiteral("n"), view.base}}),
                                           QStringLiteral("×6"), [] {}, 34});
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    // The table's own buttons, as the online view gives them, on the felt in either theme.
    row->addWidget(new DdzActionButton(ddzText(&host, QStringLiteral("pass")), [] {}, cards::kCardsActionFill, cards::kCardsActionInk, actions));
    row->addWidget(new DdzActionButton(ddzText(&host, QStringLiteral("hint")), [] {}, cards::kCardsTeal, kDdzWhite, actions));
    row->addWidget(new DdzSecondsPill(countdownAt(fixture.clock, 12400, 20000), clock, actions));
    row->addWidget(new DdzActionButton(ddzText(&host, QStringLiteral("play")), [] {}, cards::kCardsAmber, cards::kCardsActionInk, actions));
    // The size hint depends on the buttons in the row, so this comes after the last one has been
    // added. The chip below is handled the same way.
    actions->resize(actions->sizeHint());
    inputs.actions = actions;
    DdzAvatarInputs own;
    own.avatar = seatOf(0).avatar;
    own.size = 40;
    own.hat = DdzHat::landlord;
    auto* chip = new QWidget;
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->addWidget(new DdzAvatar(own, chip));
    chipRow->addWidget(new DdzCountPill(int(view.hand.size()), false, chip));
    chip->resize(chip->sizeHint());
    inputs.seatChip = chip;
    // The trick functions are kept in inputs and get their area and parent from whoever calls
    // them. They hold host by reference, which works because the table layout is a child of host
    // and does not outlive it.
    inputs.leftTrick = [&host](const DdzTrickArea& area, QWidget* parent) {
        return played(area, {40, 41, 42, 43}, 50, ddzTypeName(&host, QStringLiteral("ZHA_DAN")), QPointF(-50, -10), parent);
    };
    inputs.rightTrick = [&host](const DdzTrickArea& area, QWidget* parent) -> QWidget* {
        return new DdzBubble(ddzText(&host, QStringLiteral("pass")), DdzBubbleTone::plain, std::nullopt, QPointF(1, -1), parent);
    };
    inputs.middleTrick = [&host](const DdzTrickArea& area, QWidget* parent) {
        // A taller area starts from wider cards: a height of 160 gives 62, one of 150 still gives
        // 58.
        return played(area, {16, 20, 24, 28, 32}, area.size.height() > 150 ? 62 : 58, ddzTypeName(&host, QStringLiteral("DAN_SHUN_ZI")),
                      QPointF(0, 70), parent);
    };
    // The lambda below needs a copy of its own, since view is gone once this function returns.
    const std::vector<int> hand = view.hand;
    inputs.hand = [hand, &host](const DdzHandLayout& layout, QWidget* parent) -> QWidget* {
        DdzHandInputs h;
        h.cards = hand;
        // Picks the fourth and fifth card, so the fixture's hand needs at least five. The 2 in the
        // label is written out and has to match the number of cards selected here.
        h.selected = {hand[3], hand[4]};
        h.layout = layout;
        h.dealSerial = 1;
        h.onTap = [](int) {};
        h.onSwipe = [](const std::vector<int>&) {};
        h.label = ddzText(&host, QStringLiteral("hand_label"), {{QStringLiteral("n"), int(hand.size())}, {QStringLiteral("s"), 2}});
        return new DdzHandView(std::move(h), parent);
    };
    inputs.effects = fx;
    inputs.tracker = new DdzTracker(view.unseenByRank(), ddzText(&host, QStringLiteral("tracker")));
    fill(host, new DdzTableLayout(inputs));
    if (bomb) fx->fire(DdzFx::bomb, ddzTypeName(&host, QStringLiteral("ZHA_DAN")));
}

// Shows a single effect on an otherwise empty felt. The layer is attached to the controller before
// the effect is fired, so that it is there to receive it. It is in no layout and takes its size
// from the host.
void fxScreen(QWidget& host, DdzFx kind, const QString& label)
{
    auto* felt = fill(host, new DdzFelt(gameTokens(&host).isDark()));
    auto* fx = new DdzFxController(felt);
    auto* layer = new DdzFxLayer(fx, felt);
    layer->resize(host.size());
    layer->show();
    fx->fire(kind, label);
}

// Opens the result sheet over a fixture position and returns without waiting for the sheet to
// finish. The live view is a child of host, so it lasts as long as the host does. A mySeat of -1
// stands for a spectator.
void resultScreen(QWidget& host, const char* position, int mySeat)
{
    auto* live = new DdzLiveView(ddzPosition(position), &host);
    fireAndForget(showDdzResult(&host, mySeat, [] {}, [] {}, seatOf, live), "the doudizhu result sample");
}

// Opens the rules and then turns to the wanted page, counted from 0. The turning is scheduled 20
// ms later on the fixture's clock, which leaves the sheet time to be created; the screens are
// registered with 800 ms, well beyond that.
void rulesScreen(QWidget& host, GameScreenFixture& fixture, int page)
{
    fireAndForget(showDdzRules(&host), "the doudizhu rules sample");
    // The scheduled call may come after the host has been deleted; the QPointer is null by then
    // and the call does nothing.
    QPointer<QWidget> shown(&host);
    fixture.clock.schedule(milliseconds(20), [shown, page] {
        if (!shown) return;
        if (auto* sheet = shown->findChild<RulesSheetFrame*>()) sheet->turnTo(page);
    });
}

} // namespace

// Registers each screen under its name with a size, a function that fills the host, and a time
// where one is given. The functions only run later, so those that need a value from here capture
// it by copy.
void addCardScreens()
{
    GameScreens::add(QStringLiteral("cards-faces"), {{1440, 2620}, [](QWidget& host, GameScreenFixture&) { fill(host, new FaceSheet); }, {}});
    GameScreens::add(QStringLiteral("cards-hand-17"),
                     {{900, 240}, [](QWidget& host, GameScreenFixture&) { handScreen(host, 17, 860, {37, 36, 33}, 0); }, {}});
    GameScreens::add(QStringLiteral("cards-hand-20-two-rows"),
                     {{420, 280}, [](QWidget& host, GameScreenFixture&) { handScreen(host, 20, 408, {49, 48, 21, 17}, 0); }, {}});
    // The same 17 cards and width as cards-hand-17, but with nothing selected, a deal serial of 1
    // instead of 0, and a time of 400 ms that catches the deal on its way.
    GameScreens::add(QStringLiteral("cards-hand-deal-mid"),
                     {{900, 240}, [](QWidget& host, GameScreenFixture&) { handScreen(host, 17, 860, {}, 1); }, milliseconds(400)});
    GameScreens::add(QStringLiteral("cards-table-pieces"), {{620, 600}, piecesScreen, milliseconds(110)});
    // The wide and the narrow table differ only in the host's size; the arrangement follows from
    // that.
    GameScreens::add(QStringLiteral("ddz-table-wide"),
                     {{1000, 700}, [](QWidget& host, GameScreenFixture& f) { tableScreen(host, f, false); }, milliseconds(1200)});
    GameScreens::add(QStringLiteral("ddz-table-narrow"),
                     {{420, 800}, [](QWidget& host, GameScreenFixture& f) { tableScreen(host, f, false); }, milliseconds(1200)});
    // Makes the entry for one effect. key is kept as a bare pointer, so it has to be a string
    // literal or something else that lives as long as the entry. The spring effect takes its label
    // from a text of its own and does not read key.
    const auto fx = [](DdzFx kind, const char* key, int at) {
        return GameScreen{{640, 480}, [kind, key](QWidget& host, GameScreenFixture&) {
                              const QString label = kind == DdzFx::spring ? ddzText(&host, QStringLiteral("fx_spring"))
                                                                          : ddzTypeName(&host, QString::fromLatin1(key));
                              fxScreen(host, kind, label);
                          }, milliseconds(at)};
    };
    GameScreens::add(QStringLiteral("ddz-fx-bomb"), fx(DdzFx::bomb, "ZHA_DAN", 300));
    GameScreens::add(QStringLiteral("ddz-fx-rocket"), fx(DdzFx::rocket, "WANG_ZHA", 800));
    GameScreens::add(QStringLiteral("ddz-fx-plane"), fx(DdzFx::plane, "SAN_SHUN_ZI", 600));
    GameScreens::add(QStringLiteral("ddz-fx-spring"), fx(DdzFx::spring, "", 700));
    GameScreens::add(QStringLiteral("ddz-result-landlord"),
                     {{480, 800}, [](QWidget& host, GameScreenFixture&) { resultScreen(host, "result_landlord", 0); }, {}});
    GameScreens::add(QStringLiteral("ddz-result-farmers-spring"),
                     {{480, 800}, [](QWidget& host, GameScreenFixture&) { resultScreen(host, "result_farmers_spring", 0); }, {}});
    // Seat -1 makes the viewer a spectator, who sits on neither side.
    GameScreens::add(QStringLiteral("ddz-result-spectator"),
                     {{480, 800}, [](QWidget& host, GameScreenFixture&) { resultScreen(host, "result_spectator", -1); }, {}});
    GameScreens::add(QStringLiteral("ddz-result-rematch-wait"),
                     {{480, 800}, [](QWidget& host, GameScreenFixture&) { resultScreen(host, "result_rematch_wait", 0); }, {}});
    GameScreens::add(QStringLiteral("ddz-multiplier"), {{480, 640}, [](QWidget& host, GameScreenFixture&) {
                                                             // Uses the position of ddz-result-landlord, seen
                                                             // from the same seat 0, so the two sheets can be
                                                             // compared.
                                                             fireAndForget(showDdzMultiplier(&host, 0, ddzPosition("result_landlord")),
                                                                           "the doudizhu multiplier sample");
                                                         }, {}});
    // The names count from 1 and the pages from 0: ddz-rules-1 shows page 0 and ddz-rules-10 shows
    // page 9.
    for (int page = 0; page < 10; ++page)
        GameScreens::add(QStringLiteral("ddz-rules-%1").arg(page + 1),
                         {{420, 800}, [page](QWidget& host, GameScreenFixture& f) { rulesScreen(host, f, page); }, milliseconds(800)});
}

} // namespace kavo::tools
