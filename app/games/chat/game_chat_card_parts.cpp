// The small pieces of game card bodies, painted in the roles of the theme they are shown in.
#include "games/chat/game_chat_card_parts.h"

#include "games/chat/game_chat_texts.h"
#include "games/shell/game_catalog.h"
#include "games/shell/game_rounded_fill.h"
#include "session/app_state.h"
#include "verad/gem_icon.h"
#include "verad/verad_color.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Takes the widget's own family and overrides only size and weight. The size is rounded to whole
// pixels, so 12.5 becomes 13, and held at 1 or more because Qt rejects a pixel size of zero or
// below.
QFont fontOf(const QWidget* widget, double size, int weight)
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

// Works on its own copy, so the caller's description stays untouched. A game whose family is
// already recognised comes back unchanged; otherwise the id picks one, and an id outside these
// three leaves the description as it was.
Json gameChatCoverGame(Json game, const QString& gameId)
{
    if (veradGameFamilyOf(game) != nullptr) return game;
    if (gameId == QLatin1String("jigsaw")) game["family"] = "puzzle";
    else if (gameId == QLatin1String("match3")) game["family"] = "match";
    else if (gameId == QLatin1String("tacit_quiz")) game["family"] = "quiz";
    return game;
}

// Yields a position only when there is a room, its "position" is an object and that object carries
// no error. An "error" key that is present but null counts as no error.
std::optional<Json> GameChatCardData::position() const
{
    if (!room) return std::nullopt;
    const Json* position = jsonMember(*room, "position");
    if (position == nullptr || !position->is_object()) return std::nullopt;
    const Json* error = jsonMember(*position, "error");
    if (error != nullptr && !error->is_null()) return std::nullopt;
    return *position;
}

// Empty seats are null entries in the list, so a list of player, null, player gives 2. The list is
// held in a local so that both iterators come from the same container.
int GameChatCardData::occupied() const
{
    const Json list = seats();
    return int(std::count_if(list.begin(), list.end(), [](const Json& seat) { return !seat.is_null(); }));
}

// The height-for-width flag makes a layout ask heightForWidth(), without which wrapped text would
// be given the height of its size hint. A line limit below 1 is raised to 1.
GameChatText::GameChatText(QString text, double size, int weight, GameLineText::Role role, int maxLines, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), size_(size), weight_(weight), role_(std::move(role)), maxLines_(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    veradWatchScopes(this);
}

// New text can change the wanted size, so the layout is told as well as the painter; update() is
// still needed when the geometry ends up the same.
void GameChatText::setText(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
}

// Alignment moves the lines inside the box but never changes their number or height, so a repaint
// is enough.
void GameChatText::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

// Resolved from the role at every call instead of being stored, so the colour follows the tokens
// in force where the widget sits.
QRgb GameChatText::color() const { return role_(VeradThemeScope::tokensOf(this)); }

QFont GameChatText::textFont() const { return fontOf(this, size_, weight_); }

// Lets fontAt() shrink the text down to this size to keep it on one line. Zero or less turns
// shrinking off.
void GameChatText::setLeastSize(double least)
{
    least_ = least;
    updateGeometry();
    update();
}

namespace {

bool cutIn(const QString& text, const QFont& font, int width, int maxLines)
{
    return elideLines(text, font, std::max(1, width), maxLines).cut;
}

} // namespace

// Picks the font for a width, and measuring, cut checks and painting all go through it so that
// they agree. With size 14 and least size 11 it tries 13, 12 and 11 and takes the first that fits.
QFont GameChatText::fontAt(int width) const
{
    const QFont own = textFont();
    // The test is against a single line even when maxLines_ allows more: shrinking is preferred to
    // wrapping once a least size is set.
    if (least_ <= 0 || !cutIn(text_, own, width, 1)) return own;
    for (double size = size_ - 1; size >= least_; size -= 1) {
        const QFont smaller = fontOf(this, size, weight_);
        if (!cutIn(text_, smaller, width, 1)) return smaller;
    }
    return own; // too long for one line even at the least size: it wraps at its own size
}

// Asks about the text as it would really be shown, after any shrinking and with the full line
// limit.
bool GameChatText::isCutAt(int width) const { return cutIn(text_, fontAt(width), width, maxLines_); }

// Empty text still takes the height of one line, so the row does not collapse. The total is
// rounded up once, after multiplying: two lines of 16.4 give 33, not 34.
int GameChatText::heightForWidth(int width) const
{
    const QFont font = fontAt(width);
    const int lines = std::max<int>(1, int(elidedLines(text_, font, std::max(1, width), maxLines_).size()));
    return int(std::ceil(QFontMetricsF(font).height() * lines));
}

// The natural width is the whole text on one line at its own size. It is rounded up because a
// width even a fraction short would make the text wrap or be cut.
QSize GameChatText::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const int width = int(std::ceil(metrics.horizontalAdvance(text_)));
    return {width, heightForWidth(width)};
}

// A minimum width of zero lets a layout squeeze the text as far as it must, since the lines are
// elided to whatever width is left; one line of height is kept.
QSize GameChatText::minimumSizeHint() const { return {0, int(std::ceil(QFontMetricsF(textFont()).height()))}; }

void GameChatText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = fontAt(width());
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color()));
    const QStringList lines = elidedLines(text_, font, width(), maxLines_);
    drawElidedLines(painter, QRectF(rect()), lines, alignment_);
}

// The fixed policy holds the pill at its size hint, so a layout neither stretches nor squeezes it.
GameChatPill::GameChatPill(QString text, GameLineText::Role background, GameLineText::Role foreground, bool dot, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), background_(std::move(background)), foreground_(std::move(foreground)), dot_(dot)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

QRgb GameChatPill::backgroundColor() const { return background_(VeradThemeScope::tokensOf(this)); }
QRgb GameChatPill::foregroundColor() const { return foreground_(VeradThemeScope::tokensOf(this)); }

// The 16 is 8 of padding on each side, and the 10 is the 6 px dot plus a gap of 4. These must
// match the offsets in paintEvent(): text 40 wide with a dot asks for 66.
QSize GameChatPill::sizeHint() const
{
    const QFontMetricsF metrics(fontOf(this, 11, QFont::DemiBold));
    return {int(std::ceil(metrics.horizontalAdvance(text_) + 16 + (dot_ ? 10 : 0))), int(std::ceil(metrics.height() + 6))};
}

void GameChatPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(backgroundColor()));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor ink = QColor::fromRgba(foregroundColor());
    double x = 8;
    if (dot_) {
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(x, box.height() / 2 - 3, 6, 6));
        x += 10;
    }
    painter.setFont(fontOf(this, 11, QFont::DemiBold));
    painter.setPen(ink);
    // What remains after the left offset and the right padding is the text's own width: 66 - 18 -
    // 8 = 40 for a pill with a dot. The font has to be the one sizeHint() measured with.
    painter.drawText(QRectF(x, 0, box.width() - x - 8, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

// The finite check comes first because clamping NaN would return NaN and spoil the fill width.
// Infinity also ends up as an empty bar, not a full one.
GameChatBar::GameChatBar(double value, std::optional<GameLineText::Role> color, QWidget* parent)
    : QWidget(parent), value_(std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0), color_(std::move(color))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

// Without a role of its own the bar uses the theme's accent.
QRgb GameChatBar::fillColor() const
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    return color_ ? (*color_)(tokens) : tokens.accent;
}

void GameChatBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(VeradThemeScope::tokensOf(this).surfaceRaised), 3);
    // At zero only the track is drawn.
    if (value_ <= 0) return;
    painter.setBrush(QColor::fromRgba(fillColor()));
    painter.drawRoundedRect(QRectF(0, 0, width() * value_, height()), 3, 3);
}

// The text is painted directly, not held by a child label, so it is also set as the accessible
// name for screen readers.
GameChatChip::GameChatChip(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
    veradWatchScopes(this);
}

// Leaves 10 px on each side and 4 above and below. paintEvent() centres the text, so it does not
// repeat these numbers.
QSize GameChatChip::sizeHint() const
{
    const QFontMetricsF metrics(fontOf(this, 11, QFont::DemiBold));
    return {int(std::ceil(metrics.horizontalAdvance(text_) + 20)), int(std::ceil(metrics.height() + 8))};
}

void GameChatChip::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(tokens.surfaceRaised), height() / 2.0);
    painter.setFont(fontOf(this, 11, QFont::DemiBold));
    painter.setPen(QColor::fromRgba(tokens.inkSecondary));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
}

namespace {

// The seat chips: each avatar in a 1.5 px ring of the surface, every chip but the last overlapped by the
// next at 74 % of its width.
class SeatChips final : public QWidget {
public:
    // Lays the chips out once, so a change of seats needs a new widget. If chipSize were 20, each
    // ring would be 23 wide and the next would start 17.02 further on; three chips would end at
    // 57.04, giving a width of 58.
    SeatChips(const GameChatCardData& data, int count, QWidget* parent) : QWidget(parent)
    {
        const double ring = 1.5;
        const double outer = GameChatSeatsRow::chipSize + 2 * ring;
        double x = 0;
        for (int seat = 0; seat < count; ++seat) {
            // Without an avatar source an empty widget takes the place, so the ring and the
            // spacing stay the same.
            QWidget* avatar = data.seatAvatar ? data.seatAvatar(seat, GameChatSeatsRow::chipSize, this) : new QWidget(this);
            avatar->setGeometry(int(std::lround(x + ring)), int(std::lround(ring)), int(GameChatSeatsRow::chipSize),
                                int(GameChatSeatsRow::chipSize));
            if (data.seatName) avatar->setToolTip(data.seatName(seat));
            if (data.seatName) avatar->setAccessibleName(data.seatName(seat));
            rings_.push_back(QRectF(x, 0, outer, outer));
            // The last chip advances by its full width, as nothing overlaps it; otherwise the
            // fixed size would cut off its right edge.
            x += seat + 1 < count ? outer * 0.74 : outer;
        }
        setFixedSize(int(std::ceil(x)), int(std::ceil(outer)));
        veradWatchScopes(this);
    }

protected:
    // A parent paints before its children, so the rings lie beneath the avatars.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
        for (const QRectF& ring : rings_) painter.drawRoundedRect(ring, 9.5, 9.5);
    }

private:
    std::vector<QRectF> rings_;
};

} // namespace

// Shows the first maxChips seats at most, and adds no chip widget when there are none.
GameChatSeatsRow::GameChatSeatsRow(const GameChatCardData& data, std::optional<QString> label, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-card-seats"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    chips_ = std::min<int>(maxChips, int(data.seats().size()));
    if (chips_ > 0) row->addWidget(new SeatChips(data, chips_, this), 0, Qt::AlignVCenter);
    if (label) {
        label_ = new GameChatText(*label, 13, QFont::Normal, [](const VeradTokens& t) { return t.inkSecondary; }, 1, this);
        label_->setObjectName(QStringLiteral("game-card-seats-label"));
        row->addWidget(label_, 1, Qt::AlignVCenter);
    } else {
        // With no label to take the spare width, the stretch keeps the chips at the left.
        row->addStretch(1);
    }
}

// Tells a row built without a label (no value) from one whose label is empty text.
std::optional<QString> GameChatSeatsRow::label() const
{
    if (label_ == nullptr) return std::nullopt;
    return label_->text();
}

// A missing outcome is allowed: the box then shows the general game-over text, no detail line and
// no highlight.
GameChatOutcomeBox::GameChatOutcomeBox(const AppState& state, std::optional<GameChatOutcome> outcome, QWidget* parent)
    : QWidget(parent), highlight_(outcome && outcome->highlight)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* trophy = new GemIcon(GemIconData::fromGlyph(VeradGlyph::crown), this);
    trophy->setObjectName(QStringLiteral("game-card-trophy"));
    trophy->setIconSize(22);
    trophy->setFixedSize(26, 26);
    // The highlight colour is fixed, while the muted one comes from the theme, read through the
    // parent when there is one.
    trophy->setColor(highlight_ ? std::optional<QRgb>(0xFFF59E0B) : std::optional<QRgb>(VeradThemeScope::tokensOf(parent ? parent : this).inkMuted));
    row->addWidget(trophy, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    headline_ = new GameChatText(outcome ? outcome->headline : gameChatText(state, QStringLiteral("gameOver")), 14, QFont::Bold,
                                 [](const VeradTokens& t) { return t.ink; }, 2, this);
    headline_->setObjectName(QStringLiteral("game-card-outcome-headline"));
    column->addWidget(headline_);
    if (outcome && outcome->detail) {
        auto* detail = new GameChatText(*outcome->detail, 13, QFont::Normal, [](const VeradTokens& t) { return t.inkSecondary; }, 2, this);
        detail->setObjectName(QStringLiteral("game-card-outcome-detail"));
        column->addWidget(detail);
    }
    row->addLayout(column, 1);
    // The icon holds a plain colour, not a role, so the muted one has to be set again when the
    // watched scopes change. The highlighted trophy is left alone because its colour does not
    // depend on the theme.
    veradWatchScopes(this, [this, trophy] {
        if (!highlight_) trophy->setColor(VeradThemeScope::tokensOf(this).inkMuted);
    });
}

QString GameChatOutcomeBox::headline() const { return headline_->text(); }

void GameChatOutcomeBox::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(highlight_ ? veradOver(tokens.accentSoft, tokens.surface) : tokens.surfaceRaised), 12);
}

// Builds one seat's line: avatar, name, bar and count. The seat number goes into the object name
// so that rows can be told apart.
QWidget* gameChatProgressRow(const GameChatCardData& data, int seat, int done, int total, GameLineText::Role barColor, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("game-card-progress-%1").arg(seat));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QWidget* avatar = data.seatAvatar ? data.seatAvatar(seat, 20, row) : new QWidget(row);
    avatar->setFixedSize(20, 20);
    layout->addWidget(avatar);
    const auto secondary = [](const VeradTokens& t) { return t.inkSecondary; };
    auto* name = new GameChatText(data.seatName ? data.seatName(seat) : QString(), 11, QFont::DemiBold, secondary, 1, row);
    // Avatar and name have fixed widths, so the bars of stacked rows start at the same place: 20 +
    // 8 + 56 + 8 = 92 px in.
    name->setFixedWidth(56);
    layout->addWidget(name);
    // A total of zero gives an empty bar instead of a division by zero. The bar clamps its value
    // but the count does not: 5 of 4 fills the bar and still reads "5/4".
    auto* bar = new GameChatBar(total > 0 ? double(done) / total : 0.0, std::move(barColor), row);
    bar->setObjectName(QStringLiteral("game-card-progress-bar"));
    layout->addWidget(bar, 1);
    auto* count = new GameChatText(QStringLiteral("%1/%2").arg(done).arg(total), 11, QFont::DemiBold, secondary, 1, row);
    // The count keeps its natural width and the bar, the only stretching item, takes the rest.
    count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(count);
    return row;
}

GameChatSpinner::GameChatSpinner(double size, double stroke, GameLineText::Role role, QWidget* parent)
    : QWidget(parent), stroke_(stroke), role_(std::move(role))
{
    setObjectName(QStringLiteral("game-chat-spinner"));
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    veradWatchScopes(this);
}

void GameChatSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(role_(VeradThemeScope::tokensOf(this))), stroke_);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // A pen is centred on its path, so half the stroke would fall outside the widget; the extra
    // half pixel leaves room for the smoothed edge. A stroke of 2 gives an inset of 1.5.
    const double inset = stroke_ / 2 + 0.5;
    // Qt counts arc angles in sixteenths of a degree, from three o'clock and counter-clockwise.
    // This one starts at twelve o'clock and runs 270 degrees clockwise to nine, leaving a quarter
    // open.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 90 * 16, -270 * 16);
}

} // namespace kavo
