// The level map's layout, nodes and pack failure.
#include "games/match3/match3_levels_page.h"

#include "base/async.h"
#include "base/errors.h"
#include "games/match3/match3_backdrop.h"
#include "games/match3/match3_challenge_banner.h"
#include "games/match3/match3_level_page.h"
#include "games/match3/match3_rules_sheet.h"
#include "games/match3/match3_sfx.h"
#include "games/match3/match3_solo.h"
#include "games/match3/match3_start_card.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cmath>
#include <vector>

namespace kavo::match3 {

namespace {

// Shows the solo levels as a winding, scrolling map and leads from a tapped node through the start
// card to the level's page. Loading the pack builds a canvas with one node per level; progress
// changes then refresh node states, and width changes move the nodes. The canvas paints pills and
// trail from the same row and centre formulas that place the nodes, so a change to one must reach
// the other. A failed load hides the map and offers a retry. The opening function at the end
// pushes the map and prepares the way from it to a challenge room.
struct ChapterColours {
    QRgb first;
    QRgb second;
};

constexpr ChapterColours kChapters[] = {{0xFF7C6CFF, 0xFF4F46E5}, {0xFF2EC4B6, 0xFF0E8A7E}, {0xFFFF8FB1, 0xFFE0457B},
                                        {0xFFFFB547, 0xFFE07A00}, {0xFF4CC9F0, 0xFF1F78C8}, {0xFFB57BFF, 0xFF7B2FD0}};

// Ten levels share a colour pair, and the six pairs repeat: level 10 gives 9 / 10 = 0, level 11
// gives 1, and level 61 gives 6 % 6 = 0 again. A locked node is grey whatever its chapter, in a
// shade that suits the theme.
ChapterColours coloursOf(int level, bool locked, bool dark)
{
    if (locked) return dark ? ChapterColours{0xFF3A3D5C, 0xFF2A2C44} : ChapterColours{0xFFD9D6E8, 0xFFB9B4D0};
    return kChapters[((level - 1) / 10) % 6];
}

// How long the hint of a locked level stays.
constexpr std::chrono::milliseconds kSnackTime{2000};

// Rounds up, so a started chapter counts as one: 60 levels make 6 chapters, 61 make 7, and none
// make 0.
int chapterCount(int levels) { return (levels + 9) / 10; }

// The top of the 0-based level's row in the scrolling content.
double rowTop(int index) { return Match3LevelsPage::kBanner + (index / 10 + 1) * Match3LevelsPage::kHeader + index * Match3LevelsPage::kRow; }

// gameSheetText is given the ink as a function of the tokens, so the page's labels name this role
// instead of a fixed colour.
QRgb inkRole(const VeradTokens& t) { return t.ink; }

// The map's drawing under its nodes: chapter pills and the trail, gold up to the cleared level.
class MapCanvas final : public QWidget {
public:
    MapCanvas(const Match3Solo& solo, int levels, std::function<void()> onResize, QWidget* parent)
        : QWidget(parent), solo_(solo), levels_(levels), onResize_(std::move(onResize))
    {
        veradWatchScopes(this, [this] { update(); });
    }

protected:
    // The nodes are placed by hand, not by a layout, so a new canvas width has to be passed on to
    // the page, which moves them.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        onResize_();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = gameTokens(this).isDark();
        const double width = contentWidth();
        const double left = (this->width() - width) / 2;
        const std::int64_t cleared = solo_.progress.state().cleared();
        for (int c = 0; c < chapterCount(levels_); ++c) {
            // A full chapter is one header and ten rows high. This is the top of the header,
            // kHeader above rowTop(10 * c).
            const double top = Match3LevelsPage::kBanner + c * (Match3LevelsPage::kHeader + 10 * Match3LevelsPage::kRow);
            // The index wraps as in coloursOf, so a pill matches its nodes: c = 7 gives pair 1,
            // and so does level 71 with (70 / 10) % 6.
            const ChapterColours colours = kChapters[c % 6];
            // The last chapter may be short: with 25 levels, c = 2 shows the level text for 21,
            // then the dash and 25.
            const QString label = m3Text(this, QStringLiteral("level_n"), {{QStringLiteral("n"), 10 * c + 1}}) +
                                  QStringLiteral(" – ") + QString::number(std::min(levels_, 10 * c + 10));
            QFont font = this->font();
            font.setPixelSize(15);
            font.setBold(true);
            painter.setFont(font);
            // The extra 40 leaves 20 at each end, the radius of the pill's round ends, so the
            // label stays clear of the curves.
            const double pillWidth = QFontMetricsF(font).horizontalAdvance(label) + 40;
            const QRectF pill(left + (width - pillWidth) / 2, top + 12, pillWidth, 40);
            QLinearGradient fill(pill.topLeft(), pill.topRight());
            fill.setColorAt(0, QColor::fromRgba(colours.first));
            fill.setColorAt(1, QColor::fromRgba(colours.second));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(pill, 20, 20);
            painter.setPen(Qt::white);
            painter.drawText(pill, Qt::AlignCenter, label);
            // The dotted trail between the chapter's nodes; a segment is gold once its starting level is cleared.
            const int first = 10 * c;
            const int last = std::min(levels_, first + 10);
            // The label was drawn with a white pen; left set, it would outline every dot of the
            // trail.
            painter.setPen(Qt::NoPen);
            // The trail stops at the chapter's last node, so no dots run through the next header.
            // A chapter with a single level has no segment.
            for (int g = first; g + 1 < last; ++g) {
                // g is 0-based: with 3 levels cleared, segments 0, 1 and 2 are gold, and the gold
                // reaches level 4, the next one to play.
                const bool gold = g < cleared;
                QColor colour = QColor::fromRgba(gold ? 0xFFFFC23D : (dark ? 0x3DFFFFFF : 0x33402F9A));
                if (gold) colour.setAlphaF(0.9F);
                painter.setBrush(colour);
                const double radius = gold ? 3.4 : 2.6;
                for (const QPointF& dot : trailDots(nodeAt(g, left, width), nodeAt(g + 1, left, width)))
                    painter.drawEllipse(dot, radius, radius);
            }
        }
    }

private:
    // Two quadratic pieces: down from a to the middle row, across, and down into b; a dot every 13 of arc.
    [[nodiscard]] static std::vector<QPointF> trailDots(QPointF a, QPointF b)
    {
        // Both pieces meet at the midpoint with a level tangent, so the bend is smooth. When the
        // nodes stand at the same x, the path is a straight drop.
        const double m = (a.y() + b.y()) / 2;
        QPainterPath path(a);
        path.quadTo(QPointF(a.x(), m), QPointF((a.x() + b.x()) / 2, m));
        path.quadTo(QPointF(b.x(), m), b);
        std::vector<QPointF> dots;
        const double length = path.length();
        // The percentage of a curved path does not grow evenly with its length, so each distance
        // is converted first; otherwise the dots would bunch up. A length of 84 gives 7 dots, at 0
        // to 78.
        for (double at = 0; at < length; at += 13) dots.push_back(path.pointAtPercent(path.percentAtLength(at)));
        return dots;
    }

    // The cap must stay the same as in Match3LevelsPage::place, or the trail would miss the nodes
    // on a wide window.
    [[nodiscard]] double contentWidth() const { return std::min<double>(width(), Match3LevelsPage::kMaxWidth); }
    [[nodiscard]] static QPointF nodeAt(int g, double left, double width)
    {
        const QPointF centre = Match3LevelsPage::nodeCentre(g, width);
        // Taking the rows within the chapter off rowTop leaves the top of its first row, because
        // nodeCentre already counts those rows in its y.
        return {left + centre.x(), rowTop(g) - (g % 10) * Match3LevelsPage::kRow + centre.y()};
    }

    const Match3Solo& solo_;
    int levels_;
    std::function<void()> onResize_;
};

} // namespace

Match3LevelNode::Match3LevelNode(int level, QWidget* parent) : QAbstractButton(parent), level_(level)
{
    setFocusPolicy(Qt::StrongFocus);
    // The painting uses fixed coordinates in this 72 by 88 box, and place subtracts an offset made
    // for it, so the three change together.
    setFixedSize(72, 88);
    setObjectName(QStringLiteral("m3-level-%1").arg(level));
    veradWatchScopes(this, [this] { update(); });
}

// The name is built for screen readers, since the node paints itself and never draws its text. A
// locked level 5 adds the locked word and the hint for level 4; an open level with 2 stars adds
// "★★", and one without stars adds nothing.
void Match3LevelNode::setState(int stars, bool locked, bool current)
{
    stars_ = stars;
    locked_ = locked;
    current_ = current;
    QString name = m3Text(this, QStringLiteral("level_n"), {{QStringLiteral("n"), level_}});
    if (locked)
        name += QStringLiteral(", ") + m3Text(this, QStringLiteral("locked")) + QStringLiteral(", ") +
                m3Text(this, QStringLiteral("unlock_hint"), {{QStringLiteral("n"), level_ - 1}});
    else if (stars > 0)
        name += QStringLiteral(", ") + QString(QStringLiteral("★")).repeated(stars);
    setAccessibleName(name);
    setText(name);
    update();
}

void Match3LevelNode::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    const ChapterColours colours = coloursOf(level_, locked_, t.isDark());
    const QPointF centre(36, 36);
    if (current_) {
        painter.setPen(QPen(QColor::fromRgba(colours.first), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 35, 35);
    }
    // The focus ring lies just inside the ring of the current level, at radius 34 against 35, and
    // both are drawn before the disc of radius 28, which leaves them visible around it.
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(t.accent), 2, Qt::DashLine));
        painter.drawEllipse(centre, 34, 34);
    }
    QLinearGradient fill(0, 6, 0, 66);
    fill.setColorAt(0, QColor::fromRgba(colours.first));
    fill.setColorAt(1, QColor::fromRgba(colours.second));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(centre, 28, 28);
    QFont font = this->font();
    font.setPixelSize(locked_ ? 14 : 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(locked_ ? QColor::fromRgba(t.inkSecondary) : QColor(Qt::white));
    painter.drawText(QRectF(8, 8, 56, 56), Qt::AlignCenter, locked_ ? QStringLiteral("🔒") : QString::number(level_));
    if (!locked_) {
        // The trail runs on under the node: a plate keeps its dots out from between and behind the stars.
        QColor plate = QColor::fromRgba(t.surface);
        plate.setAlphaF(0.92F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(8, 64, 56, 23), 11.5, 11.5);
        font.setPixelSize(14);
        painter.setFont(font);
        for (int i = 0; i < 3; ++i) {
            // The first stars_ marks are gold and the rest faint. The three slots of 16 start at
            // 12 and end at 60, inside the plate's 8 to 64.
            painter.setPen(QColor::fromRgba(i < stars_ ? 0xFFFFC53D : (t.isDark() ? 0x55FFFFFF : 0x55000000)));
            painter.drawText(QRectF(12 + i * 16, 66, 16, 20), Qt::AlignCenter, QStringLiteral("★"));
        }
    }
}

void Match3LevelNode::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys walk the nodes in level order like Tab.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left) {
        focusPreviousChild();
        return;
    }
    // These keys are handled here to act as a click; the others, Space among them, go on to the
    // base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

Match3LevelsPage::Match3LevelsPage(Match3Solo& solo, std::optional<Json> levels, QWidget* parent, Challenge onChallenge)
    : QWidget(parent), solo_(solo), levels_(std::move(levels)), snackTimer_(solo.feedback.clock()), onChallenge_(std::move(onChallenge))
{
    setObjectName(QStringLiteral("match3-levels"));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    // The bar names the game and leads back to the hall; its subtitle counts the stars once the pack is read.
    top_ = new GameTopBar(m3Text(this, QStringLiteral("match3")), {},
                          [this] { fireAndForget(showMatch3Rules(this, 0), "the match-3 rules"); },
                          [this] { fireAndForget(showGameSettings(this, solo_.feedback), "the game settings"); });
    scroller_ = new QScrollArea;
    scroller_->setFrameShape(QFrame::NoFrame);
    // The canvas takes the viewport's width, and each change of it reaches place through the
    // canvas's resize event.
    scroller_->setWidgetResizable(true);
    // The map is drawn on the backdrop: no fill behind it, and the design system's slim bar (a style sheet
    // here would give the bar the plain look).
    scroller_->setAutoFillBackground(false);
    scroller_->viewport()->setAutoFillBackground(false);
    VeradStyle::applyToScrollBars(scroller_);
    column->addWidget(scroller_, 1);
    // The stretches only take room while the map is hidden: the error then stands in the middle.
    column->addStretch(0);
    message_ = gameSheetText({}, 17, QFont::DemiBold, inkRole, Qt::AlignHCenter, nullptr);
    message_->setObjectName(QStringLiteral("m3-pack-error"));
    message_->hide();
    column->addWidget(message_);
    retry_ = gameSheetButton(m3Text(this, QStringLiteral("try_again")), QStringLiteral("m3-pack-retry"), true, nullptr);
    retry_->hide();
    connect(retry_, &QPushButton::clicked, this, [this] { loadPack(); });
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addStretch(0);
    snack_ = gameSheetText({}, 14, QFont::Medium, inkRole, Qt::AlignHCenter, nullptr);
    snack_->setObjectName(QStringLiteral("m3-snack"));
    snack_->hide();
    column->addWidget(snack_);
    column->addSpacing(12);
    auto* body = new QWidget;
    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(top_);
    page->addLayout(column, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new M3Backdrop(body));
    // Connected before the load, so a change reported by it is not missed. rebuild copes with
    // running this early: there are no nodes yet, and without a pack the subtitle is left alone.
    connect(&solo_.progress, &Match3ProgressBook::changed, this, [this] { rebuild(); });
    solo_.progress.load();
    loadPack();
}

// Ends the watches held by startLevel, so a start card that is answered after the page has gone
// does not resume into it.
Match3LevelsPage::~Match3LevelsPage() { life_.end(); }

int Match3LevelsPage::initialOffset(std::int64_t cleared, int levelCount)
{
    // The 0-based level to show is the first uncleared one, or the last once all are cleared: 12
    // of 60 cleared gives 12, which is level 13 in chapter 1.
    const int b = static_cast<int>(std::min<std::int64_t>(cleared + 1, levelCount)) - 1;
    const int chapter = b / 10;
    // Puts the middle of that level's row 300 below the top of the view. For the first levels this
    // can be negative, and the map then starts at 0.
    return std::max(0, (chapter + 1) * kHeader + kBanner + b * kRow + kRow / 2 - 300);
}

QPointF Match3LevelsPage::nodeCentre(int index, double width)
{
    const int i = index % 10;
    // The sine takes the whole index, so the winding runs on across chapters, while y starts again
    // in each. At width 400 the centre swings up to 112 to either side of 200, and index 0 stands
    // exactly in the middle.
    return {width / 2 + 0.28 * width * std::sin(0.9 * index), (i + 0.5) * kRow};
}

void Match3LevelsPage::loadPack()
{
    try {
        pack_ = solo_.pack.load();
    } catch (const std::exception& e) {
        qWarning().noquote() << "match3 level pack could not be loaded:" << e.what();
        // pack_ is not assigned when load throws, so openLevel keeps refusing and the retry button
        // can start loadPack again.
        showError();
        return;
    }
    (void)match3CheckLevelsHash(*pack_, levels_.value_or(Json()));
    message_->hide();
    retry_->hide();
    scroller_->show();
    build();
}

void Match3LevelsPage::showError()
{
    scroller_->hide();
    message_->setText(m3Text(this, QStringLiteral("pack_error")));
    message_->show();
    retry_->show();
    // The button must be visible to take the focus; with it, the keyboard can retry at once.
    retry_->setFocus();
}

void Match3LevelsPage::build()
{
    const int count = static_cast<int>(pack_->levels.size());
    // The nodes follow the canvas's own width, which the scroller sets after the page's.
    content_ = new MapCanvas(solo_, count, [this] { place(); }, nullptr);
    // A resizable scroll area shrinks its widget to the viewport unless a minimum stops it, so
    // this height is what makes the map scroll. It is the sum of banner, headers and rows, with 32
    // spare at the end.
    content_->setMinimumHeight(kBanner + chapterCount(count) * kHeader + count * kRow + 32);
    // Only the pointers are dropped here; the nodes belong to their canvas as child widgets.
    nodes_.clear();
    banner_ = nullptr;
    if (onChallenge_) {
        banner_ = new Match3ChallengeBanner(content_);
        connect(banner_, &QAbstractButton::clicked, this, [this] {
            // No level is passed from the banner, while the start card passes its own;
            // openMatch3Levels turns the difference into the room's options.
            if (onChallenge_) onChallenge_(std::nullopt);
        });
    }
    for (int level = 1; level <= count; ++level) {
        auto* node = new Match3LevelNode(level, content_);
        connect(node, &QAbstractButton::clicked, this, [this, level] { openLevel(level); });
        nodes_.push_back(node);
    }
    scroller_->setWidget(content_);
    // setWidget switches the widget's background fill on, so this has to come after it, or the
    // backdrop would be covered.
    content_->setAutoFillBackground(false);
    rebuild();
    place();
    scroller_->verticalScrollBar()->setValue(initialOffset(solo_.progress.state().cleared(), count));
}

void Match3LevelsPage::rebuild()
{
    const Match3Progress& progress = solo_.progress.state();
    for (Match3LevelNode* node : nodes_) {
        const int level = node->level();
        // An unlocked node is one that isOpen accepts, the same test openLevel makes on a click,
        // so the lock shown and the answer to a click agree.
        node->setState(static_cast<int>(progress.stars(level)), !progress.isOpen(level), level == progress.currentLevel());
    }
    if (pack_)
        top_->setSubtitle(m3Text(this, QStringLiteral("stars_total"),
                                 {{QStringLiteral("n"), static_cast<int>(progress.totalStars())},
                                  {QStringLiteral("m"), 3 * static_cast<int>(pack_->levels.size())}}));
    if (content_) content_->update();
}

void Match3LevelsPage::place()
{
    if (!content_) return;
    // The column is capped at kMaxWidth and centred: what a wider canvas has over is split evenly
    // between left and right.
    const double width = std::min<double>(content_->width(), kMaxWidth);
    const double left = (content_->width() - width) / 2;
    if (banner_) banner_->setGeometry(int(left + 16), 12, int(width - 32), kBanner - 24);
    for (std::size_t g = 0; g < nodes_.size(); ++g) {
        const int index = static_cast<int>(g);
        const QPointF centre = nodeCentre(index, width);
        // For index 23 this is kBanner + 3 * kHeader + 20 * kRow, the top of the third chapter's
        // first row; nodeCentre adds 3.5 * kRow.
        const double top = rowTop(index) - (index % 10) * kRow;
        nodes_[g]->move(static_cast<int>(left + centre.x() - 36), static_cast<int>(top + centre.y() - 40));
    }
}

void Match3LevelsPage::openLevel(int level)
{
    if (!pack_) return;
    const Match3Progress& progress = solo_.progress.state();
    // A locked node stays clickable, so that the click can explain itself: a tap on level 8 plays
    // the refusal sound and names level 7 for two seconds.
    if (!progress.isOpen(level)) {
        m3Play(solo_.feedback, M3Sfx::illegal);
        snack_->setText(m3Text(this, QStringLiteral("unlock_hint"), {{QStringLiteral("n"), level - 1}}));
        snack_->show();
        snackTimer_.start(kSnackTime, [this] { snack_->hide(); });
        return;
    }
    // A hint still on show is taken away together with its timer, so it does not linger beside the
    // start card.
    snackTimer_.stop();
    snack_->hide();
    m3Play(solo_.feedback, M3Sfx::select);
    fireAndForget(startLevel(level), "match3 start card");
}

QCoro::Task<void> Match3LevelsPage::startLevel(int level)
{
    // Taken before the first suspension: the page can be destroyed while the card is open, and
    // afterwards only the watch can tell whether its members may be touched.
    const LifeGuard::Watch watch = life_.watch();
    // Holds the pack for the whole coroutine, so the level handed to the card stays valid even if
    // the page goes.
    const std::shared_ptr<const Match3LevelPack> pack = pack_;
    const Match3Progress& progress = solo_.progress.state();
    std::function<void()> challenge;
    // The callback is copied into the closure instead of being reached through this page, which
    // closes when a challenge is chosen.
    if (onChallenge_) challenge = [onChallenge = onChallenge_, level] { onChallenge(level); };
    auto card = showMatch3StartCard(this, pack->levels.at(static_cast<std::size_t>(level - 1)), static_cast<int>(progress.stars(level)),
                                    progress.best(level), std::move(challenge));
    const std::optional<bool> play = co_await std::move(card);
    // play is empty when the card gives no answer; comparing with true treats that like a refusal.
    if (!watch.alive() || play != true) co_return;
    VeradNavigator* navigator = VeradNavigator::of(this);
    if (navigator == nullptr) co_return;
    auto* page = new Match3LevelPage(solo_, pack_, level);
    QWidget* route = gameTextScale(page);
    // The guard is set on the route, the wrapped widget the navigator receives, before it is
    // pushed, so a back finds it from the start.
    page->guardBack(route);
    auto pushed = navigator->pushPage(route, QStringLiteral("match3-level"));
    (void)co_await std::move(pushed);
}

void openMatch3Levels(QWidget* context, Match3Solo& solo, const Json& game, Match3RoomCreator create)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    if (navigator == nullptr) return;
    std::optional<Json> levels;
    // Levels that are missing or no object leave the value empty, and the check against the server
    // then has nothing to compare.
    if (const auto it = game.find("levels"); game.is_object() && it != game.end() && it->is_object()) levels = *it;
    Match3LevelsPage::Challenge onChallenge;
    if (create) {
        // The callback can run when the hall or the navigator has already been destroyed; these
        // pointers turn null then, and the checks below stop the creation.
        QPointer<QWidget> hall(context);
        QPointer<VeradNavigator> nav(navigator);
        onChallenge = [hall, nav, create](std::optional<int> level) {
            // The map closes first. The hall takes creations only while it is shown, which it is again once
            // the pop's transition has ended: then, after the frame that shows it, it creates the room as it
            // creates any other.
            std::optional<Json> options = level ? std::optional<Json>(Json{{"level", *level}}) : std::optional<Json>(Json::object());
            // Everything is captured by value because the pop takes away the map that holds the
            // outer callback, while this one still has to run.
            const auto createNow = [hall, create, options] {
                if (hall) VeradFrames::afterNextFrame(hall, [hall, create, options] { if (hall) create(hall, options); });
            };
            if (!nav || !hall) return;
            nav->pop();
            // With no transition running there would be no finished signal to wait for, so the
            // room is created right away.
            if (!nav->isTransitioning()) {
                createNow();
                return;
            }
            // The handler needs its own connection to cut it, and that exists only after connect
            // returns, so both share it through the pointer. Without the cut, every later
            // transition would create another room.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(nav, &VeradNavigator::transitionFinished, hall, [once, createNow] {
                QObject::disconnect(*once);
                createNow();
            });
        };
    }
    fireAndForget(navigator->pushPage(gameTextScale(new Match3LevelsPage(solo, std::move(levels), nullptr, std::move(onChallenge))),
                                      QStringLiteral("match3-levels")),
                  "match3 level map");
}

} // namespace kavo::match3
