// The guandan result sheet, its place badge and its confetti.
#include "games/guandan/gd_result_sheet.h"

#include "games/cards/cards_result_box.h"
#include "games/cards/cards_result_overlay.h"
#include "games/guandan/gd_cards.h"
#include "games/guandan/gd_online_pieces.h"
#include "games/guandan/gd_strings.h"
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_online_state.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <random>

namespace kavo::guandan {
namespace {

constexpr QRgb kGdResultAmber = 0xFFF59E0B;
constexpr QRgb kGdResultRed = 0xFFE11D48;
constexpr QRgb kGdResetBlue = 0xFF2563EB;
constexpr QRgb kGdGold = 0xFFFFC23D;
constexpr QRgb kGdBlue = 0xFF5DB8FF;

QRgb gdAlpha(QRgb colour, double opacity) { return (colour & 0x00FFFFFF) | (QRgb(std::lround(255 * std::clamp(opacity, 0.0, 1.0))) << 24); }

QRgb gdMix(QRgb from, QRgb toward, double share)
{
    const auto channel = [&](int shift) {
        const double a = (from >> shift) & 0xFF;
        const double b = (toward >> shift) & 0xFF;
        return QRgb(std::lround(a + (b - a) * share)) << shift;
    };
    return 0xFF000000 | channel(16) | channel(8) | channel(0);
}

QString gdWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return gdText(context, QString::fromLatin1(key), args);
}

// The header of the card: a top-to-bottom gradient behind the icon and the titles.
class GdResultHeader final : public QWidget {
public:
    GdResultHeader(bool won, QWidget* parent) : QWidget(parent), won_(won) {}
    // Laid over the whole header, whatever its size.
    void setCover(QWidget* cover)
    {
        cover_ = cover;
        cover_->setGeometry(rect());
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (cover_) cover_->setGeometry(rect());
    }

    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        QLinearGradient fill(QPointF(0, 0), QPointF(0, height()));
        fill.setColorAt(0, QColor::fromRgba(won_ ? (t.isDark() ? gdAlpha(0xFFFFE7A8, 0.22) : 0xFFFFE7A8) : t.surfaceRaised));
        fill.setColorAt(1, QColor::fromRgba(t.surface));
        painter.fillRect(rect(), fill);
    }

private:
    bool won_;
    QPointer<QWidget> cover_;
};

// A rounded fill with an optional outline behind its layout, half a pixel inside its edges.
cards::CardsResultBox* gdResultBox(GameLineText::Role fill, GameLineText::Role outline, double radius, QWidget* parent)
{
    auto* box = new cards::CardsResultBox(std::move(fill), radius, parent);
    box->setOutline(std::move(outline));
    box->setInset(0.5);
    return box;
}

// A circle of a colour around a seat's picture.
class GdRingedFace final : public QWidget {
public:
    GdRingedFace(const GameSeatInfo& info, QRgb ring, QWidget* parent) : QWidget(parent), ring_(ring)
    {
        setFixedSize(36, 36);
        if (info.avatar) {
            face_ = new GameRoundFace(info.avatar(this), 30, this);
            face_->move(3, 3);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(ring_), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QRgb ring_;
    QWidget* face_ = nullptr;
};

QRgb gdTeamColor(int team, int referenceTeam) { return team == referenceTeam ? kGdGold : kGdBlue; }

} // namespace

GdPlaceBadge::GdPlaceBadge(int place, QString label, bool compact, QWidget* parent)
    : QWidget(parent), place_(place), label_(std::move(label)), compact_(compact)
{
    setAccessibleName(label_);
    setAttribute(Qt::WA_TranslucentBackground);
}

QRgb GdPlaceBadge::baseColor(int place)
{
    static constexpr QRgb kColors[] = {0xFFFFC83D, 0xFFD7DEE8, 0xFFE0A06A, 0xFF8F96A3};
    return kColors[std::clamp(place - 1, 0, 3)];
}

QSize GdPlaceBadge::sizeHint() const
{
    QFont shown = font();
    shown.setPixelSize(int(std::lround(compact_ ? 10.5 : 11.5)));
    shown.setWeight(QFont::Black);
    const double text = QFontMetricsF(shown).horizontalAdvance(label_);
    const double icon = place_ == 1 ? (compact_ ? 11 : 13) + 2 : 0;
    const double padX = compact_ ? 5 : 7;
    const double padY = compact_ ? 1 : 2;
    return QSize(int(std::ceil(text + icon + 2 * padX)), int(std::ceil(QFontMetricsF(shown).height() + 2 * padY)) + 2);
}

void GdPlaceBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRgb base = baseColor(place_);
    const QRectF box = QRectF(rect()).adjusted(1, 0, -1, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x66000000));
    painter.drawRoundedRect(box.translated(0, 1), 8, 8);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, QColor::fromRgba(gdMix(base, 0xFFFFFFFF, 0.35)));
    fill.setColorAt(1, QColor::fromRgba(base));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor::fromRgba(gdMix(base, 0xFF000000, 0.35)), 0.8));
    painter.drawRoundedRect(box, 8, 8);
    QFont shown = font();
    shown.setPixelSize(int(std::lround(compact_ ? 10.5 : 11.5)));
    shown.setWeight(QFont::Black);
    double x = box.left() + (compact_ ? 5 : 7);
    if (place_ == 1) {
        const double size = compact_ ? 11 : 13;
        painter.save();
        painter.translate(x, box.center().y() - size / 2);
        paintVeradGlyph(painter, VeradGlyph::crown, QSizeF(size, size), 0xFF6B4300, devicePixelRatioF());
        painter.restore();
        x += size + 2;
    }
    painter.setFont(shown);
    painter.setPen(QColor::fromRgba(0xFF2A2116));
    painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

GdConfetti::GdConfetti(QWidget* parent) : QWidget(parent), run_(new VeradAnimation(this, 0.0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

double GdConfetti::progress() const { return run_->value(); }

bool GdConfetti::running() const { return run_->isRunning(); }

void GdConfetti::setProgress(double progress)
{
    started_ = true;
    run_->jumpTo(std::clamp(progress, 0.0, 1.0));
    update();
}

void GdConfetti::resumeFrom(double progress)
{
    started_ = true;
    const double from = std::clamp(progress, 0.0, 1.0);
    run_->jumpTo(from);
    run_->animateTo(1.0, std::chrono::milliseconds(std::lround((1 - from) * kRunMs)), QEasingCurve::Linear);
}

void GdConfetti::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    run_->animateTo(1.0, std::chrono::milliseconds(kRunMs), QEasingCurve::Linear);
}

QPointF GdConfetti::stripAt(int index, QSizeF size, double p)
{
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double r[5] = {};
    for (int strip = 0; strip <= index; ++strip)
        for (double& value : r) value = unit(random);
    const double w = size.width();
    const double h = size.height();
    return {w * (0.5 + 0.4 * (r[0] - 0.5)) + 1.2 * w * (r[1] - 0.5) * p, 0.55 * h - (0.7 + 0.6 * r[2]) * h * p + 1.1 * h * p * p};
}

void GdConfetti::paintBurst(QPainter& painter, QSizeF size, double p)
{
    static constexpr QRgb kPalette[] = {0xFFFFC23D, 0xFFE11D48, 0xFF5DB8FF, 0xFF16A34A, 0xFFFF9F43};
    const double fade = std::clamp(p < 0.75 ? 1.0 : (1 - p) / 0.25, 0.0, 1.0);
    if (fade <= 0) return;
    // A fresh generator with the same seed every frame: every burst and every frame repeat the same values.
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double w = size.width();
    const double h = size.height();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kStrips; ++i) {
        double r[5];
        for (double& value : r) value = unit(random);
        const QPointF at(w * (0.5 + 0.4 * (r[0] - 0.5)) + 1.2 * w * (r[1] - 0.5) * p,
                         0.55 * h - (0.7 + 0.6 * r[2]) * h * p + 1.1 * h * p * p);
        painter.save();
        painter.translate(at);
        painter.rotate((6 * r[3] + (6 + 8 * r[4]) * p) * 180.0 / M_PI);
        painter.setBrush(QColor::fromRgba(gdAlpha(kPalette[i % 5], fade)));
        painter.drawRoundedRect(QRectF(-4, -2, 8, 4.5), 1.5, 1.5);
        painter.restore();
    }
}

void GdConfetti::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBurst(painter, size(), progress());
}

GdResultModel GdResultModel::of(const QWidget* context, const GdView& v, int mySeat, const std::function<GameSeatInfo(int)>& seatInfo)
{
    GdResultModel m;
    m.spectator = mySeat < 0 || mySeat > 3;
    m.finished = v.finished();
    const int mine = m.spectator ? 0 : mySeat;
    const int reference = m.spectator ? 0 : mine & 1;
    const auto labelOf = [&](int seat) { return seatInfo ? seatInfo(seat).label : QString(); };
    const auto teamName = [&](int team) {
        if (m.spectator) return gdWord(context, "team_of", {{QStringLiteral("name"), labelOf(team)}});
        return gdWord(context, team == reference ? "our_team" : "their_team");
    };
    const std::optional<GdHandResult>& h = v.handResult;
    const bool matchWon = !m.spectator && m.finished && v.winnerTeam == reference;
    const bool handWon = !m.spectator && h && h->winnerTeam == reference;
    m.won = m.finished ? matchWon : handWon;
    const bool forfeit = v.reason == "forfeit";
    const bool rematchPossible = !m.spectator && v.v2() && m.finished && !forfeit;
    const bool myReady = !m.spectator && v.result() && v.ready[std::size_t(mine)];
    const int notReady = v.result() ? int(std::ranges::count(v.ready, false)) : 0;
    const bool myRematch = !m.spectator && m.finished && v.rematch[std::size_t(mine)];
    const int rematchMissing = int(std::ranges::count(v.rematch, false));
    std::optional<int> asker;
    if (m.finished)
        for (int seat = 0; seat < 4 && !asker; ++seat)
            if (seat != mySeat && v.rematch[std::size_t(seat)] && !v.bots[std::size_t(seat)]) asker = seat;

    const auto handTitle = [&](int handNo) { return gdWord(context, "result_title", {{QStringLiteral("n"), handNo}}); };
    if (m.spectator) {
        const std::optional<int> r = m.finished ? (v.winnerTeam ? v.winnerTeam : (h ? std::optional<int>(h->winnerTeam) : std::nullopt))
                                                : (h ? std::optional<int>(h->winnerTeam) : std::nullopt);
        if (!r) m.title = handTitle(h ? h->handNo : v.handNo);
        else if (m.finished) {
            m.title = gdWord(context, "team_wins_match", {{QStringLiteral("team"), teamName(*r)}});
            if (h && h->passedA && !forfeit) m.title = gdWord(context, "fx_pass_a") + QLatin1Char(' ') + m.title;
        } else {
            m.title = gdWord(context, "team_wins_hand", {{QStringLiteral("team"), teamName(*r)}});
        }
        if (m.finished && forfeit && v.forfeit)
            m.subtitle = gdWord(context, "reason_forfeit", {{QStringLiteral("name"), labelOf(*v.forfeit)}, {QStringLiteral("team"), teamName(*v.forfeit & 1)}});
        else if (h) m.subtitle = handTitle(h->handNo);
    } else if (v.v2()) {
        if (m.finished && forfeit) {
            m.title = gdWord(context, matchWon ? "match_won" : "match_lost");
            // "Us" and "Them" take no verb of their own: the player's side reads "we lose" or "they lose".
            if (v.forfeit)
                m.subtitle = gdWord(context, (*v.forfeit & 1) == reference ? "reason_forfeit_ours" : "reason_forfeit_theirs",
                                    {{QStringLiteral("name"), *v.forfeit == mySeat ? gameText(context, QStringLiteral("you")) : labelOf(*v.forfeit)}});
        } else if (m.finished) {
            m.title = matchWon ? gdWord(context, "fx_pass_a") + QLatin1Char(' ') + gdWord(context, "match_won") : gdWord(context, "match_lost");
            if (h) m.subtitle = gdWord(context, "pass_a_desc", {{QStringLiteral("team"), teamName(h->winnerTeam)}});
        } else {
            m.title = gdWord(context, handWon ? "win_hand" : "lose_hand");
            if (h) m.subtitle = handTitle(h->handNo);
        }
    } else {
        m.title = gameText(context, m.won ? QStringLiteral("you_won") : QStringLiteral("you_lost"));
        m.subtitle = gdWord(context, "v1_result");
    }
    if (h && v.v2() && !(m.finished && forfeit) && !h->passedA) {
        m.upgradeChip = gdText(context, QStringLiteral("up_") + QString::number(std::clamp(h->upgrade, 1, 3)));
        m.upgradeTeam = h->winnerTeam;
    }
    if (h && v.v2()) {
        for (const int team : {reference, 1 - reference})
            m.levels.push_back(GdTeamLevels{team, teamName(team), h->levelsBefore[std::size_t(team)], h->levelsAfter[std::size_t(team)],
                                            h->reset == team});
        if (h->aFailed && h->aFailed != h->reset)
            m.levelNotes.push_back(gdWord(context, "a_failed", {{QStringLiteral("team"), teamName(*h->aFailed)},
                                                                 {QStringLiteral("n"), std::clamp(v.aFails[std::size_t(*h->aFailed & 1)], 1, 3)}}));
        if (h->reset) m.levelNotes.push_back(gdWord(context, "a_reset", {{QStringLiteral("team"), teamName(*h->reset)}}));
    }
    if (h) {
        for (std::size_t index = 0; index < h->finishOrder.size(); ++index) {
            const int seat = h->finishOrder[index];
            if (seat < 0 || seat > 3) continue;
            GdResultRow row;
            row.seat = seat;
            row.place = int(index) + 1;
            row.own = !m.spectator && seat == mySeat;
            row.label = labelOf(seat);
            if (row.own) row.label += QStringLiteral(" (") + gameText(context, QStringLiteral("you")) + QLatin1Char(')');
            row.forfeited = v.forfeit == seat;
            row.teamName = teamName(seat & 1);
            if (v.revealed) row.cards = (*v.revealed)[std::size_t(seat)];
            else if (row.own) row.cards = v.hand;
            row.cards = gdSortHand(row.cards, v.level);
            m.rows.push_back(std::move(row));
        }
    }
    if (v.result() && !m.spectator) {
        m.readyLineAccent = myReady;
        m.readyLine = myReady ? gdWord(context, "next_wait_n", {{QStringLiteral("n"), notReady}}) : gdWord(context, "next_auto");
    }
    if (rematchPossible && rematchMissing >= 1 && (myRematch || asker))
        m.rematchLine = myRematch ? gdWord(context, "rematch_wait_n", {{QStringLiteral("n"), rematchMissing}})
                                  : gdWord(context, "wants_rematch", {{QStringLiteral("name"), labelOf(*asker)}});
    if (m.finished && !rematchPossible && v.v2() && !m.spectator) m.forfeitNote = gdWord(context, "rematch_forfeit");
    m.watchButton = m.spectator;
    m.backLabel = m.finished ? gameText(context, QStringLiteral("back")) : gdWord(context, "back_table");
    if (v.result() && !m.spectator) {
        m.mainKey = QStringLiteral("gd-result-next");
        m.mainLabel = myReady ? gdWord(context, "rematch_ready") : gdWord(context, "next_hand");
        m.mainEnabled = !myReady;
    } else if (rematchPossible) {
        m.mainKey = QStringLiteral("gd-result-rematch");
        m.mainLabel = myRematch ? gdWord(context, "rematch_ready") : gameText(context, QStringLiteral("rematch"));
        m.mainEnabled = !myRematch;
    }
    m.confetti = m.finished && matchWon;
    return m;
}

GdResultSheet::GdResultSheet(const GdView& view, int mySeat, std::function<GameSeatInfo(int)> seatInfo, std::function<void()> onNext,
                             std::function<void()> onRematch, std::function<void()> onClose, std::function<void()> onExit,
                             QWidget* parent)
    : CardsResultSheetOf(QStringLiteral("gd-result-sheet"), GdResultModel::of(parent, view, mySeat, seatInfo), parent)
{
    const int reference = model_.spectator ? 0 : (mySeat & 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    auto* header = new GdResultHeader(model_.won, this);
    auto* head = new QVBoxLayout(header);
    head->setContentsMargins(16, 18, 16, 12);
    head->setSpacing(6);
    const bool amber = model_.won || model_.spectator;
    const double iconSize = model_.finished ? 46 : 34;
    const VeradGlyph glyph = !model_.finished ? VeradGlyph::card : (amber ? VeradGlyph::crown : VeradGlyph::flag);
    auto* icon = new GemIcon(GemIconData::fromGlyph(glyph), header);
    icon->setIconSize(int(iconSize));
    icon->setColor(model_.won ? kGdResultAmber : gameTokens(parent).inkMuted);
    icon->setFixedSize(int(iconSize) + 6, int(iconSize) + 6);
    head->addWidget(icon, 0, Qt::AlignHCenter);
    // The title wraps: "Passed A! Your team wins the match" does not fit one line of a phone.
    auto* title = gameSheetText(model_.title, model_.finished ? 26 : 23, 900,
                                amber ? GameLineText::Role([](const VeradTokens&) { return kGdResultAmber; }) : GameLineText::Role(gameInkSecondary),
                                Qt::AlignCenter, header);
    title->setObjectName(QStringLiteral("gd-result-title"));
    head->addWidget(title);
    if (model_.subtitle) {
        auto* subtitle = gameSheetText(*model_.subtitle, 13.5, 400, gameInkSecondary, Qt::AlignCenter, header);
        subtitle->setObjectName(QStringLiteral("gd-result-subtitle"));
        head->addWidget(subtitle);
    }
    if (model_.upgradeChip) {
        const QRgb chipColor = gdTeamColor(model_.upgradeTeam.value_or(0), reference);
        auto* chip = gdResultBox([chipColor](const VeradTokens&) { return gdAlpha(chipColor, 0.22); }, {}, 12, header);
        chip->setObjectName(QStringLiteral("gd-result-upgrade"));
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(12, 5, 12, 5);
        chipRow->addWidget(new GameLineText(*model_.upgradeChip, 13, 800, gameInk, chip));
        head->addWidget(chip, 0, Qt::AlignHCenter);
    }
    outer->addWidget(header);
    if (model_.confetti && !VeradMotion::reduceMotion(parent)) {
        confetti_ = new GdConfetti(header);
        confetti_->setObjectName(QStringLiteral("gd-result-confetti"));
        header->setCover(confetti_);
        // Over the header's gradient, under its icon and titles: the pieces never hide the headline.
        confetti_->lower();
    }

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(8);
    outer->addLayout(body);
    if (!model_.levels.empty()) {
        auto* boxes = new QHBoxLayout;
        boxes->setSpacing(10);
        for (const GdTeamLevels& team : model_.levels) {
            const QRgb color = gdTeamColor(team.team, reference);
            auto* box = gdResultBox([color](const VeradTokens& t) { return gdAlpha(color, t.isDark() ? 0.14 : 0.16); },
                                        [color](const VeradTokens&) { return gdAlpha(color, 0.6); }, 14, this);
            box->setObjectName(QStringLiteral("gd-result-team-") + QString::number(team.team));
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(10, 8, 10, 8);
            column->setSpacing(2);
            column->addWidget(new GameLineText(team.name, 12, 700, gameInkSecondary, box));
            auto* line = new QHBoxLayout;
            line->setSpacing(6);
            line->addStretch(1);
            line->addWidget(new GameLineText(QString::fromStdString(gdRankLabel(team.before)), 18, 800, gameInkSecondary, box));
            line->addWidget(new GameLineText(QStringLiteral("→"), 16, 700, gameInkMuted, box));
            const bool up = team.before < team.after;
            // The rise in red, the theme's lighter red on a dark sheet where the deep one reads faint.
            const GameLineText::Role rise = [](const VeradTokens& t) { return t.isDark() ? t.danger : kGdResultRed; };
            const GameLineText::Role afterRole = up            ? rise
                                                 : team.reset ? GameLineText::Role([](const VeradTokens&) { return kGdResetBlue; })
                                                              : GameLineText::Role(gameInk);
            auto* after = new GameLineText(QString::fromStdString(gdRankLabel(team.after)), 22, 900, afterRole, box);
            line->addWidget(after);
            if (up) line->addWidget(new GameLineText(QStringLiteral("↑"), 16, 900, rise, box));
            line->addStretch(1);
            column->addLayout(line);
            box->setAccessibleName(team.name + QStringLiteral(": ") + QString::fromStdString(gdRankLabel(team.before)) + QStringLiteral(" → ") +
                                   QString::fromStdString(gdRankLabel(team.after)));
            boxes->addWidget(box, 1);
        }
        body->addLayout(boxes);
        for (const QString& note : model_.levelNotes)
            body->addWidget(gameSheetText(note, 13, 700, [](const VeradTokens&) { return kGdResultRed; }, Qt::AlignCenter, this));
    }
    for (const GdResultRow& row : model_.rows) {
        const GameSeatInfo info = seatInfo ? seatInfo(row.seat) : GameSeatInfo{};
        auto* card = gdResultBox(row.own ? std::function<QRgb(const VeradTokens&)>([](const VeradTokens& t) { return t.accentSoftOpaque(); })
                                             : std::function<QRgb(const VeradTokens&)>([](const VeradTokens& t) { return gdAlpha(t.surfaceRaised, 0.6); }),
                                     {}, 16, this);
        card->setObjectName(QStringLiteral("gd-result-row-") + QString::number(row.seat));
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(8, 6, 10, 6);
        column->setSpacing(4);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* badgeSlot = new QWidget(card);
        badgeSlot->setFixedWidth(58);
        auto* badge = new GdPlaceBadge(row.place, gdText(this, QStringLiteral("place_") + QString::number(row.place)), false, badgeSlot);
        badge->resize(badge->sizeHint().boundedTo(QSize(58, 40)));
        badgeSlot->setFixedHeight(badge->height());
        line->addWidget(badgeSlot);
        line->addWidget(new GdRingedFace(info, gdTeamColor(row.seat & 1, reference), card));
        line->addWidget(new GameLineText(row.label, 14, 700, gameInk, card), 1);
        if (row.forfeited) {
            auto* left = new GemIcon(GemIconData::fromGlyph(VeradGlyph::leave), card);
            left->setIconSize(16);
            left->setColor(gameTokens(parent).danger);
            left->setObjectName(QStringLiteral("gd-result-left"));
            line->addWidget(left);
        }
        const QRgb tagColor = gdTeamColor(row.seat & 1, reference);
        auto* tag = gdResultBox([tagColor](const VeradTokens&) { return gdAlpha(tagColor, 0.2); }, {}, 8, card);
        auto* tagRow = new QHBoxLayout(tag);
        tagRow->setContentsMargins(7, 2, 7, 2);
        tagRow->addWidget(new GameLineText(row.teamName, 11, 700, gameInk, tag));
        line->addWidget(tag);
        column->addLayout(line);
        if (!row.cards.empty()) {
            auto* cards = new QHBoxLayout;
            cards->setContentsMargins(64, 0, 0, 0);
            const int available = std::max(120, 560 - 24 - 64 - 40);
            const int perRow = std::max(int(std::floor((available - 24) / 10.08)) + 1, 6);
            cards->addWidget(new GdCardRow(row.cards, 24, view.level, 0.42, perRow, cards::DdzRowAlign::start, card));
            cards->addStretch(1);
            column->addLayout(cards);
        }
        card->setAccessibleName(gdText(this, QStringLiteral("place_") + QString::number(row.place)) + QStringLiteral(": ") + row.label);
        body->addWidget(card);
    }
    if (model_.readyLine) {
        auto* line = new GameLineText(*model_.readyLine, 13, model_.readyLineAccent ? 700 : 400,
                                      model_.readyLineAccent ? GameLineText::Role(gameAccent) : GameLineText::Role(gameInkMuted), this);
        line->setObjectName(QStringLiteral("gd-result-ready"));
        line->setAlignment(Qt::AlignCenter);
        body->addWidget(line);
    }
    if (model_.rematchLine) {
        auto* line = new GameLineText(*model_.rematchLine, 13, 700, gameAccent, this);
        line->setObjectName(QStringLiteral("gd-result-status"));
        line->setAlignment(Qt::AlignCenter);
        body->addWidget(line);
    }
    if (model_.forfeitNote) {
        auto* note = gameSheetText(*model_.forfeitNote, 13, 400, gameInkSecondary, Qt::AlignCenter, this);
        note->setObjectName(QStringLiteral("gd-result-forfeit"));
        body->addWidget(note);
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 16);
    buttons->setSpacing(8);
    const auto sized = [](QPushButton* button) {
        button->setMinimumHeight(50);
        button->setAccessibleName(button->text());
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    const bool finished = model_.finished;
    const auto closing = [onClose, onExit, finished] {
        if (onClose) onClose();
        if (finished && onExit) onExit();
    };
    if (model_.watchButton) {
        QPushButton* watch = sized(gameSheetButton(gdWord(this, "keep_watching"), QStringLiteral("gd-result-watch"), true, this));
        QObject::connect(watch, &QPushButton::clicked, this, closing);
        buttons->addWidget(watch, 2);
    }
    QPushButton* back = sized(gameSheetButton(model_.backLabel, QStringLiteral("gd-result-back"), false, this));
    QObject::connect(back, &QPushButton::clicked, this, closing);
    buttons->addWidget(back, 1);
    if (model_.mainKey) {
        // The next hand and the rematch are the table's amber action, disabled once the viewer is ready.
        const bool nextHand = *model_.mainKey == QStringLiteral("gd-result-next");
        std::function<void()> press;
        if (model_.mainEnabled)
            press = [onNext, onRematch, nextHand] {
                if (nextHand && onNext) onNext();
                else if (!nextHand && onRematch) onRematch();
            };
        auto* main = new GdActionButton(model_.mainLabel, std::move(press), kGdResultAmber, 0xFF2A1A00, this);
        main->setObjectName(*model_.mainKey);
        main->setMinimumHeight(50);
        buttons->addWidget(main, 2);
    }
    outer->addLayout(buttons);
}

QCoro::Task<void> showGdResult(QWidget* context, int mySeat, std::function<void()> onExit, std::function<void()> onNext,
                               std::function<void()> onRematch, std::function<GameSeatInfo(int)> seatInfo, GdLiveView* live)
{
    auto* overlay = new cards::CardsResultOverlay(
        QStringLiteral("gd-result"), live,
        [live, mySeat, onExit = std::move(onExit), onNext = std::move(onNext), onRematch = std::move(onRematch),
         seatInfo = std::move(seatInfo)](std::function<void()> close, QWidget* previous, QWidget* card) -> QWidget* {
            // A running burst stays where it is: it is taken over by the new header.
            auto* before = static_cast<GdResultSheet*>(previous);
            const double burst = before && before->confetti() ? before->confetti()->progress() : -1;
            auto* sheet = new GdResultSheet(live->view(), mySeat, seatInfo, onNext, onRematch, std::move(close), onExit, card);
            if (burst >= 0 && sheet->confetti()) sheet->confetti()->resumeFrom(burst);
            return sheet;
        });
    auto task = VeradOverlayHost::of(context)->open(overlay);
    (void)co_await std::move(task);
}

} // namespace kavo::guandan
