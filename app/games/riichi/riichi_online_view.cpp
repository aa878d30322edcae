// The online riichi screen built from the state on every change: the top bar, the table and its action
// area, or the unavailable page.
#include "games/riichi/riichi_online_view.h"

#include "games/cards/cards_painters.h"
#include "games/cards/cards_view_content.h"
#include "games/riichi/riichi_center_panel.h"
#include "games/riichi/riichi_entrance.h"
#include "games/riichi/riichi_result_sheet.h"
#include "games/riichi/riichi_seat_chip.h"
#include "games/riichi/riichi_strings.h"
#include "games/riichi/riichi_table.h"
#include "games/riichi/riichi_table_layout.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/riichi/riichi_tiles.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <nlohmann/json.hpp>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QPainter>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kavo::riichi {
namespace {

// The wide screen's sizes: the view's shortest side is at least 600.
bool riichiWide(const QWidget& view) { return std::min(view.width(), view.height()) >= 600; }

// A filled pill of the action area, at least 84 × 44 on a wide screen and 58 × 44 otherwise, 13 points of
// inner margin and 3 outside; named by its label; disabled without an action.
class RiichiActionButton final : public VeradPaintedButton {
public:
    static constexpr int kOuter = 3;

    RiichiActionButton(const QString& label, std::function<void()> onPressed, QRgb fill, QRgb ink, bool wide, int weight = 900)
        : fill_(fill), ink_(ink), minWidth_(wide ? 84 : 58)
    {
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setEnabled(bool(onPressed));
        if (onPressed) QObject::connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
        setFont(veradPlainFont(15.5, weight));
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const int advance = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
        return QSize(std::max(minWidth_, advance + 2 * 13) + 2 * kOuter, 44);
    }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The pill itself, not its outer margin, takes the taps.
    [[nodiscard]] bool hitButton(const QPoint& at) const override { return rect().adjusted(kOuter, 0, -kOuter, 0).contains(at); }

    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(kOuter, 0, -kOuter, 0);
        // The kit's stadium, without its drop: the pills lie flat on the felt.
        const QPainterPath shape = cards::ddzPaintStadium(painter, box, fill_, ink_, isEnabled(), 0, 0);
        painter.setFont(font());
        painter.drawText(box, Qt::AlignCenter, text());
        paintFocusRing(painter, shape);
    }

private:
    QRgb fill_;
    QRgb ink_;
    int minWidth_;
};

// A call option's card: light, rounded, pressed as a whole and reached by Tab.
class RiichiOptionCard final : public VeradPaintedButton {
public:
    explicit RiichiOptionCard(std::function<void()> onPressed)
    {
        setFocusPolicy(Qt::StrongFocus);
        setEnabled(bool(onPressed));
        if (onPressed) QObject::connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    }
    [[nodiscard]] QSize sizeHint() const override { return layout() ? layout()->sizeHint() + QSize(6, 0) : QSize(60, 44); }

protected:
    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF box = QRectF(rect()).adjusted(3, 0, -3, 0);
        shape.addRoundedRect(box, 12, 12);
        painter.fillPath(shape, QColor::fromRgba(isEnabled() ? 0xF0FFFFFF : 0x90FFFFFF));
        paintFocusRing(painter, shape);
    }
};

constexpr QRgb kRiichiActPlain = 0xF2FFFFFF;
constexpr QRgb kRiichiActInk = 0xFF1F2433;
constexpr QRgb kRiichiActAmber = 0xFFFFB020;
constexpr QRgb kRiichiActTeal = 0xFF14B8A6;
constexpr QRgb kRiichiActBlue = 0xFF3B82F6;
constexpr QRgb kRiichiActViolet = 0xFF8B5CF6;
constexpr QRgb kRiichiActRed = 0xFFE5383B;

constexpr QRgb kRiichiFeltInk = 0xFFFFF6EE;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A rounded box on the felt with an optional outline, behind its layout.
class RiichiPill final : public QWidget {
public:
    RiichiPill(QRgb fill, double radius, QColor outline) : fill_(fill), radius_(radius), outline_(outline) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(fill_));
        if (outline_.alpha() > 0) painter.setPen(QPen(outline_, 1));
        else painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    QRgb fill_;
    double radius_;
    QColor outline_;
};

// A text on the felt in its own colour, size and weight.
QLabel* feltText(const QString& text, double size, QFont::Weight weight, QRgb colour)
{
    auto* label = new QLabel(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

// A line of text on the felt, light on the dark cloth in both themes.
QLabel* feltLine(const QString& text, const QString& key)
{
    auto* label = new QLabel(text);
    label->setObjectName(key);
    label->setAccessibleName(text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(kRiichiFeltInk));
    label->setPalette(palette);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

} // namespace

RiichiOnlineView::RiichiOnlineView(const GameOnlineContract& contract, RiichiOnlineServices services, QWidget* parent)
    : GameOnlineView(parent), services_(services), tiles_(std::make_unique<RiichiTilePainter>()),
      entrances_(std::make_unique<RiichiEntrances>())
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QPointer<RiichiOnlineView> self(this);
    RiichiOnlineHooks hooks{services_.feedback, services_.clock,
                            [self] {
                                if (self) self->showResult();
                            },
                            [self] {
                                if (self && self->state_) self->state_->live()->close();
                            },
                            services_.store};
    state_ = new RiichiOnlineViewState(contract, std::move(hooks), this);
    connect(state_, &RiichiOnlineViewState::changed, this, &RiichiOnlineView::rebuild);
    rebuild();
}

RiichiOnlineView::~RiichiOnlineView()
{
    // The table's chips listen to the state's ticker: every build goes first, retired ones included.
    for (const QPointer<QWidget>& old : retired_) delete old.data();
    delete content_;
    content_ = nullptr;
    delete state_;
    state_ = nullptr;
}

void RiichiOnlineView::showResult()
{
    QCoro::Task<void> running = runResult();
    static_cast<void>(running);
}

QCoro::Task<void> RiichiOnlineView::runResult()
{
    const LifeGuard::Watch watch = life_.watch();
    const QPointer<RiichiOnlineViewState> state(state_);
    const auto act = [state](const char* type) {
        return [state, type] {
            if (state) state->simple(QString::fromLatin1(type));
        };
    };
    auto showing = showRiichiResult(this, state_->live(), state_->spectator() ? -1 : state_->contract().mySeat, state_->contract().onLeave,
                                    act("next"), act("rematch"), [state](int seat) { return state ? state->seatInfo(seat) : GameSeatInfo{}; },
                                    state_->ticker());
    co_await std::move(showing);
    if (!watch.alive() || !state_) co_return;
    state_->resultClosed();
}

void RiichiOnlineView::setContract(const GameOnlineContract& contract) { state_->setContract(contract); }

QWidget* RiichiOnlineView::keyed(const QString& key) const
{
    const auto found = keyed_.find(key);
    return found == keyed_.end() ? nullptr : found->second.data();
}

QString RiichiOnlineView::status() const { return status_; }

QString RiichiOnlineView::roundName() const
{
    const RiichiView& v = state_->view();
    return riichiText(this, QStringLiteral("round_name"),
                      {{QStringLiteral("wind"), riichiText(this, QStringLiteral("wind_name_") + QString::number(v.round.wind))},
                       {QStringLiteral("n"), int(v.round.number)}});
}

QString RiichiOnlineView::subtitle() const
{
    const RiichiView& v = state_->view();
    QStringList parts;
    parts << riichiText(this, v.rules == "riichi_half"   ? QStringLiteral("len_half")
                              : v.rules == "riichi_east" ? QStringLiteral("len_east")
                                                         : QStringLiteral("len_single"));
    if (v.v2 && !v.finished()) parts << roundName();
    if (v.match > 1) parts << riichiText(this, QStringLiteral("match_n"), {{QStringLiteral("n"), int(v.match)}});
    if (state_->spectator()) parts << riichiText(this, QStringLiteral("spectating"));
    return parts.join(QStringLiteral(" · "));
}

void RiichiOnlineView::openRules()
{
    const GameRulesSheet* sheet = services_.rules ? services_.rules->find(QStringLiteral("mahjong_riichi")) : nullptr;
    if (!sheet) return;
    GameRulesRequest request;
    request.game.gameId = QStringLiteral("mahjong_riichi");
    request.game.piece = QStringLiteral("mahjong_riichi");
    QCoro::Task<void> opening = (*sheet)(this, request);
    static_cast<void>(opening);
}

void RiichiOnlineView::openSettings()
{
    QCoro::Task<void> opening = showRiichiSettings(this, *services_.feedback, state_->prefs());
    static_cast<void>(opening);
}

QWidget* RiichiOnlineView::hintPanel(const std::vector<std::string>& held, const std::optional<std::string>& drawn)
{
    const RiichiView& v = state_->view();
    if (!state_->prefs().hints() || !v.discarding() || state_->pendingDiscard()) return nullptr;
    const std::optional<int> index = state_->pressed() ? state_->pressed() : state_->selected();
    if (!index || *index < 0) return nullptr;
    std::string lookup;
    std::string code;
    if (std::size_t(*index) < held.size()) {
        code = held[std::size_t(*index)];
        lookup = code;
    } else if (std::size_t(*index) == held.size() && drawn) {
        code = *drawn;
        lookup = code + "_";
    } else {
        return nullptr;
    }
    const std::optional<RiichiHint> hint = v.hintFor(lookup);
    if (!hint && (!v.tenpaiHints || v.tenpaiHints->empty())) return nullptr;
    const bool furiten = hint && hint->furiten;
    auto* box = new RiichiPill(0xF20E2421, 16, furiten ? QColor::fromRgba(0xFFFF6B6B) : QColor::fromRgba(0x8CFFC94D));
    box->setObjectName(QStringLiteral("riichi-hint"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    QStringList spoken;
    if (!hint) {
        QLabel* none = feltText(riichiText(this, QStringLiteral("no_hint")), 13, QFont::Bold, 0xD9E1EEEA);
        row->addWidget(none);
        spoken << none->text();
    } else {
        const bool wide = riichiWide(*this);
        QLabel* after = feltText(riichiText(this, QStringLiteral("hint_after"), {{QStringLiteral("tile"), riichiTileShort(this, qs(code))}}), 13,
                                 QFont::ExtraBold, 0xFFF3F7F5);
        row->addWidget(after);
        spoken << after->text();
        for (const RiichiWait& wait : hint->waits) {
            RiichiTileLook look;
            look.tile = qs(wait.tile);
            look.width = wide ? 26 : 20;
            row->addWidget(new RiichiTile(look, box, tiles_.get()));
            row->addSpacing(2);
            QLabel* left = feltText(riichiText(this, QStringLiteral("left_n"), {{QStringLiteral("n"), int(wait.left)}}), 12, QFont::ExtraBold,
                                    wait.left > 0 ? 0xFFFFC94D : 0xFFFF8A8A);
            row->addWidget(left);
            spoken << riichiTileName(this, qs(wait.tile)) + QStringLiteral(" ") + left->text();
        }
        QLabel* total = feltText(riichiText(this, QStringLiteral("total_left"), {{QStringLiteral("n"), int(hint->total())}}), 12, QFont::Bold, 0xD9E1EEEA);
        row->addWidget(total);
        spoken << total->text();
        if (hint->furiten) row->addWidget(furitenTag());
        if (hint->riichi) {
            auto* badge = new RiichiPill(0xFFFFB020, 8, QColor(0, 0, 0, 0));
            auto* inside = new QHBoxLayout(badge);
            inside->setContentsMargins(6, 2, 6, 2);
            inside->addWidget(feltText(riichiText(this, QStringLiteral("riichi")), 11.5, QFont::Black, 0xFF1F2433));
            row->addWidget(badge);
        }
    }
    box->setAccessibleName(spoken.join(QStringLiteral(", ")));
    box->setMaximumWidth(520);
    box->adjustSize();
    return box;
}

QWidget* RiichiOnlineView::callPrompt()
{
    const RiichiView& v = state_->view();
    const std::optional<std::string> called = v.calledTile();
    if (state_->spectator() || !v.has("pass") || state_->answered() || !v.turn || v.trusted[std::size_t(state_->me())] || !called) return nullptr;
    auto* box = new RiichiPill(0xF20E2421, 16, QColor::fromRgba(0x8CFFC94D));
    box->setObjectName(QStringLiteral("riichi-call-prompt"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    QLabel* text = feltText(riichiText(this, v.phase == "gang" ? QStringLiteral("chankan_prompt") : QStringLiteral("call_prompt"),
                                       {{QStringLiteral("name"), state_->seatInfo(int(*v.turn)).label},
                                        {QStringLiteral("tile"), riichiTileShort(this, qs(*called))}}),
                            13, QFont::ExtraBold, 0xFFF3F7F5);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    RiichiTileLook look;
    look.tile = qs(*called);
    look.width = std::min(width(), height()) >= 600 ? 26 : 20;
    look.glow = QColor::fromRgba(kRiichiGold);
    row->addWidget(new RiichiTile(look, box, tiles_.get()));
    box->setAccessibleName(text->text());
    box->adjustSize();
    return box;
}

QWidget* RiichiOnlineView::banner()
{
    const RiichiView& v = state_->view();
    if (state_->spectator() || !v.trusted[std::size_t(state_->me())] || v.finished()) return nullptr;
    auto* box = new RiichiPill(0xE64F46E5, 22, QColor(0, 0, 0, 0));
    box->setObjectName(QStringLiteral("riichi-banner"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 6, 6, 6);
    row->setSpacing(8);
    auto* robot = new GameGlyph(VeradGlyph::device, 20, [](const VeradTokens&) { return QRgb(0xFFFFFFFF); }, box);
    robot->setFacePoint(kVeradRobotPoint);
    row->addWidget(robot);
    QLabel* text = feltText(riichiText(this, QStringLiteral("trusted_banner")), 13.5, QFont::Bold, 0xFFFFFFFF);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto* takeOver = new RiichiActionButton(riichiText(this, QStringLiteral("untrust")),
                                            state_->busy() ? std::function<void()>() : std::function<void()>([this] { state_->simple(QStringLiteral("untrust")); }),
                                            0xFFFFFFFF, 0xFF4F46E5, riichiWide(*this), 800);
    takeOver->setObjectName(QStringLiteral("riichi-untrust"));
    keyed_[takeOver->objectName()] = takeOver;
    row->addWidget(takeOver);
    box->setAccessibleName(text->text());
    box->adjustSize();
    return box;
}

void RiichiOnlineView::rebuild()
{
    if (!state_) return;
    // A rebuild would hide the hand that holds a press, and its release would reach no widget: the
    // table stands until the press ends (a tap, a long press, a release or a slide off all rebuild).
    if (state_->pressed() && (QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
    const QWidget* focused = focusWidget();
    const QString focusedKey = focused && focused != this ? focused->objectName() : QString();
    keyed_.clear();
    cards::retireContent(*this, content_);
    if (content_) {
        std::erase_if(retired_, [](const QPointer<QWidget>& old) { return old.isNull(); });
        retired_.emplace_back(content_);
    }
    table_ = nullptr;
    content_ = build();
    layout()->addWidget(content_);
    if (const auto again = keyed_.find(focusedKey); again != keyed_.end() && again->second && again->second->isEnabled())
        again->second->setFocus();
}

QWidget* RiichiOnlineView::unavailablePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    column->addWidget(new GameGlyph(VeradGlyph::hourglass, 42, gameInkMuted, page), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto* message = gameSheetText(gameText(this, QStringLiteral("game_unavailable")), 15, 400, gameInkSecondary, Qt::AlignCenter, page);
    column->addWidget(message);
    column->addSpacing(14);
    auto* back = button(gameText(this, QStringLiteral("back")), QStringLiteral("riichi-back"), [this] {
        if (state_->contract().onLeave) state_->contract().onLeave();
    }, kRiichiActAmber);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QWidget* RiichiOnlineView::build()
{
    const RiichiView& v = state_->view();
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (state_->unreadable() || v.unavailable) {
        column->addWidget(new GameTopBar(riichiText(this, QStringLiteral("title"))));
        column->addWidget(unavailablePage(), 1);
        return page;
    }
    const QPointer<RiichiOnlineView> self(this);
    const bool rules = services_.rules && services_.rules->find(QStringLiteral("mahjong_riichi"));
    auto* top = new GameTopBar(state_->contract().title.isEmpty() ? riichiText(this, QStringLiteral("title")) : state_->contract().title, subtitle(),
                               rules ? std::function<void()>([self] {
                                   if (self) self->openRules();
                               })
                                     : std::function<void()>(),
                               [self] {
                                   if (self) self->openSettings();
                               });
    const bool seatedViewer = !state_->spectator();
    if (v.v2 && v.playing() && seatedViewer && !v.trusted[std::size_t(state_->me())]) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(top, 1);
        auto* trust = gameAutoPlayButton( riichiText(this, QStringLiteral("trust")), gameInkSecondary,
                                         state_->busy() ? std::function<void()>() : std::function<void()>([self] {
                                             if (self) self->state_->simple(QStringLiteral("trust"));
                                         }));
        trust->setObjectName(QStringLiteral("riichi-trust"));
        trust->setEnabled(!state_->busy());
        keyed_[trust->objectName()] = trust;
        row->addWidget(trust);
        row->addSpacing(8);
        column->addLayout(row);
    } else {
        column->addWidget(top);
    }
    if (seatedViewer) {
        // One tip for the view's life, moved into each build: a new one would open again on every change.
        if (!tip_) tip_ = new GameCoachTip(QStringLiteral("riichi"), riichiText(this, QStringLiteral("tip")), services_.store, page);
        column->addWidget(tip_);
        tip_->show(); // moving it hid it; a dismissed tip keeps no height of its own
    }

    RiichiTableParts parts;
    parts.kit = {tiles_.get(), entrances_.get()};
    parts.keyPrefix = QString::number(v.match) + u'.' + QString::number(v.round.index);
    const bool wide = riichiWide(*this);
    const RiichiTableGeometry g = tableGeometry();
    for (int p = 0; p < 4; ++p) {
        const int seat = state_->seatAt(p);
        const auto s = std::size_t(seat);
        parts.rivers[std::size_t(p)] = v.riverDetail[s];
        parts.melds[std::size_t(p)] = v.meldDetail[s];
        parts.handCounts[std::size_t(p)] = int(v.handCounts[s]);
        RiichiChipConfig chip;
        chip.seatInfo = state_->seatInfo(seat);
        if (p == 0 && !state_->spectator()) chip.seatInfo.label = gameText(this, QStringLiteral("you"));
        chip.wind = int(v.winds[s]);
        chip.score = int(v.scores[s]);
        chip.dealer = std::int64_t(seat) == v.dealer;
        chip.riichi = v.riichi[s];
        chip.onTurn = v.turn == std::int64_t(seat) && v.playing();
        chip.autoPlay = v.bots[s] || v.trusted[s];
        chip.hasLeft = v.left[s];
        if (p != 0) chip.handCount = int(v.handCounts[s]);
        chip.countdown = state_->countdownFor(seat);
        chip.mirrored = p == 1 || (g.landscape && p == 2);
        chip.size = wide ? 44 : (p == 0 ? 34 : 30);
        chip.maxWidth = g.chips[std::size_t(p)].rect.width();
        parts.chips[std::size_t(p)] = new RiichiSeatChip(chip, state_->ticker());
    }
    parts.ownMelds = parts.melds[0];
    if (const std::optional<std::string> called = v.calledTile(); called && v.turn) parts.callFrom = state_->posOf(int(*v.turn));
    const std::optional<RiichiCountdown> centreCountdown = v.turn ? state_->countdownFor(int(*v.turn)) : std::nullopt;
    const QString handName = roundName();
    RiichiTicker& ticker = state_->ticker();
    RiichiTilePainter* tiles = tiles_.get();
    std::array<RiichiCenterSeat, 4> seats;
    for (int p = 0; p < 4; ++p) {
        const auto s = std::size_t(state_->seatAt(p));
        seats[std::size_t(p)] = {int(v.winds[s]), int(v.scores[s]), std::int64_t(s) == v.dealer, v.riichi[s],
                                 v.turn == std::int64_t(s) && v.playing()};
    }
    QStringList dora;
    for (const std::string& indicator : v.dora) dora << qs(indicator);
    const int honba = int(v.round.honba), sticks = int(v.round.riichiSticks), wall = int(v.remaining);
    parts.buildCenter = [&ticker, tiles, handName, seats, dora, honba, sticks, wall, centreCountdown](double side, double gap) -> QWidget* {
        RiichiCenterConfig config;
        config.size = side;
        config.gap = gap;
        config.handName = handName;
        config.honba = honba;
        config.sticks = sticks;
        config.wallLeft = wall;
        config.doraIndicators = dora;
        config.seats = std::vector<RiichiCenterSeat>(seats.begin(), seats.end());
        config.countdown = centreCountdown;
        return new RiichiCenterPanel(config, ticker, nullptr, tiles);
    };
    const bool spectator = state_->spectator();
    // The shown hand: a pending discard is taken out (a drawn tile merged in) and previewed in the own river.
    std::vector<std::string> held = spectator ? std::vector<std::string>() : v.handWithoutDrawn();
    std::optional<std::string> drawn = spectator ? std::nullopt : v.drawn;
    const std::optional<int> pending = state_->pendingIndex();
    if (!spectator && state_->pendingDiscard() && pending && *pending >= 0 && std::size_t(*pending) < v.hand.size()) {
        const std::string t = v.hand[std::size_t(*pending)];
        if (!drawn || std::size_t(*pending) != v.hand.size() - 1) {
            held.erase(held.begin() + std::min<std::ptrdiff_t>(*pending, std::ptrdiff_t(held.size()) - 1));
            if (drawn) {
                held.push_back(*drawn);
                held = riichiSorted(held);
            }
        }
        drawn.reset();
        const bool riichi = jsonString((*state_->pendingDiscard())["type"]).value_or(QString()) == QStringLiteral("riichi");
        const bool sidewaysYet = std::ranges::any_of(parts.rivers[0], [](const RiichiRiverTile& tile) { return tile.sideways; });
        parts.rivers[0].push_back(RiichiRiverTile{t, false, riichi, false, riichi && !sidewaysYet});
    }
    // Playable and hinted tiles during the own turn to discard.
    std::optional<std::set<int>> playable;
    std::set<int> hinted;
    const int combined = int(held.size()) + (drawn ? 1 : 0);
    const auto choiceCode = [&](int i) { return i == int(held.size()) && drawn ? *drawn + "_" : held[std::size_t(i)]; };
    if (!spectator && v.discarding() && !state_->pendingDiscard()) {
        playable.emplace();
        const char* type = state_->riichiArmed() ? "riichi" : "discard";
        for (int i = 0; i < combined; ++i) {
            const std::string code = choiceCode(i);
            for (const RiichiChoice& choice : v.of(type))
                if (choice.tile() == code) playable->insert(i);
            if (state_->prefs().hints())
                if (const std::optional<RiichiHint> hint = v.hintFor(code); hint && (!state_->riichiArmed() || hint->riichi)) hinted.insert(i);
        }
    }
    // Between hands the winners' and shown hands face up; never the viewer's own place.
    if (v.betweenHands() && v.result) {
        for (int p = 0; p < 4; ++p) parts.revealed[std::size_t(p)].reset();
        for (const RiichiWin& win : v.result->wins) {
            std::vector<std::string> shown = win.hand;
            shown.push_back(win.winTile);
            parts.revealed[std::size_t(state_->posOf(int(win.seat)))] = shown;
        }
        for (int seat = 0; seat < 4; ++seat)
            if (v.result->hands[std::size_t(seat)]) parts.revealed[std::size_t(state_->posOf(seat))] = *v.result->hands[std::size_t(seat)];
        if (!spectator) parts.revealed[0].reset();
    } else {
        for (int p = 0; p < 4; ++p) parts.revealed[std::size_t(p)].reset();
    }
    std::set<std::string> doraTiles;
    for (const std::string& indicator : v.dora) doraTiles.insert(riichiKey5(riichiDoraOf(indicator)));
    const std::optional<int> selected = state_->pressed() ? state_->pressed() : state_->selected();
    const int deal = state_->deal();
    Clock* clock = services_.clock;
    const bool playing = v.playing();
    const QString handLabel = riichiText(this, QStringLiteral("hand_count"), {{QStringLiteral("n"), combined}});
    if (spectator) {
        const int hidden = int(v.handCounts[0]);
        const std::optional<std::vector<std::string>> shown = parts.revealed[0];
        const QString prefix = parts.keyPrefix;
        parts.buildHand = [hidden, shown, prefix, tiles, this](double w) -> QWidget* {
            auto* hand = new RiichiOpponentHand(hidden, {}, 0.82 * w, shown, prefix, nullptr, {tiles, entrances_.get()});
            hand->setObjectName(QStringLiteral("riichi-spectator-hand"));
            return hand;
        };
    } else {
        parts.buildHand = [this, clock, tiles, held, drawn, doraTiles, selected, deal, playable, hinted, playing, handLabel](double w) -> QWidget* {
            RiichiHandConfig config;
            for (const std::string& tile : held) config.heldTiles << qs(tile);
            if (drawn) config.drawnTile = qs(*drawn);
            config.tileWidth = w;
            config.deal = deal;
            config.doraTiles = doraTiles;
            config.selectedIndex = selected;
            config.playable = playable;
            config.hinted = hinted;
            config.handLabel = handLabel;
            const QPointer<RiichiOnlineView> self(this);
            if (playing) {
                config.onTapTile = [self](int index) {
                    if (self) self->tapTile(index);
                };
                config.onPressTile = [self](int index) {
                    if (self) self->state_->pressTile(index);
                };
                config.onLongPressTile = [self](int index) {
                    if (self) self->state_->longPressTile(index);
                };
            }
            config.onRelease = [self] {
                if (self) self->state_->release();
            };
            return new RiichiHandView(*clock, std::move(config), nullptr, tiles);
        };
    }
    actionRoom_ = g.actions.rect.width() - 8;
    parts.actions = actions(actionRoom_);
    parts.prompt = hintPanel(held, drawn);
    if (!parts.prompt) parts.prompt = callPrompt();
    if (const std::optional<QString>& toast = state_->toast()) {
        auto* box = new RiichiPill(0xE6151A22, 16, QColor(0, 0, 0, 0));
        box->setObjectName(QStringLiteral("riichi-toast"));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(16, 10, 16, 10);
        QLabel* text = feltText(*toast, 14, QFont::Bold, 0xFFFFFFFF);
        text->setAlignment(Qt::AlignCenter);
        line->addWidget(text);
        box->setAccessibleName(*toast);
        box->adjustSize();
        parts.toast = box;
    }
    parts.banner = banner();
    parts.fx = new RiichiFxLayer(state_->fx());
    table_ = new RiichiTableLayout(std::move(parts), gameTokens(this).isDark(), page);
    column->addWidget(table_, 1);
    return page;
}

QWidget* RiichiOnlineView::button(const QString& label, const QString& key, std::function<void()> onPressed, QRgb fill)
{
    const bool light = fill == kRiichiActPlain || fill == kRiichiActAmber;
    auto* made = new RiichiActionButton(label, state_->busy() ? std::function<void()>() : std::move(onPressed), fill,
                                        light ? kRiichiActInk : 0xFFFFFFFF, riichiWide(*this));
    made->setObjectName(key);
    keyed_[key] = made;
    return made;
}

QWidget* RiichiOnlineView::actions(double room)
{
    const RiichiView& v = state_->view();
    std::vector<QWidget*> items;
    status_.clear();
    const auto textOf = [this](const char* key) { return riichiText(this, QString::fromLatin1(key)); };
    const bool seated = !state_->spectator();
    const bool showResult = (v.betweenHands() || v.finished()) && (v.result || v.finalStandings);
    const auto resultButton = [&] {
        if (showResult) items.push_back(button(textOf("show_result"), QStringLiteral("riichi-show-result"), [this] { state_->reopenResult(); }, kRiichiActPlain));
    };
    const auto backButton = [&] {
        items.push_back(button(gameText(this, QStringLiteral("back")), QStringLiteral("riichi-back"), [this] {
            if (state_->contract().onLeave) state_->contract().onLeave();
        }, kRiichiActAmber));
    };
    bool clock = false;
    bool statusPlaced = false;
    if (!state_->contract().live) {
        status_ = gameText(this, QStringLiteral("reconnecting"));
    } else if (!seated) {
        status_ = textOf("spectating");
        items.push_back(feltLine(status_, QStringLiteral("riichi-spectating")));
        resultButton();
        if (v.finished()) backButton();
    } else if (v.betweenHands()) {
        clock = true;
        resultButton();
        if (v.has("next")) {
            items.push_back(button(textOf("next_round"), QStringLiteral("riichi-next"), [this] { state_->simple(QStringLiteral("next")); }, kRiichiActAmber));
        } else {
            status_ = textOf("next_wait");
        }
    } else if (v.finished()) {
        clock = true;
        resultButton();
        if (v.v2 && std::ranges::none_of(v.left, [](bool gone) { return gone; })) {
            const bool asked = v.rematch[std::size_t(state_->me())];
            const QString label = asked ? riichiText(this, QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), int(std::ranges::count(v.rematch, false))}})
                                        : gameText(this, QStringLiteral("rematch"));
            items.push_back(button(label, QStringLiteral("riichi-rematch"),
                                   asked ? std::function<void()>() : std::function<void()>([this] { state_->simple(QStringLiteral("rematch")); }), kRiichiActAmber));
        } else {
            backButton();
        }
    } else if (v.trusted[std::size_t(state_->me())]) {
        // The banner offers "Take over".
    } else if (v.has("pass") && !state_->answered()) {
        clock = true;
        if (const std::optional<std::string>& picker = state_->picker()) {
            // The open list: one option per choice of the kind, then Cancel (enabled while busy too).
            for (const RiichiChoice& choice : v.of(*picker)) items.push_back(option(choice));
            auto* cancel = new RiichiActionButton(textOf("cancel"), [this] { state_->closePicker(); }, kRiichiActPlain, kRiichiActInk, riichiWide(*this));
            cancel->setObjectName(QStringLiteral("riichi-chooser-cancel"));
            keyed_[cancel->objectName()] = cancel;
            items.push_back(cancel);
        } else {
            for (const auto& [type, fill] : {std::pair{"chi", kRiichiActTeal}, std::pair{"pon", kRiichiActBlue}, std::pair{"kan", kRiichiActViolet}}) {
                if (!v.has(type)) continue;
                items.push_back(button(textOf(type), QStringLiteral("riichi-") + QString::fromLatin1(type),
                                       [this, kind = std::string(type)] { state_->callButton(kind); }, fill));
            }
            if (v.has("ron")) {
                items.push_back(button(textOf("ron"), QStringLiteral("riichi-ron"), [this, ron = v.of("ron").front()] { state_->send(ron); }, kRiichiActRed));
            }
            const std::vector<RiichiChoice> passes = v.of("pass");
            items.push_back(button(textOf("pass"), QStringLiteral("riichi-pass"), [this, pass = passes.front()] { state_->send(pass); }, kRiichiActPlain));
        }
    } else if (v.has("discard") && !state_->pendingDiscard()) {
        if (state_->riichiArmed()) {
            // Riichi mode: pick the tile, or cancel (enabled while busy too).
            clock = true;
            status_ = textOf("riichi_pick");
            items.push_back(feltLine(status_, QStringLiteral("riichi-pick-prompt")));
            statusPlaced = true;
            auto* cancel = new RiichiActionButton(textOf("cancel"), [this] { state_->armRiichi(false); }, kRiichiActPlain, kRiichiActInk, riichiWide(*this));
            cancel->setObjectName(QStringLiteral("riichi-cancel"));
            keyed_[cancel->objectName()] = cancel;
            items.push_back(cancel);
        } else if (state_->picker() == std::optional<std::string>("kan")) {
            clock = true;
            for (const RiichiChoice& choice : v.of("kan")) items.push_back(option(choice));
            auto* cancel = new RiichiActionButton(textOf("cancel"), [this] { state_->closePicker(); }, kRiichiActPlain, kRiichiActInk, riichiWide(*this));
            cancel->setObjectName(QStringLiteral("riichi-chooser-cancel"));
            keyed_[cancel->objectName()] = cancel;
            items.push_back(cancel);
        } else if (v.forcedTsumogiri()) {
            status_ = textOf("riichi_auto");
        } else {
            clock = true;
            const bool declarations = !state_->skippedDeclarations() && (v.has("tsumo") || v.has("kan") || v.has("abort"));
            if (v.has("riichi")) {
                items.push_back(button(textOf("riichi"), QStringLiteral("riichi-riichi"), [this] { state_->armRiichi(true); }, kRiichiActAmber));
            }
            if (declarations && v.has("kan")) {
                items.push_back(button(textOf("kan"), QStringLiteral("riichi-kan"), [this] { state_->callButton("kan"); }, kRiichiActViolet));
            }
            if (declarations && v.has("abort")) {
                items.push_back(button(textOf("abort"), QStringLiteral("riichi-abort"), [this, abort = v.of("abort").front()] { state_->send(abort); }, kRiichiActPlain));
            }
            if (declarations && v.has("tsumo")) {
                items.push_back(button(textOf("tsumo"), QStringLiteral("riichi-tsumo"), [this, tsumo = v.of("tsumo").front()] { state_->send(tsumo); }, kRiichiActRed));
            }
            if (declarations) {
                auto* skip = new RiichiActionButton(textOf("pass"), [this] { state_->skipDeclarations(); }, kRiichiActPlain, kRiichiActInk, riichiWide(*this));
                skip->setObjectName(QStringLiteral("riichi-skip"));
                keyed_[skip->objectName()] = skip;
                items.push_back(skip);
            }
            if (!state_->prefs().tapOnce()) {
                const std::optional<int> selected = state_->selected();
                items.push_back(button(textOf("discard"), QStringLiteral("riichi-discard"),
                                       selected ? std::function<void()>([this, at = *selected] { state_->tapTile(at); }) : std::function<void()>(),
                                       kRiichiActTeal));
            }
            if (items.empty()) status_ = textOf("your_turn_tap");
        }
    } else {
        // Waiting: for the others' answers, for the seat on turn, or on the own waits.
        if (v.riichi[std::size_t(state_->me())]) status_ = textOf("riichi_auto");
        else if (state_->answered() || v.pending) status_ = textOf("wait_calls");
        else if (v.turn && *v.turn != state_->me() && v.playing())
            status_ = riichiText(this, QStringLiteral("wait_turn"), {{QStringLiteral("name"), state_->seatInfo(int(*v.turn)).label}});
        if (state_->prefs().hints() && v.waits && !v.waits->empty()) {
            items.push_back(waitsChip(*v.waits, v.furiten));
        }
    }
    if (const std::optional<RiichiCountdown> mine = state_->countdownFor(state_->me()); clock && mine && seated)
        items.insert(items.begin(), new RiichiSecondsPill(*mine, &state_->ticker()));
    const bool chipShown = !items.empty() && items.back()->objectName() == QStringLiteral("riichi-waits");
    if (!status_.isEmpty() && !chipShown && !statusPlaced && (seated || !state_->contract().live)) items.push_back(feltLine(status_, QStringLiteral("riichi-status")));
    return actionRows(items, room);
}

// The items in one row at its natural width; when that is wider than the room, in lines that each fit,
// aligned right, so that the row never reaches over the own seat chip.
QWidget* RiichiOnlineView::actionRows(const std::vector<QWidget*>& items, double room)
{
    auto* area = new QWidget;
    auto* lines = new QVBoxLayout(area);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    constexpr int kGap = 4;
    QHBoxLayout* line = nullptr;
    int used = 0;
    for (QWidget* item : items) {
        const int wide = item->sizeHint().width();
        if (!line || (used > 0 && used + kGap + wide > room)) {
            line = new QHBoxLayout;
            line->setSpacing(kGap);
            line->addStretch(1);
            lines->addLayout(line);
            used = 0;
        }
        line->addWidget(item);
        used += (used > 0 ? kGap : 0) + wide;
    }
    // Its natural size: the table places it in its slot, aligned right.
    area->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    area->adjustSize();
    return area;
}

// One call option: its tiles on a light card, the claimed tile (a red five as its five) in gold.
QWidget* RiichiOnlineView::option(const RiichiChoice& choice)
{
    const RiichiView& v = state_->view();
    const std::string meld = choice.meld().value_or("");
    QStringList tiles;
    for (const std::string& tile : riichiMeldTiles(meld)) tiles << qs(tile);
    std::set<int> glow;
    if (const std::optional<std::string> called = v.calledTile()) {
        int at = 0;
        for (int i = 0; i < tiles.size(); ++i)
            if (riichiKey5(tiles[i].toStdString()) == riichiKey5(*called)) {
                at = i;
                break;
            }
        glow.insert(at);
    }
    const double w = std::min(width(), height()) >= 600 ? 30 : 22;
    auto* card = new RiichiOptionCard(state_->busy() ? std::function<void()>() : std::function<void()>([this, choice] { state_->send(choice); }));
    card->setObjectName(QStringLiteral("riichi-option-") + qs(meld));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(6, 6, 6, 5);
    auto* shown = new RiichiTileRow(tiles, w, 1, {}, glow, card, tiles_.get());
    const QSizeF natural = RiichiTileRow::sizeOf(tiles, w, 1, {});
    shown->setFixedSize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(shown);
    QStringList names;
    for (const QString& tile : tiles) names << riichiTileName(this, tile);
    card->setAccessibleName(riichiText(this, QString::fromStdString(choice.type())) + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
    keyed_[card->objectName()] = card;
    return card;
}

QWidget* RiichiOnlineView::furitenTag()
{
    auto* tag = new RiichiPill(0xFFE5383B, 8, QColor(0, 0, 0, 0));
    tag->setObjectName(QStringLiteral("riichi-furiten"));
    tag->setToolTip(riichiText(this, QStringLiteral("furiten_tip")));
    auto* row = new QHBoxLayout(tag);
    row->setContentsMargins(6, 2, 6, 2);
    auto* label = feltText(riichiText(this, QStringLiteral("furiten")), 11.5, QFont::Black, 0xFFFFFFFF);
    row->addWidget(label);
    tag->setAccessibleName(label->text());
    return tag;
}

QWidget* RiichiOnlineView::waitsChip(const std::vector<RiichiWait>& waits, bool furiten)
{
    auto* chip = new RiichiPill(0x5C000000, 16, furiten ? QColor::fromRgba(0xFFFF6B6B) : QColor::fromRgba(0x80FFC94D));
    chip->setObjectName(QStringLiteral("riichi-waits"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(0);
    const QString heading = riichiText(this, QStringLiteral("waiting_on"));
    row->addWidget(feltText(heading, 12.5, QFont::ExtraBold, 0xFFF3F7F5));
    row->addSpacing(6);
    const bool wide = riichiWide(*this);
    QStringList spoken{heading};
    for (const RiichiWait& wait : waits) {
        RiichiTileLook look;
        look.tile = qs(wait.tile);
        look.width = wide ? 22 : 17;
        row->addWidget(new RiichiTile(look, chip, tiles_.get()));
        row->addSpacing(2);
        row->addWidget(feltText(QString::number(wait.left), 13, QFont::Black, wait.left > 0 ? 0xFFFFC94D : 0xFFFF8A8A));
        row->addSpacing(6);
        spoken << riichiTileName(this, qs(wait.tile)) + QStringLiteral(" ") + QString::number(wait.left);
    }
    if (furiten) row->addWidget(furitenTag());
    chip->setAccessibleName(spoken.join(QStringLiteral(", ")));
    return chip;
}

void RiichiOnlineView::tapTile(int index) { state_->tapTile(index); }

void RiichiOnlineView::resizeEvent(QResizeEvent* event)
{
    GameOnlineView::resizeEvent(event);
    // The action row is laid out for the room beside the own chip: a new size may give it another.
    if (state_ && std::abs(tableGeometry().actions.rect.width() - 8 - actionRoom_) > 1) rebuild();
}

RiichiTableGeometry RiichiOnlineView::tableGeometry() const
{
    return RiichiTableGeometry::of(QSizeF(std::max(width(), 320), std::max(height() - 56, 400)));
}

void RiichiOnlineView::keyPressEvent(QKeyEvent* event)
{
    const RiichiView& v = state_->view();
    const auto firstOf = [this](const QString& prefix) -> QAbstractButton* {
        for (const auto& [key, widget] : keyed_)
            if (key.startsWith(prefix) && widget && widget->isEnabled()) return qobject_cast<QAbstractButton*>(widget.data());
        return nullptr;
    };
    // S answers a call window with "pass" and skips the own turn's declarations.
    const std::map<int, std::vector<QString>> keys{
        {Qt::Key_R, {QStringLiteral("riichi-riichi")}},  {Qt::Key_C, {QStringLiteral("riichi-chi")}},
        {Qt::Key_P, {QStringLiteral("riichi-pon")}},     {Qt::Key_K, {QStringLiteral("riichi-kan")}},
        {Qt::Key_T, {QStringLiteral("riichi-tsumo")}},   {Qt::Key_O, {QStringLiteral("riichi-ron")}},
        {Qt::Key_S, {QStringLiteral("riichi-pass"), QStringLiteral("riichi-skip")}},
        {Qt::Key_N, {QStringLiteral("riichi-next")}},    {Qt::Key_D, {QStringLiteral("riichi-discard")}}};
    if (const auto found = keys.find(event->key()); found != keys.end()) {
        for (const QString& key : found->second) {
            if (QAbstractButton* target = firstOf(key)) {
                target->click();
                event->accept();
                return;
            }
        }
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && v.has("discard") && !v.hand.empty()) {
        // Enter discards the selected tile (the drawn one with one-tap discards); in confirm mode it
        // selects the drawn tile first.
        const int index = state_->selected().value_or(int(v.hand.size()) - 1);
        state_->tapTile(index);
        event->accept();
        return;
    }
    GameOnlineView::keyPressEvent(event);
}

void registerRiichiOnlineView(GameOnlineViews& views, RiichiOnlineServices services)
{
    addGameOnlineView<RiichiOnlineView>(views, QStringLiteral("mahjong_riichi"), std::move(services));
}

} // namespace kavo::riichi
