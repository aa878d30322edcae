// The score challenge room: lobby, the one try, the kept try and its sending.
#include "games/match3/match3_online_view.h"

#include "base/async.h"
#include "base/json.h"
#include "games/match3/match3_backdrop.h"
#include "games/match3/match3_board.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_hud.h"
#include "games/match3/match3_kept_try.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_play_view.h"
#include "games/match3/match3_rules_sheet.h"
#include "games/match3/match3_sfx.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_parts.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::match3 {
namespace {

// The most the lobby's content takes across: two columns, or one.
constexpr int kTwoColumnsCap = 980;
// cardColumnWidth() works with the same two caps, so a change here moves the point where the hero
// card's pills wrap as well.
constexpr int kOneColumnCap = 560;

// A rounded panel painted in a colour role, with the line colour as its border when asked.
class OnlinePanel final : public QWidget {
public:
    using Fill = std::function<QColor(const VeradTokens&)>;
    // The fill is kept as a function of the tokens and asked at every paint, so the panel holds no
    // colour that could go stale. Radius 0 gives a plain strip.
    OnlinePanel(Fill fill, double radius, bool border, QWidget* parent) : QWidget(parent), fill_(std::move(fill)), radius_(radius), border_(border) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        p.setPen(border_ ? QPen(QColor::fromRgba(t.line), 1) : Qt::NoPen);
        p.setBrush(fill_(t));
        // A pen 1 wide is centred on its path, so the rectangle is drawn half a pixel inside the
        // widget; on the outer edge half of the border would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    Fill fill_;
    double radius_;
    bool border_;
};

QColor onlineSurface(const VeradTokens& t) { return QColor::fromRgba(t.surface); }

// The challenge card's band: the gradient from violet to rose with rounded upper corners.
class OnlineBand final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The path is a rounded rectangle joined with a plain rectangle over its lower half. At height
    // 80 the plain part covers 40 to 80 and fills the two lower corners, so the band meets the
    // card below it with a straight edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, width(), 0);
        fill.setColorAt(0, QColor::fromRgba(0xFF7C6CFF));
        fill.setColorAt(1, QColor::fromRgba(0xFFE0457B));
        QPainterPath path;
        const QRectF r(rect());
        path.addRoundedRect(r, 24, 24);
        QPainterPath lower;
        lower.addRect(r.adjusted(0, r.height() / 2, 0, 0));
        p.fillPath(path.united(lower), fill);
    }
};

// The rank disc of a leaderboard row.
class OnlineRankDisc final : public QWidget {
public:
    // The width of 28 is also that of the text badge leaderRow() uses for rows without a rank, so
    // names line up in both kinds of row.
    OnlineRankDisc(std::int64_t rank, QWidget* parent) : QWidget(parent), rank_(rank) { setFixedSize(28, 28); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        static constexpr QRgb stops[3][2] = {{0xFFFFE07A, 0xFFE08A00}, {0xFFE8ECF4, 0xFF9AA3B5}, {0xFFF3C29B, 0xFFB0692E}};
        QLinearGradient fill(0, 0, 0, 28);
        // The range check guards the index into stops: rank 1 reads stops[0], rank 3 reads
        // stops[2], and 0 or 4 falls back to a flat disc. The text colour below makes the same
        // test.
        if (rank_ >= 1 && rank_ <= 3) {
            fill.setColorAt(0, QColor::fromRgba(stops[rank_ - 1][0]));
            fill.setColorAt(1, QColor::fromRgba(stops[rank_ - 1][1]));
        } else {
            fill.setColorAt(0, QColor::fromRgba(t.surfaceRaised));
            fill.setColorAt(1, QColor::fromRgba(t.surfaceRaised));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(0, 0, 28, 28));
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(QFont::Black);
        p.setFont(f);
        p.setPen(rank_ >= 1 && rank_ <= 3 ? QColor(Qt::white) : QColor::fromRgba(t.inkSecondary));
        p.drawText(QRectF(0, 0, 28, 28), Qt::AlignCenter, QString::number(rank_));
    }

private:
    std::int64_t rank_;
};

// A leaderboard row that opens its entry when tapped (only submitted rows are given an action).
class OnlineRow final : public QWidget {
public:
    // A row without an action gets neither the hand cursor nor focus, so keyboard users step over
    // it.
    OnlineRow(bool own, std::function<void()> onTap, QWidget* parent) : QWidget(parent), own_(own), onTap_(std::move(onTap))
    {
        if (onTap_) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A row that is neither the player's own nor focused paints nothing and shows the card
        // behind it. An own row with focus gets both the soft fill and the accent outline.
        if (!own_ && !hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        p.setPen(hasFocus() ? QPen(QColor::fromRgba(t.accent), 2) : Qt::NoPen);
        p.setBrush(own_ ? QColor::fromRgba(t.accentSoft) : QColor(Qt::transparent));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The action runs on release and only when the pointer is still inside the row, so a press
        // can be called off by dragging away.
        if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return, Enter and Space act like a tap. Other keys, and these three on a row without an
        // action, go to the base class.
        if (onTap_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
            onTap_();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    bool own_;
    std::function<void()> onTap_;
};

// Takes no pointer input for the preview board under it.
class OnlineBlocker final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // QWidget ignores mouse events by default, which hands them on to the parent; accepting them
    // ends them here. Wheel events are not overridden, so they still travel up and the page
    // scrolls with the pointer over the preview.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
};

// The still board keeps the spec's aspect within its width.
class OnlinePreview final : public QWidget {
public:
    // Takes the board over as a child, so it is freed with this widget. No layout holds the two
    // children; resizeEvent() places them.
    OnlinePreview(QWidget* board, int rows, int cols, QWidget* parent) : QWidget(parent), board_(board), rows_(rows), cols_(cols)
    {
        board_->setParent(this);
        blocker_ = new OnlineBlocker(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // Height follows from the width in whole pixels: 9 rows by 8 columns at width 320 gives 320 *
    // 9 / 8 = 360. Without columns the preview is square, which also avoids dividing by zero.
    [[nodiscard]] int heightForWidth(int width) const override { return cols_ > 0 ? width * rows_ / cols_ : width; }
    [[nodiscard]] QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The smaller of the two cell sizes wins, so the whole board fits, and the rest is split
        // evenly. For 9 rows by 8 columns in 320 x 270 the cells could be 40 or 30; 30 gives a
        // board of 240 x 270 placed 40 from the left. The max(1, ...) keeps an empty spec from
        // dividing by zero.
        const double scale = std::min(double(width()) / std::max(1, cols_), double(height()) / std::max(1, rows_));
        const QSize size(int(scale * cols_), int(scale * rows_));
        board_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        blocker_->setGeometry(rect());
        // The blocker has to lie above the board, since the topmost widget under the pointer gets
        // the event first.
        blocker_->raise();
    }

private:
    QWidget* board_;
    QWidget* blocker_;
    int rows_;
    int cols_;
};

// The preview's own game, kept with the board that shows it.
class OnlinePreviewGame final : public QObject {
public:
    // Being a QObject lets the card own the game through its parent, because Match3Board is handed
    // no more than a plain pointer to it.
    OnlinePreviewGame(const Match3Spec& spec, std::int64_t seed, QObject* parent) : QObject(parent), game(spec, seed) {}
    Match3Game game;
};

QLabel* onlineText(const QString& text, double size, int weight, GameLineText::Role role, QWidget* parent,
                   Qt::Alignment alignment = Qt::AlignLeft)
{
    return gameSheetText(text, size, weight, std::move(role), alignment | Qt::AlignVCenter, parent);
}

// These three roles ignore the tokens: the whites stand on the band's fixed gradient, whatever the
// theme, and the amber is the lower colour of the first-place disc.
QRgb onlineWhite(const VeradTokens&) { return 0xFFFFFFFF; }
QRgb onlineWhiteSoft(const VeradTokens&) { return 0xE6FFFFFF; }
QRgb onlineAmber(const VeradTokens&) { return 0xFFE08A00; }

// The parent must not be null here: its tokens give the icon colour of an unfilled button and its
// pixel ratio the icon's sharpness.
QPushButton* onlineButton(const QString& label, const QString& key, bool filled, VeradGlyph glyph, QWidget* parent, int height)
{
    QPushButton* button = gameSheetButton(label, key, filled, parent);
    button->setIcon(veradGlyphButtonIcon(glyph, 18, filled ? 0xFFFFFFFF : gameTokens(parent).inkSecondary, parent->devicePixelRatioF()));
    button->setMinimumHeight(height);
    button->setAccessibleName(label);
    return button;
}

} // namespace

// The order matters. The position is read first because everything after it depends on view_;
// restore() then settles the phase from the kept try, and the closing rebuild() picks the face for
// that phase. services.feedback must be set, as the initialisers already use its clock.
Match3OnlineView::Match3OnlineView(const GameOnlineContract& contract, Match3OnlineServices services, QWidget* parent)
    : GameOnlineView(parent), services_(std::move(services)), contract_(contract), art_(std::make_unique<M3GemArt>()),
      timer_(services_.feedback->clock())
{
    setObjectName(QStringLiteral("m3-online"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    fireAndForget(services_.feedback->load(), "the game feedback switches");
    readPosition(contract_.position);
    // A room that is already over when it is opened stays silent: the closing sound belongs to the
    // moment setContract() sees the room finish.
    endCuePlayed_ = view_ && view_->finished();
    timer_.start(kTick, [this] { tick(); });
    if (view_) restore();
    rebuild();
}

// Ends the watches held by the coroutines. askGiveUp(), sendTry() or askSettle() resuming later
// finds its watch no longer alive and returns before touching a member.
Match3OnlineView::~Match3OnlineView() { life_.end(); }

// Seed and deadline together name the room's try: seed 42 with deadline 1000 gives
// "games.match3.challenge.42.1000", so another room with the same board but another deadline keeps
// its own. Without a readable position there is no key, which is why save() and clearStore() check
// view_ first.
QString Match3OnlineView::storeKey() const
{
    return view_ ? QStringLiteral("games.match3.challenge.%1.%2").arg(view_->seed).arg(view_->deadlineAt) : QString();
}

// Monotonic time, so changing the device's clock during a room does not shift the countdown.
std::int64_t Match3OnlineView::nowUs() const { return services_.feedback->clock().monotonicMicros(); }

// Replaces view_ as a whole, so pointers and references into the old one, such as the result of
// mine(), must not be used after this call.
void Match3OnlineView::readPosition(const Json& position)
{
    try {
        view_ = Match3ChallengeView::parse(position);
    } catch (const std::exception& e) {
        // A position of the wrong shape: the unavailable page, and the kept try stays for a later room.
        qWarning().noquote() << "match3 challenge position could not be read:" << e.what();
        view_.reset();
    }
    // The remaining time is counted from the moment this position arrived. Clearing the flag lets
    // tick() ask for one more reload if the new position runs out as well.
    receivedAtUs_ = nowUs();
    expiryAsked_ = false;
}

// Null for a spectator (a seat below 0 or past the entries), for a seat without an entry and
// without a readable position. The pointer leads into view_ and holds until the next
// readPosition().
const Match3Entry* Match3OnlineView::mine() const
{
    if (!view_ || contract_.mySeat < 0 || contract_.mySeat >= int(view_->entries.size())) return nullptr;
    const std::optional<Match3Entry>& entry = view_->entries[std::size_t(contract_.mySeat)];
    return entry ? &*entry : nullptr;
}

// False for a spectator too, so a caller that needs a player who has not sent yet has to test
// mine() as well.
bool Match3OnlineView::submitted() const { return mine() != nullptr && mine()->submitted; }

// The highest final score among the other seats, counting submitted entries that carry one. With
// own seat 0, seat 1 at 900, seat 2 still playing and seat 3 at 1200 the result is 1200; with no
// such entry it is empty, not 0.
std::optional<std::int64_t> Match3OnlineView::bestOther() const
{
    std::optional<std::int64_t> best;
    if (!view_) return best;
    for (std::size_t seat = 0; seat < view_->entries.size(); ++seat) {
        const std::optional<Match3Entry>& entry = view_->entries[seat];
        if (int(seat) == contract_.mySeat || !entry || !entry->submitted || !entry->finalScore) continue;
        // The first score found stands in for the missing best, so even a score of 0 counts as one
        // to beat.
        best = std::max(best.value_or(*entry->finalScore), *entry->finalScore);
    }
    return best;
}

QString Match3OnlineView::boardLabel() const
{
    if (view_ && view_->level) return m3Text(this, QStringLiteral("level_n"), {{QStringLiteral("n"), QString::number(*view_->level)}});
    return m3Text(this, QStringLiteral("random_board"));
}

// The room's state decides here, not the clock: a room still playing with no time left goes on
// showing a time until a position says it is over.
QString Match3OnlineView::timeLeftText(const QWidget* context, bool playing, std::int64_t remainingMs)
{
    return playing ? m3TimeLeft(context, remainingMs) : m3Text(context, QStringLiteral("ended"));
}

QString Match3OnlineView::timeLeft() const
{
    if (!view_) return {};
    return timeLeftText(this, view_->playing(), view_->remainingMs(nowUs(), receivedAtUs_));
}

// On a level one outcome comes first, and giving up outranks the rest; a missing "won" reads as
// not cleared. On a random board only giving up is worth a word. The move count follows when
// known, so a random board without one gives an empty line, which leaderRow() then leaves out.
QString Match3OnlineView::entryLine(const Match3Entry& entry) const
{
    QStringList parts;
    if (view_ && view_->level) {
        parts << m3Text(this, entry.stopped ? QStringLiteral("gave_up") : entry.won.value_or(false) ? QStringLiteral("cleared") : QStringLiteral("not_cleared"));
    } else if (entry.stopped) {
        parts << m3Text(this, QStringLiteral("gave_up"));
    }
    if (entry.movesUsed) parts << m3Text(this, QStringLiteral("moves_used"), {{QStringLiteral("n"), QString::number(*entry.movesUsed)}});
    return parts.join(QStringLiteral(" · "));
}

// Takes the room's newer state. Both comparisons need the old contract and the old view, so they
// are made before either is replaced. The page is rebuilt even for an unchanged position, because
// the seats or the live flag may differ.
void Match3OnlineView::setContract(const GameOnlineContract& contract)
{
    const bool samePosition = contract.revision == contract_.revision && contract.position == contract_.position;
    const bool wasFinished = view_ && view_->finished();
    contract_ = contract;
    if (!samePosition) {
        readPosition(contract_.position);
        // The entry can turn up in a position while this side is still playing, sending or showing
        // a failed send. The position wins: back to the lobby, and the kept try goes. This runs
        // after readPosition() because the store key comes from the new view.
        if (submitted() && phase_ != Phase::lobby) {
            phase_ = Phase::lobby;
            clearStore();
        }
        // Only the change from not finished to finished sounds, and only once in the life of this
        // view. A shared first place has rank 1 too and gets the winning sound.
        if (view_ && view_->finished() && !wasFinished && !endCuePlayed_) {
            endCuePlayed_ = true;
            const Match3Entry* own = mine();
            m3Play(*services_.feedback, own != nullptr && own->rank == 1 ? M3Sfx::win : M3Sfx::fail, std::nullopt, 0.8);
        }
    }
    rebuild();
}

// Brings back a try left behind by an earlier view of the same room. It needs view_ and runs
// before the first rebuild(), which then shows the phase chosen here. The stored moves are played
// again on a new game from the same spec and seed, so the state comes from the engine and not from
// the store.
void Match3OnlineView::restore()
{
    // With the entry in or the room over, a kept try has no further use and is removed.
    if (submitted() || !view_->playing()) {
        clearStore();
        return;
    }
    Preferences& store = services_.store();
    const std::optional<QString> text = store.getString(storeKey());
    if (!text) return;
    const auto stored = match3KeptTry(*text);
    if (!stored) return;
    // The moves the engine takes, up to the first it refuses (a changed level, a damaged store).
    auto game = std::make_unique<Match3Game>(view_->spec, view_->seed);
    std::vector<Match3Move> kept;
    for (const Match3Move& move : stored->first) {
        if (game->over()) break;
        try {
            (void)game->move(move[0], move[1]);
            // A move is kept only after the engine took it. If the 7th of 12 stored moves is
            // refused, 6 are kept, the log names move 7 of 12, and the try goes on from the 6th.
            kept.push_back(move);
        } catch (const std::exception& e) {
            qWarning().noquote() << "match3 kept try stops at move" << kept.size() + 1 << "of" << stored->first.size() << ":" << e.what();
            break;
        }
    }
    moves_ = kept;
    const bool stoppedAsked = stored->second;
    if (game->over() || stoppedAsked) {
        // An ended game counts as ended even when the player had asked to stop, so stopped_ is set
        // just for a game with play left in it.
        stopped_ = stoppedAsked && !game->over();
        // sendTry() reads game_ and stopped_, so both are set before it starts.
        game_ = std::move(game);
        fireAndForget(sendTry(), "the match3 kept try");
    } else {
        // The try goes on: showPlayView() hands moves_ to the play view for replay.
        phase_ = Phase::playing;
    }
}

// The checks are repeated although the button is disabled in a finished room, since the position
// may have changed after the lobby was drawn.
void Match3OnlineView::start()
{
    if (!view_ || !view_->playing() || submitted()) return;
    m3Play(*services_.feedback, M3Sfx::select);
    phase_ = Phase::playing;
    // A new number tells rebuild() that any play view at hand belongs to an earlier try and has to
    // be replaced.
    ++tryCount_;
    rebuild();
}

// The whole move log is written after each step, so a try cut off by closing the app can be
// replayed up to its last finished step.
void Match3OnlineView::onStep(Match3Game& game)
{
    moves_ = game.moveLog();
    save(false);
}

void Match3OnlineView::onEnd(Match3Game& game)
{
    // A copy, because the game passed in belongs to the play view, and sendTry() drops that view
    // as soon as it shows the sending card.
    game_ = std::make_unique<Match3Game>(game);
    stopped_ = false;
    const bool won = game.status() == Match3Status::won || game.status() == Match3Status::done;
    m3Play(*services_.feedback, won ? M3Sfx::win : M3Sfx::fail, std::nullopt, 0.8);
    moves_ = game.moveLog();
    // Saved before sending: if the answer never comes, restore() replays these moves, finds the
    // game over and sends it again.
    save(false);
    fireAndForget(sendTry(), "the match3 try");
}

void Match3OnlineView::giveUp() { fireAndForget(askGiveUp(), "the match3 give-up question"); }

// Asks before ending the try early. The question can stay open for a while, and the board goes on
// living under it, so what was true before the wait is tested again after it.
QCoro::Task<void> Match3OnlineView::askGiveUp()
{
    if (play_ == nullptr || !view_) co_return;
    const LifeGuard::Watch watch = life_.watch();
    const QString body = m3Text(this, view_->level ? QStringLiteral("give_up_body") : QStringLiteral("give_up_body_free"));
    auto asking = showGameConfirm(this, body, m3Text(this, QStringLiteral("send_result")), m3Text(this, QStringLiteral("give_up_title")), true);
    const bool confirmed = co_await std::move(asking);
    // While the question was open the view may have been destroyed, or a new position may have
    // dropped the play view. The watch has to be tested first, because play_ is itself a member.
    if (!watch.alive() || !confirmed || play_ == nullptr) co_return;
    Match3Game& game = play_->game();
    game_ = std::make_unique<Match3Game>(game);
    // A game that ended while the question was open is sent as a normal result, not as given up.
    stopped_ = game.status() == Match3Status::playing;
    moves_ = game.moveLog();
    // Stored as stopped, so reopening the room sends the try and does not let it be played on.
    save(true);
    co_await sendTry();
}

// game_ and stopped_ still hold the try that failed, so the same moves and score go out again.
void Match3OnlineView::submit() { fireAndForget(sendTry(), "the match3 try sent again"); }

// Sends the try in game_ and moves the phase from submitting to lobby or failed. The kept try is
// removed only after the answer is yes, so any other outcome leaves it for another attempt.
QCoro::Task<void> Match3OnlineView::sendTry()
{
    if (!game_ || !contract_.onAction) co_return;
    const LifeGuard::Watch watch = life_.watch();
    phase_ = Phase::submitting;
    // Drops the play view and shows the sending card before the wait begins.
    rebuild();
    // The score is the sum of score and bonus, the same sum ownCard() shows while sending: 1200
    // with a bonus of 300 goes out as 1500.
    Json action{{"type", "submit"}, {"moves", match3MovesJson(game_->moveLog())}, {"score", game_->score() + game_->bonus()}};
    // The key is present only for a try that was given up; an ordinary one goes without it.
    if (stopped_) action["stopped"] = true;
    bool accepted = false;
    try {
        accepted = co_await contract_.onAction(std::move(action));
    } catch (const std::exception&) {
        // An exception counts as a refusal, so the player gets the button to send again in both
        // cases.
        accepted = false;
    }
    // Tested before any member is used, since the page may have been closed during the wait.
    if (!watch.alive()) co_return;
    if (accepted) {
        clearStore();
        phase_ = Phase::lobby;
        rebuild();
        co_return;
    }
    m3Play(*services_.feedback, M3Sfx::illegal, std::nullopt, 0.6);
    phase_ = Phase::failed;
    rebuild();
    // The entry may have arrived although its answer did not. A fresh position that contains it
    // makes setContract() leave the failed phase. The call comes last because it may lead back
    // into this view.
    if (contract_.onReload) contract_.onReload();
}

void Match3OnlineView::settle() { fireAndForget(askSettle(), "the match3 settle question"); }

// Asks, then sends the settle action. The answer itself is not used: nothing changes on the page
// until a new contract arrives.
QCoro::Task<void> Match3OnlineView::askSettle()
{
    const LifeGuard::Watch watch = life_.watch();
    const QString title = m3Text(this, QStringLiteral("settle"));
    auto asking = showGameConfirm(this, m3Text(this, QStringLiteral("settle_body")), title, title, false);
    const bool confirmed = co_await std::move(asking);
    if (!watch.alive() || !confirmed || !contract_.onAction) co_return;
    Json action{{"type", "settle"}};
    (void)co_await contract_.onAction(std::move(action));
}

// Writes moves_, not the game's own log, so callers update moves_ first. The object holds "moves"
// and "stopped", the pair restore() gets back from match3KeptTry(). Without a position or a store
// nothing is written.
void Match3OnlineView::save(bool stopped)
{
    if (!view_ || !services_.store) return;
    services_.store().setString(storeKey(), dumpJsonText((Json{{"moves", match3MovesJson(moves_)}, {"stopped", stopped}})));
}

// The key comes from view_, so this has to run while the room's position is still the readable
// one.
void Match3OnlineView::clearStore()
{
    if (!view_ || !services_.store) return;
    services_.store().remove(storeKey());
}

void Match3OnlineView::tick()
{
    // The timer is started anew on each tick, and before the early return, so a room with an
    // unreadable position goes on ticking and picks up the countdown when a good one comes.
    timer_.start(kTick, [this] { tick(); });
    if (!view_) return;
    // Redraws the lobby so that its time left moves on. A running try is left alone here.
    if (phase_ != Phase::playing || submitted() || !view_->playing()) rebuild();
    // At zero the view does not end the room by itself; it asks for a new position, once per
    // position received. Without the flag each tick would ask again until the answer came.
    if (view_->playing() && view_->remainingMs(nowUs(), receivedAtUs_) <= 0 && !expiryAsked_) {
        expiryAsked_ = true;
        if (contract_.onReload) contract_.onReload();
    }
}

// Rebuilds only when a width limit is crossed: one column against two, or pills on one line
// against two. With pillsWidth_ at 408 on a one-column page, 440 wide leaves a card of 408 and
// they fit, while 430 leaves 398 and they wrap. Other sizes are left to the layouts.
void Match3OnlineView::resizeEvent(QResizeEvent* event)
{
    GameOnlineView::resizeEvent(event);
    if (lobby_ != nullptr && view_ && ((width() >= kWideFrom) != twoColumns_ || (pillsWidth_ > cardColumnWidth(width())) != pillsWrapped_)) rebuild();
}

// Chooses between two faces, the play view and the lobby (or the unavailable page), and can be
// called after any change. The play view survives repeated calls; the lobby is made anew each
// time, so nothing worth keeping may live in its widgets.
void Match3OnlineView::rebuild()
{
    const bool playFace = view_ && phase_ == Phase::playing && !submitted() && view_->playing();
    if (playFace) {
        if (lobby_ != nullptr) {
            lobby_->hide();
            lobby_->deleteLater();
            lobby_ = nullptr;
        }
        // A play view of the current try stays as it is. Replacing it on each contract update
        // would restart the board in the middle of a move.
        if (play_ == nullptr || playKey_ != tryCount_) showPlayView();
        return;
    }
    dropPlayView();
    QWidget* made = view_ ? buildLobby() : buildUnavailable();
    if (lobby_ != nullptr) {
        // replaceWidget() gives back the old layout item, which the caller has to free; the widget
        // it held is not deleted with it.
        delete layout_->replaceWidget(lobby_, made);
        lobby_->hide();
        // Deleted later, because the click that led here may come from a button inside the old
        // lobby.
        lobby_->deleteLater();
    } else {
        layout_->addWidget(made);
    }
    lobby_ = made;
    lobby_->show();
}

// Needs a readable position. The spec and seed of the room give the board, and the two callbacks
// bring each step and the end back to this view for saving and sending.
void Match3OnlineView::showPlayView()
{
    dropPlayView();
    auto* giveUpButton = gameSheetButton(m3Text(this, QStringLiteral("give_up")), QStringLiteral("m3-give-up"), false, nullptr);
    giveUpButton->setIcon(veradGlyphButtonIcon(VeradGlyph::flag, 20, gameTokens(this).danger, devicePixelRatioF()));
    giveUpButton->setAccessibleName(giveUpButton->text());
    connect(giveUpButton, &QPushButton::clicked, this, [this] { giveUp(); });
    Match3PlayParams params;
    params.spec = view_->spec;
    params.seed = view_->seed;
    params.title = m3Text(this, QStringLiteral("challenge"));
    params.subtitle = boardLabel();
    // After restore() these moves take the new board to where the kept try stood.
    params.replay = moves_;
    params.onStep = [this](Match3Game& game) { onStep(game); };
    params.onEnd = [this](Match3Game& game) { onEnd(game); };
    // Read once, when the view is made: a result another player sends during the try does not
    // change the mark shown on this board.
    params.toBeat = bestOther();
    params.trailing = giveUpButton;
    params.onRules = [this] { fireAndForget(showMatch3Rules(this, 6), "the match3 rules"); };
    play_ = new Match3PlayView(*services_.feedback, std::move(params), this);
    play_->setObjectName(QStringLiteral("challenge-%1").arg(tryCount_));
    // Remembers which try this view shows, for the test in rebuild().
    playKey_ = tryCount_;
    layout_->addWidget(play_);
    play_->show();
}

void Match3OnlineView::dropPlayView()
{
    if (play_ == nullptr) return;
    // Its own callback may be calling: let it go once the event is done.
    play_->hide();
    play_->deleteLater();
    play_ = nullptr;
    playKey_ = -1;
}

// Stands in for the lobby when the position could not be read. It may use contract_ but not view_,
// which is empty here.
QWidget* Match3OnlineView::buildUnavailable()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("m3-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new GameTopBar(contract_.title, {}, {}, {}, page));
    column->addStretch(1);
    column->addWidget(onlineText(gameText(page, QStringLiteral("game_unavailable")), 16, QFont::DemiBold, gameInkSecondary, page, Qt::AlignHCenter));
    QPushButton* back = gameSheetButton(gameText(page, QStringLiteral("back")), QStringLiteral("m3-unavailable-back"), true, page);
    connect(back, &QPushButton::clicked, this, [this] { if (contract_.onLeave) contract_.onLeave(); });
    column->addSpacing(16);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

// Needs a readable position, as do the cards it calls. It also notes the column choice that
// resizeEvent() compares with later.
QWidget* Match3OnlineView::buildLobby()
{
    twoColumns_ = width() >= kWideFrom;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("m3-lobby"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GameTopBar(contract_.title, m3Text(this, QStringLiteral("challenge")) + QStringLiteral(" · ") + boardLabel(),
                                     [this] { fireAndForget(showMatch3Rules(this, 6), "the match3 rules"); },
                                     [this] { fireAndForget(showGameSettings(this, *services_.feedback), "the game settings"); }, page));
    if (!contract_.live) {
        auto* strip = new OnlinePanel([](const VeradTokens& t) {
            QColor c = QColor::fromRgba(t.warningFill);
            c.setAlphaF(0.2);
            return c;
        }, 0, false, page);
        strip->setObjectName(QStringLiteral("m3-reconnecting"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(12, 6, 12, 6);
        row->addWidget(onlineText(gameText(page, QStringLiteral("reconnecting")), 12.5, QFont::Normal, gameInkSecondary, strip, Qt::AlignHCenter));
        column->addWidget(strip);
    }
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The design system's slim bar, not the platform's track and arrows along the page's right edge.
    VeradStyle::applyToScrollBars(scroll);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    // The 16 on each side, like the column spacing of 14 below, is counted again in
    // cardColumnWidth(); change them together or the pills wrap at the wrong width.
    centre->setContentsMargins(16, 16, 16, 24);
    auto* inner = new QWidget(content);
    // A layout centres a widget that reaches its maximum width, so on a wide page the content
    // stays in the middle.
    inner->setMaximumWidth(twoColumns_ ? kTwoColumnsCap : kOneColumnCap);
    centre->addWidget(inner);
    if (twoColumns_) {
        auto* columns = new QHBoxLayout(inner);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(14);
        auto* left = new QVBoxLayout;
        left->setSpacing(12);
        left->addWidget(heroCard(inner));
        left->addWidget(ownCard(inner));
        left->addWidget(boardCard(inner));
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->setSpacing(12);
        right->addWidget(leaderboard(inner));
        right->addWidget(actions(inner));
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
    } else {
        // With one column the leaderboard and the buttons come before the board preview, which
        // would otherwise push them far down the page.
        auto* one = new QVBoxLayout(inner);
        one->setContentsMargins(0, 0, 0, 0);
        one->setSpacing(12);
        one->addWidget(heroCard(inner));
        one->addWidget(ownCard(inner));
        one->addWidget(leaderboard(inner));
        one->addWidget(actions(inner));
        one->addWidget(boardCard(inner));
        one->addStretch(1);
    }
    veradSetSeeThroughWidget(scroll, content);
    column->addWidget(scroll, 1);
    return new M3Backdrop(page, this);
}

// Works out the hero card's width before any layout has run, as the pills need it while the card
// is being built. A one-column page 400 wide gives 400 - 32 = 368, and one 700 wide is capped at
// 560. A two-column page 1100 wide is capped at 980, leaving (980 - 14) / 2 = 483.
int Match3OnlineView::cardColumnWidth(int pageWidth)
{
    // The page's margins of 16, the inner width's cap, and two columns 14 apart.
    const bool two = pageWidth >= kWideFrom;
    const int inner = std::min(pageWidth - 32, two ? kTwoColumnsCap : kOneColumnCap);
    return two ? (inner - 14) / 2 : inner;
}

QWidget* Match3OnlineView::heroCard(QWidget* parent)
{
    auto* card = new OnlinePanel(onlineSurface, 24, false, parent);
    card->setObjectName(QStringLiteral("m3-hero"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(8);
    auto* band = new OnlineBand(card);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(16, 14, 16, 14);
    bandRow->setSpacing(12);
    bandRow->addWidget(new M3GemIcon(*art_, 32, 44, 0.15, band));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(onlineText(boardLabel(), 22, QFont::Black, onlineWhite, band));
    // "Same board for everyone · one try each · 24 h" breaks between its parts only.
    const QString tagline = m3Text(this, QStringLiteral("challenge_sub"));
    QLabel* sub = onlineText(gameUnbrokenParts(tagline), 12.5, QFont::Normal, onlineWhiteSoft, band);
    sub->setObjectName(QStringLiteral("m3-challenge-tagline"));
    // The shown text has been changed to control its line breaks, so the accessible name carries
    // the plain sentence.
    sub->setAccessibleName(tagline);
    sub->setWordWrap(true);
    texts->addWidget(sub);
    bandRow->addLayout(texts, 1);
    column->addWidget(band);
    const Match3Spec& spec = view_->spec;
    auto* goals = new QVBoxLayout;
    goals->setContentsMargins(16, 4, 16, 0);
    goals->setSpacing(6);
    if (spec.goals.empty())
        goals->addWidget(onlineText(m3Text(this, QStringLiteral("goal_free"), {{QStringLiteral("n"), QString::number(spec.moves)}}), 14.5,
                                    QFont::DemiBold, gameInk, card));
    // A spec without goals skips this loop and has the line above instead, which gives the number
    // of moves.
    for (const Match3Goal& goal : spec.goals) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(m3GoalIcon(*art_, goal, 26, card));
        row->addWidget(onlineText(m3GoalText(this, goal), 14.5, QFont::DemiBold, gameInk, card), 1);
        goals->addLayout(row);
    }
    column->addLayout(goals);
    // The pills wrap: where they do not fit the card's column, the played count goes to a line of its own.
    auto* pillLines = new QVBoxLayout;
    pillLines->setContentsMargins(16, 4, 16, 0);
    pillLines->setSpacing(6);
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    pillLines->addLayout(pills);
    const auto pill = [&](VeradGlyph glyph, const QString& text, const QString& key) {
        auto* box = new OnlinePanel([](const VeradTokens& t) { return QColor::fromRgba(t.surfaceRaised); }, 12, false, card);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 5, 10, 5);
        row->setSpacing(6);
        row->addWidget(new GameGlyph(glyph, 15, gameInkSecondary, box));
        QLabel* label = onlineText(text, 12.5, QFont::DemiBold, gameInkSecondary, box);
        // Without wrapping, the size hint is the full width of the text on one line, which the sum
        // below relies on.
        label->setWordWrap(false);
        label->setObjectName(key);
        row->addWidget(label);
        return box;
    };
    // All three are made before they are placed, since their widths decide whether they share a
    // line. The time left is fixed text; it moves on because the lobby is rebuilt on ticks.
    QWidget* const shown[] = {
        pill(VeradGlyph::games, m3Text(this, QStringLiteral("moves_n"), {{QStringLiteral("n"), QString::number(spec.moves)}}),
             QStringLiteral("m3-moves-pill")),
        pill(VeradGlyph::clock, timeLeft(), QStringLiteral("m3-deadline")),
        pill(VeradGlyph::people,
             m3Text(this, QStringLiteral("players_done"),
                    {{QStringLiteral("n"), QString::number(view_->submittedCount())}, {QStringLiteral("m"), QString::number(view_->joined())}}),
             QStringLiteral("m3-played"))};
    // The width one line would need: 32 for the side margins and two gaps of 8, then the pills.
    // Pills of 110, 120 and 130 make 48 + 360 = 408.
    pillsWidth_ = 32 + 2 * pills->spacing();
    for (QWidget* box : shown) pillsWidth_ += box->sizeHint().width();
    pillsWrapped_ = pillsWidth_ > cardColumnWidth(width());
    pills->addWidget(shown[0]);
    pills->addWidget(shown[1]);
    if (pillsWrapped_) {
        pills->addStretch(1);
        // From here pills means the second line, so the code after this block adds the third pill
        // to the right line in both cases.
        pills = new QHBoxLayout;
        pills->setSpacing(8);
        pillLines->addLayout(pills);
    }
    pills->addWidget(shown[2]);
    pills->addStretch(1);
    column->addLayout(pillLines);
    return card;
}

// Shows one of four faces, tested in this order: a spectator's note, the submitted result, the try
// being sent or failed, and the invitation to play. The submitted entry comes before the phase, so
// a result in the position outranks what this side still believes about its sending.
QWidget* Match3OnlineView::ownCard(QWidget* parent)
{
    auto* card = new OnlinePanel(onlineSurface, 22, true, parent);
    card->setObjectName(QStringLiteral("m3-my-card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    const Match3Entry* own = mine();
    if (own == nullptr) {
        column->addWidget(onlineText(m3Text(this, QStringLiteral("spectating")), 14.5, QFont::Normal, gameInkSecondary, card));
        return card;
    }
    if (own->submitted) {
        card->setObjectName(QStringLiteral("m3-my-result"));
        auto* head = new QHBoxLayout;
        head->addWidget(onlineText(m3Text(this, QStringLiteral("your_result")), 13, QFont::Bold, gameInkSecondary, card));
        head->addStretch(1);
        head->addWidget(new GameGlyph(VeradGlyph::check, 15, gamePositive, card));
        QLabel* verified = onlineText(m3Text(this, QStringLiteral("verified")), 12.5, QFont::DemiBold, gamePositive, card);
        verified->setWordWrap(false);
        head->addWidget(verified);
        column->addLayout(head);
        auto* scoreRow = new QHBoxLayout;
        scoreRow->setSpacing(10);
        QLabel* score = onlineText(m3Number(this, own->finalScore.value_or(0)), 34, QFont::Black, gameInk, card);
        score->setObjectName(QStringLiteral("m3-my-score"));
        scoreRow->addWidget(score, 0, Qt::AlignBottom);
        if (view_->level) scoreRow->addWidget(new M3Stars(int(own->stars.value_or(0)), 20, 2, card), 0, Qt::AlignBottom);
        scoreRow->addStretch(1);
        if (own->rank) {
            // Rank 1 is a shared first place when the room has two or more winners; with one
            // winner the usual rank text is shown.
            const bool tied = *own->rank == 1 && view_->winners.size() >= 2;
            QLabel* rank = onlineText(tied ? m3Text(this, QStringLiteral("tied_first"))
                                           : m3Text(this, QStringLiteral("you_rank"), {{QStringLiteral("n"), QString::number(*own->rank)}}),
                                      15, QFont::ExtraBold, *own->rank == 1 ? GameLineText::Role(onlineAmber) : GameLineText::Role(gameInkSecondary), card);
            rank->setObjectName(QStringLiteral("m3-my-rank"));
            scoreRow->addWidget(rank, 0, Qt::AlignBottom);
        }
        column->addLayout(scoreRow);
        column->addWidget(onlineText(entryLine(*own), 13, QFont::Normal, gameInkSecondary, card));
        // The notice repeats the entry's final score, the one the room counts, not a score from
        // the game on this device.
        if (own->desync) {
            auto* notice = new OnlinePanel([](const VeradTokens& t) {
                QColor c = QColor::fromRgba(t.warningFill);
                c.setAlphaF(0.14);
                return c;
            }, 12, false, card);
            notice->setObjectName(QStringLiteral("m3-desync"));
            auto* row = new QHBoxLayout(notice);
            row->setContentsMargins(10, 8, 10, 8);
            row->addWidget(new GameGlyph(VeradGlyph::info, 16, gameInkSecondary, notice));
            QLabel* text = onlineText(m3Text(this, QStringLiteral("desync"), {{QStringLiteral("n"), m3Number(this, own->finalScore.value_or(0))}}), 12.5,
                                      QFont::Normal, gameInk, notice);
            text->setWordWrap(true);
            row->addWidget(text, 1);
            column->addWidget(notice);
        }
        if (view_->playing()) column->addWidget(onlineText(m3Text(this, QStringLiteral("waiting_others")), 12.5, QFont::Normal, gameInkMuted, card));
        return card;
    }
    if (phase_ == Phase::submitting || phase_ == Phase::failed) {
        column->addWidget(onlineText(m3Text(this, QStringLiteral("your_result")), 13, QFont::Bold, gameInkSecondary, card));
        // No entry is submitted yet, so the number comes from the local game: score plus bonus, as
        // sendTry() sends it.
        column->addWidget(onlineText(m3Number(this, game_ ? game_->score() + game_->bonus() : 0), 30, QFont::Black, gameInk, card));
        if (phase_ == Phase::submitting) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(new DelayedSpinner(services_.feedback->clock(), card));
            QLabel* sending = onlineText(m3Text(this, QStringLiteral("submitting")), 13, QFont::Normal, gameInkSecondary, card);
            sending->setObjectName(QStringLiteral("m3-sending"));
            row->addWidget(sending, 1);
            column->addLayout(row);
        } else {
            QLabel* failed = onlineText(m3Text(this, QStringLiteral("submit_failed")), 13, QFont::DemiBold, gameDanger, card);
            failed->setObjectName(QStringLiteral("m3-send-failed"));
            column->addWidget(failed);
            QPushButton* again = onlineButton(m3Text(this, QStringLiteral("submit_again")), QStringLiteral("m3-resubmit"), true, VeradGlyph::refresh, card, 46);
            connect(again, &QPushButton::clicked, this, [this] { submit(); });
            column->addWidget(again);
        }
        return card;
    }
    if (const std::optional<std::int64_t> best = bestOther())
        column->addWidget(onlineText(m3Text(this, QStringLiteral("to_beat"), {{QStringLiteral("n"), m3Number(this, *best)}}), 16, QFont::ExtraBold,
                                     gameInk, card, Qt::AlignHCenter));
    QPushButton* play = onlineButton(m3Text(this, QStringLiteral("play_turn")), QStringLiteral("m3-play-challenge"), true, VeradGlyph::play, card, 52);
    // In a finished room the button stays visible but cannot be pressed; start() makes the same
    // test.
    play->setEnabled(view_->playing());
    connect(play, &QPushButton::clicked, this, [this] { start(); });
    column->addWidget(play);
    column->addWidget(onlineText(m3Text(this, QStringLiteral("one_try")), 12.5, QFont::Normal, gameInkMuted, card, Qt::AlignHCenter));
    return card;
}

// Builds a still picture of the room's starting board by giving a game of its own the same spec
// and seed. Nothing here touches the player's try.
QWidget* Match3OnlineView::boardCard(QWidget* parent)
{
    auto* card = new OnlinePanel([](const VeradTokens& t) {
        QColor c = QColor::fromRgba(t.surface);
        c.setAlphaF(0.7);
        return c;
    }, 22, true, parent);
    card->setObjectName(QStringLiteral("m3-preview"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    column->addWidget(onlineText(m3Text(this, QStringLiteral("view_board")), 12.5, QFont::Bold, gameInkSecondary, card));
    auto* game = new OnlinePreviewGame(view_->spec, view_->seed, card);
    Match3BoardParams params;
    params.game = &game->game;
    // The board must stay still: no input, no intro, and a hint delay of a day so that no hint
    // shows up. An intro would also start over whenever a tick rebuilt the lobby.
    params.interactive = false;
    params.hintDelay = std::chrono::hours(24);
    params.intro = false;
    // Made without a parent, because OnlinePreview takes it over just below.
    auto* board = new Match3Board(*services_.feedback, std::move(params), nullptr);
    board->setObjectName(QStringLiteral("preview-%1").arg(view_->seed));
    column->addWidget(new OnlinePreview(board, view_->spec.rows, view_->spec.cols, card));
    return card;
}

QWidget* Match3OnlineView::leaderboard(QWidget* parent)
{
    auto* card = new OnlinePanel(onlineSurface, 22, true, parent);
    card->setObjectName(QStringLiteral("m3-leaderboard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 14, 12, 12);
    column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(4, 0, 4, 6);
    head->setSpacing(8);
    head->addWidget(new GameGlyph(VeradGlyph::crown, 18, gameInk, card));
    head->addWidget(onlineText(m3Text(this, QStringLiteral("leaderboard")), 15, QFont::ExtraBold, gameInk, card));
    head->addStretch(1);
    if (view_->finished()) {
        // Any reason other than "expired" reads as complete.
        QLabel* reason = onlineText(m3Text(this, view_->reason == "expired" ? QStringLiteral("reason_expired") : QStringLiteral("reason_complete")), 12,
                                    QFont::Normal, gameInkMuted, card);
        reason->setObjectName(QStringLiteral("m3-reason"));
        head->addWidget(reason);
    }
    column->addLayout(head);
    const std::vector<int> order = view_->order();
    // order() lists seat numbers from the top down; place is the 0-based position in that list and
    // not a rank, as leaderRow() keeps the two apart.
    for (std::size_t place = 0; place < order.size(); ++place) column->addWidget(leaderRow(order[place], int(place), card));
    return card;
}

// The seat must be a valid index into the entries. An empty entry is an open seat, one not yet
// submitted is a player still to play, and a submitted one can be opened. The contract may list
// fewer seats than there are entries, so the label and the avatar are read only when hasSeat is
// true.
QWidget* Match3OnlineView::leaderRow(int seat, int place, QWidget* parent)
{
    const std::optional<Match3Entry>& entry = view_->entries[std::size_t(seat)];
    const bool done = entry && entry->submitted;
    const bool hasSeat = seat < int(contract_.seats.size());
    std::function<void()> onTap;
    // The action holds its own copy of the entry, so it does not depend on view_, which the next
    // position replaces.
    if (done) onTap = [this, seat, e = *entry] { showEntry(seat, e); };
    auto* row = new OnlineRow(seat == contract_.mySeat, std::move(onTap), parent);
    row->setObjectName(QStringLiteral("m3-row-%1").arg(seat));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 10, 6);
    line->setSpacing(10);
    // A ranked entry gets the disc. A submitted one without a rank shows its place, so index 0
    // reads 1, and a seat that has not submitted shows a dash.
    if (entry && entry->rank) {
        line->addWidget(new OnlineRankDisc(*entry->rank, row));
    } else {
        QLabel* badge = onlineText(done ? QString::number(place + 1) : QStringLiteral("–"), 13, QFont::Bold, gameInkMuted, row, Qt::AlignHCenter);
        badge->setFixedWidth(28);
        line->addWidget(badge);
    }
    QWidget* avatar = entry && hasSeat && contract_.seats[std::size_t(seat)].avatar ? contract_.seats[std::size_t(seat)].avatar(row) : nullptr;
    // Covers an open seat, a seat without an avatar maker and a maker that returned nothing. The
    // disc is a circle because its radius 17 is half of the 34 set below, and the glyph of 18 with
    // margins of 8 fills exactly that.
    if (avatar == nullptr) {
        auto* disc = new OnlinePanel([](const VeradTokens& t) { return QColor::fromRgba(t.surfaceRaised); }, 17, false, row);
        auto* centre = new QHBoxLayout(disc);
        centre->setContentsMargins(8, 8, 8, 8);
        centre->addWidget(new GameGlyph(VeradGlyph::addFriend, 18, gameInkMuted, disc));
        avatar = disc;
    }
    avatar->setFixedSize(34, 34);
    line->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    QString name;
    if (!entry) {
        name = m3Text(this, QStringLiteral("open_seat"));
    } else {
        name = hasSeat ? contract_.seats[std::size_t(seat)].label : QString();
        // A seat without a label is named by its number counted from 1: seat 2 becomes "#3".
        if (name.isEmpty()) name = QStringLiteral("#%1").arg(seat + 1);
    }
    nameRow->addWidget(onlineText(name, 15, QFont::Bold, entry ? gameInk : gameInkMuted, row));
    // Looked up in the list, as several seats can win together; each of them gets a crown.
    const bool winner = std::find(view_->winners.begin(), view_->winners.end(), seat) != view_->winners.end();
    if (winner) nameRow->addWidget(new GameGlyph(VeradGlyph::crown, 16, onlineAmber, row));
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    QString under;
    if (done) under = entryLine(*entry);
    else if (entry) under = m3Text(this, QStringLiteral("not_played"));
    if (!under.isEmpty()) texts->addWidget(onlineText(under, 12.5, QFont::Normal, gameInkSecondary, row));
    line->addLayout(texts, 1);
    QString score;
    if (done) {
        if (view_->level) line->addWidget(new M3Stars(int(entry->stars.value_or(0)), 13, 1, row));
        score = m3Number(this, entry->finalScore.value_or(0));
        QLabel* shownScore = onlineText(score, 16, QFont::Black, gameInk, row);
        shownScore->setWordWrap(false); // a number reads whole, never broken at its separator
        line->addWidget(shownScore);
    }
    // Read as place, name, score and state.
    QStringList spoken{QString::number(entry && entry->rank ? *entry->rank : place + 1), name};
    if (!score.isEmpty()) spoken << score;
    if (!under.isEmpty()) spoken << under;
    // The rank disc is painted and the stars are a widget of their own, so the row spells its
    // content out as one name. An unranked row gives its place as the number, even where the badge
    // shows a dash.
    row->setAccessibleName(spoken.join(QStringLiteral(", ")));
    return row;
}

QWidget* Match3OnlineView::actions(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Whether this player may close the room early comes with the position; it is not worked out
    // here.
    if (view_->canSettle) {
        QPushButton* settleButton = onlineButton(m3Text(this, QStringLiteral("settle")), QStringLiteral("m3-settle"), false, VeradGlyph::flag, box, 46);
        connect(settleButton, &QPushButton::clicked, this, [this] { settle(); });
        column->addWidget(settleButton);
    }
    if (view_->finished()) {
        QPushButton* again = onlineButton(m3Text(this, QStringLiteral("new_challenge")), QStringLiteral("m3-new-challenge"), false, VeradGlyph::refresh, box, 46);
        connect(again, &QPushButton::clicked, this, [this] { if (contract_.onPlayAgain) contract_.onPlayAgain(); });
        column->addWidget(again);
    }
    // submitted() is false for a spectator, so spectators get the way back as well.
    if (!submitted()) {
        QPushButton* back = gameSheetButton(gameText(this, QStringLiteral("back")), QStringLiteral("m3-back"), false, box);
        back->setMinimumHeight(44);
        connect(back, &QPushButton::clicked, this, [this] { if (contract_.onLeave) contract_.onLeave(); });
        column->addWidget(back);
    }
    return box;
}

// Fills the sheet completely before opening it. The entry is a reference to the copy held by the
// tapped row, and a rebuild can delete that row while the sheet is open, so nothing in the sheet
// may keep the reference.
void Match3OnlineView::showEntry(int seat, const Match3Entry& entry)
{
    auto* sheet = new GameSheet(QStringLiteral("m3-entry"), GameSheet::Place::bottom);
    const bool hasSeat = seat < int(contract_.seats.size());
    if (hasSeat && contract_.seats[std::size_t(seat)].avatar) {
        QWidget* avatar = contract_.seats[std::size_t(seat)].avatar(sheet->card);
        avatar->setFixedSize(52, 52);
        sheet->column->addWidget(avatar, 0, Qt::AlignHCenter);
    }
    QString name = hasSeat ? contract_.seats[std::size_t(seat)].label : QString();
    if (name.isEmpty()) name = QStringLiteral("#%1").arg(seat + 1);
    sheet->column->addWidget(onlineText(name, 18, QFont::ExtraBold, gameInk, sheet->card, Qt::AlignHCenter));
    sheet->column->addWidget(onlineText(m3Number(this, entry.finalScore.value_or(0)), 34, QFont::Black, gameInk, sheet->card, Qt::AlignHCenter));
    if (view_ && view_->level) sheet->column->addWidget(new M3Stars(int(entry.stars.value_or(0)), 24, 3, sheet->card), 0, Qt::AlignHCenter);
    sheet->column->addWidget(onlineText(entryLine(entry), 14, QFont::Normal, gameInkSecondary, sheet->card, Qt::AlignHCenter));
    if (entry.rank) {
        // First place reads as winner or, with two or more winners, as tied first; rank 2 reads
        // "#2".
        const QString rank = *entry.rank == 1 ? m3Text(this, view_ && view_->winners.size() >= 2 ? QStringLiteral("tied_first") : QStringLiteral("winner"))
                                              : QStringLiteral("#%1").arg(*entry.rank);
        QLabel* label = onlineText(rank, 14, QFont::Bold, gameInkSecondary, sheet->card, Qt::AlignHCenter);
        label->setObjectName(QStringLiteral("m3-entry-rank"));
        sheet->column->addWidget(label);
    }
    // The task is passed as a parameter because parameters move into the coroutine's frame and
    // live until it ends. A capture would sit in the temporary lambda, which is gone after this
    // statement while the sheet is still open.
    fireAndForget([](QCoro::Task<VeradOverlay::Result> opened) -> QCoro::Task<void> { (void)co_await std::move(opened); }(
                      VeradOverlayHost::of(this)->open(sheet)),
                  "the match3 entry sheet");
}

// Ties this view to the game key "match3", so the services given here are what views made for that
// key work with.
void registerMatch3OnlineView(GameOnlineViews& views, Match3OnlineServices services)
{
    addGameOnlineView<Match3OnlineView>(views, QStringLiteral("match3"), std::move(services));
}

} // namespace kavo::match3
