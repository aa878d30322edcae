// The records page: one fetch at a time, totals and per-game lines from the newest page, recent games
// appended page by page.
#include "games/hall/game_records_page.h"

#include "base/errors.h"
#include "games/hall/hall_pull_refresh.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_clock_text.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
namespace {

using Role = GameLineText::Role;

// Counts and times are read leniently: a value that is not an object, a missing key and a number
// jsonInt64 cannot give all come back as 0. The page therefore shows "0" rather than failing, and
// cannot tell an absent count from a real zero.
std::int64_t numberOf(const Json& object, const char* key)
{
    if (!object.is_object()) return 0;
    const auto found = object.find(key);
    if (found == object.end()) return 0;
    return jsonInt64(*found).value_or(0);
}

// Ids and outcomes may arrive as something other than a string. A string gives its own text and
// null gives an empty one, while any other value gives its JSON spelling, so a game_id of 7 is
// looked up as "7".
QString recordTextOf(const Json& value)
{
    if (const auto text = jsonString(value)) return *text;
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// A panel in the surface colour, its corners rounded.
class Panel final : public QWidget {
public:
    Panel(double radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colour is looked up at each paint, not stored, so a repaint is enough to take on a
        // changed theme.
        p.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
        p.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

private:
    double radius_;
};

// Builds one line of the by-game or recent list: title above subtitle on the leading side, taking
// the spare width, and the trailing text at the other end. The key names the panel, and with
// "-subtitle" and "-trailing" added it names the two labels. The parent owns the panel and the
// panel owns its labels.
QWidget* row(const QString& title, const QString& subtitle, const QString& trailing, Role trailingRole, const QString& key,
             QWidget* parent)
{
    auto* panel = new Panel(16, parent);
    panel->setObjectName(key);
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(16, 12, 16, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(gameSheetText(title, 15, 700, gameInk, Qt::AlignLeading | Qt::AlignVCenter, panel));
    QLabel* sub = gameSheetText(subtitle, 12.5, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, panel);
    sub->setObjectName(key + QStringLiteral("-subtitle"));
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    QLabel* end = gameSheetText(trailing, 14, 700, std::move(trailingRole), Qt::AlignTrailing | Qt::AlignVCenter, panel);
    end->setObjectName(key + QStringLiteral("-trailing"));
    line->addWidget(end);
    // The three labels are told as one name, in reading order.
    panel->setAccessibleName(title + QStringLiteral(", ") + subtitle + QStringLiteral(", ") + trailing);
    return panel;
}

} // namespace

QString gameRecordTime(std::int64_t endedAtMillis, AppLanguage language)
{
    return veradDateTime(Timestamp::fromMillis(endedAtMillis), language);
}

// Nothing is loaded here. The redraw finds records_ empty and puts up the waiting body; the first
// show starts the loading.
GameRecordsPage::GameRecordsPage(Loader load, GameName gameName, QWidget* parent)
    : QWidget(parent), load_(std::move(load)), gameName_(std::move(gameName))
{
    setObjectName(QStringLiteral("game-records-page"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(new GameTopBar(gameText(this, QStringLiteral("record")), {}, {}, {}, this));
    redraw();
}

// Drops the only strong reference, so the weak one held by a suspended fetch expires and that
// fetch returns without touching the page. Doing it here puts it ahead of the destruction of the
// other members and the child widgets.
GameRecordsPage::~GameRecordsPage() { alive_.reset(); }

void GameRecordsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads. Coming back to the page later keeps the list and its cursor.
    if (started_) return;
    started_ = true;
    start(false);
}

void GameRecordsPage::start(bool more)
{
    // Runs fetch without anybody waiting for it. The page and the flag are passed as parameters,
    // not captured: parameters are copied into the coroutine's frame, whereas captures live in the
    // lambda object, which is gone once this statement ends while the fetch may still be
    // suspended.
    [](GameRecordsPage* page, bool more) -> QCoro::Task<void> {
        auto fetching = page->fetch(more);
        co_await std::move(fetching);
    }(this, more);
}

QCoro::Task<void> GameRecordsPage::fetch(bool more)
{
    // A call made during another fetch returns at once and is not queued, so a pull to refresh
    // while a further page loads does nothing.
    if (loading_) co_return;
    loading_ = true;
    error_ = nullptr;
    // Drawn after loading_ is set and error_ cleared, so the retry button gives way to the
    // spinner, or the button for more games is disabled, before the wait begins.
    redraw();
    // The page can be destroyed during the co_await below. This copy lives in the coroutine's
    // frame and stays readable then, so it has to be checked before any member is used again.
    const std::weak_ptr<char> alive = alive_;
    GameRecordsPage* self = this;
    // No cursor means the newest page. The button that asks for more exists only while nextBefore_
    // has a value.
    const std::optional<std::int64_t> before = more ? nextBefore_ : std::nullopt;
    try {
        auto loading = load_(before);
        const Json answer = co_await std::move(loading);
        if (alive.expired()) co_return;
        // The entries are checked and collected here first. If the third of five is not an object,
        // the throw comes before records_, recent_ or nextBefore_ has changed, and the old list
        // stays complete.
        std::vector<Json> arrived;
        // A missing or null "recent" is an empty page, not an error; any other value that is not a
        // list is one.
        if (answer.is_object() && answer.contains("recent") && !answer["recent"].is_null()) {
            if (!answer["recent"].is_array()) throw FormatError("\"recent\" is not a list");
            for (const Json& entry : answer["recent"]) {
                if (!entry.is_object()) throw FormatError("A recent game is not an object");
                arrived.push_back(entry);
            }
        }
        // Stays empty when the answer carries no usable "next_before", which marks the last page
        // and takes the button for more games away.
        std::optional<std::int64_t> next;
        if (answer.is_object() && answer.contains("next_before")) next = jsonInt64(answer["next_before"]);
        // A further page leaves records_ alone, so the totals and the per-game lines keep coming
        // from the newest page. A refresh also drops the pages appended so far.
        if (!more) {
            // An answer that is not an object still counts as a first answer: records_ becomes an
            // empty object and the page shows zeros and the empty notice instead of waiting on.
            self->records_ = answer.is_object() ? answer : Json::object();
            self->recent_.clear();
        }
        for (Json& entry : arrived) self->recent_.push_back(std::move(entry));
        self->nextBefore_ = next;
    } catch (...) {
        // Checked again because the failure can arrive out of the co_await, after the page has
        // gone.
        if (alive.expired()) co_return;
        // Kept but shown only before the first answer: a later failure leaves the list as it was.
        self->error_ = std::current_exception();
    }
    // Reached after success and failure alike. Left set, it would make the guard at the top turn
    // away every later fetch.
    self->loading_ = false;
    self->redraw();
}

// Rebuilds everything below the top bar from the members. Without records_ that is the spinner or
// the retry button; with them it is the list, which stays up during later loads and after later
// failures.
void GameRecordsPage::redraw()
{
    // Has to be read before the old list is let go below; 0 when there was no list.
    const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
    if (body_) {
        // Out of the tree now (a button of it may be running its click), gone at the next turn.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    // The early return below sets neither pointer, and the scroll position above is read on the
    // rule that a null scroll_ means there is no list.
    pull_ = nullptr;
    scroll_ = nullptr;
    if (!records_) {
        auto* centre = new QWidget(this);
        auto* box = new QVBoxLayout(centre);
        // Retry is offered only once a load has failed and none is running. The spinner covers the
        // rest, including the time before the first show.
        if (error_ && !loading_) {
            auto* retry = gameSheetButton(gameText(this, QStringLiteral("reconnecting")), QStringLiteral("game-records-retry"), false, centre);
            retry->setFlat(true);
            connect(retry, &QPushButton::clicked, this, [this] { start(false); });
            box->addWidget(retry, 0, Qt::AlignCenter);
        } else {
            auto* spinner = new DelayedSpinner(systemClock(), centre);
            spinner->setObjectName(QStringLiteral("game-records-spinner"));
            box->addWidget(spinner, 0, Qt::AlignCenter);
        }
        body_ = centre;
        column_->addWidget(centre, 1);
        return;
    }
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("game-records-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    // Neither the list nor the viewport fills its background, so what lies behind the page shows
    // between the panels.
    scroll->viewport()->setAutoFillBackground(false);
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(16, 8, 16, 24);
    lines->setSpacing(8);
    // A missing summary becomes an empty object, from which numberOf reads zeros.
    const Json summary = records_->value("summary", Json::object());

    auto* totals = new Panel(20, list);
    totals->setObjectName(QStringLiteral("game-records-totals"));
    auto* three = new QHBoxLayout(totals);
    three->setContentsMargins(8, 16, 8, 16);
    // Each entry ties a summary key to its label text and colour. The key also names the number's
    // label, as in "game-records-wins".
    const struct {
        const char* key;
        const char* label;
        Role role;
    } columns[] = {{"wins", "win_label", gamePositive}, {"losses", "loss_label", gameDanger}, {"draws", "draw_label", gameInkSecondary}};
    for (const auto& c : columns) {
        auto* cell = new QVBoxLayout;
        QLabel* number = gameSheetText(QString::number(numberOf(summary, c.key)), 28, 800, c.role, Qt::AlignCenter, totals);
        number->setObjectName(QStringLiteral("game-records-") + QString::fromLatin1(c.key));
        cell->addWidget(number);
        cell->addWidget(gameSheetText(gameText(this, QString::fromLatin1(c.label)), 13, 400, gameInkSecondary, Qt::AlignCenter, totals));
        three->addLayout(cell, 1);
    }
    lines->addWidget(totals);

    // The notice depends on the summary's "total" alone, not on the two lists below it.
    if (numberOf(summary, "total") == 0) {
        auto* empty = new QWidget(list);
        empty->setObjectName(QStringLiteral("game-records-empty"));
        auto* box = new QVBoxLayout(empty);
        box->setContentsMargins(0, 40, 0, 0);
        auto* icon = new GameGlyph(VeradGlyph::crown, 56, gameInkMuted, empty);
        box->addWidget(icon, 0, Qt::AlignHCenter);
        box->addSpacing(12);
        box->addWidget(gameSheetText(gameText(this, QStringLiteral("no_records")), 15, 400, gameInkSecondary, Qt::AlignCenter, empty));
        lines->addWidget(empty);
    }
    const auto section = [&](const QString& key) {
        // The layout adds its own spacing of 8 to these 12, which leaves 20 above a heading.
        lines->addSpacing(20 - 8);
        QLabel* title = gameSheetText(gameText(this, key), 14, 700, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, list);
        title->setAccessibleDescription(QStringLiteral("heading"));
        lines->addWidget(title);
    };
    const Json byGame = records_->value("by_game", Json::array());
    if (byGame.is_array() && !byGame.empty()) {
        section(QStringLiteral("by_game"));
        int index = 0;
        for (const Json& entry : byGame) {
            // An entry that is not an object is skipped without using up an index, so the row
            // names stay consecutive. This is milder than fetch, which rejects a whole page over
            // one bad recent game.
            if (!entry.is_object()) continue;
            const QString name = gameName_(recordTextOf(entry.value("game_id", Json())));
            const QString played = gameText(this, QStringLiteral("games_played"), {{QStringLiteral("n"), QString::number(numberOf(entry, "total"))}});
            const QString record = gameText(this, QStringLiteral("record_line"),
                                            {{QStringLiteral("w"), QString::number(numberOf(entry, "wins"))},
                                             {QStringLiteral("l"), QString::number(numberOf(entry, "losses"))},
                                             {QStringLiteral("d"), QString::number(numberOf(entry, "draws"))}});
            lines->addWidget(row(name, played, record, gameInk, QStringLiteral("game-records-game-%1").arg(index++), list));
        }
    }
    if (!recent_.empty()) {
        section(QStringLiteral("recent_games"));
        int index = 0;
        // Each entry is known to be an object, since fetch lets nothing else into recent_; the
        // value() calls below rely on that.
        for (const Json& entry : recent_) {
            const QString outcome = recordTextOf(entry.value("my_outcome", Json()));
            QString text;
            Role role;
            if (outcome == u"win") {
                text = gameText(this, QStringLiteral("you_won"));
                role = gamePositive;
            } else if (outcome == u"loss") {
                text = gameText(this, QStringLiteral("you_lost"));
                role = gameDanger;
            } else if (outcome == u"draw") {
                text = gameText(this, QStringLiteral("draw"));
                role = gameInkSecondary;
            } else {
                // Catches a missing or null outcome as well as an unknown word.
                text = gameText(this, QStringLiteral("not_counted"));
                role = gameInkMuted;
            }
            QString subtitle = gameRecordTime(numberOf(entry, "ended_at"), appLanguageFromName(gameLanguageOf(this)));
            const Json seats = entry.value("seats", Json::array());
            // One bot seat is enough for the note. The flag has to be exactly true; a 1 or the
            // text "true" does not count.
            const bool bots = seats.is_array() && std::any_of(seats.begin(), seats.end(), [](const Json& seat) {
                                  return seat.is_object() && seat.value("bot", Json()) == Json(true);
                              });
            if (bots) subtitle += QStringLiteral(" · ") + gameText(this, QStringLiteral("vs_bots"));
            lines->addWidget(row(gameName_(recordTextOf(entry.value("game_id", Json()))), subtitle, text, role,
                                 QStringLiteral("game-records-recent-%1").arg(index++), list));
        }
        if (nextBefore_) {
            auto* more = gameSheetButton(gameText(this, QStringLiteral("load_more")), QStringLiteral("game-records-more"), false, list);
            more->setFlat(true);
            // The list stays visible while loading, so the button is disabled to show that a press
            // would have no effect.
            more->setEnabled(!loading_);
            connect(more, &QPushButton::clicked, this, [this] { start(true); });
            lines->addWidget(more, 0, Qt::AlignHCenter);
        }
    }
    // Takes up the spare height, so a short list keeps its rows together at the top.
    lines->addStretch(1);
    scroll->setWidget(list);
    // Pulling asks for the newest page, which replaces the whole list.
    pull_ = new HallPullRefresh(scroll, [this] { start(false); });
    body_ = scroll;
    scroll_ = scroll;
    column_->addWidget(scroll, 1);
    scroll->verticalScrollBar()->setValue(scrolled);
}

} // namespace kavo
