// The ludo game against the computer: the stored choice, the set-up sheet and the page.
#include "games/ludo/ludo_ai_page.h"

#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_result_sheet.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_state.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/shell/game_ai_setup.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "verad/verad_color.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <numbers>

namespace kavo::ludo {
namespace {

// Takes a match against computers from its set-up to its play. openLudoAi reads the stored choice,
// waits for the set-up sheet, stores the answer and pushes a LudoAiPage. The page joins a
// LudoLocalGame to a table view: a change of the game makes sync() hand the table fresh inputs,
// the user's actions come back through onAction, and when the table reports idle on a computer's
// turn a timer lets the game take one step. The callbacks given to the table and the timer hold
// weak pointers to the page.
const QString kRuleKey = QStringLiteral("games.ludo.ai_rule");
const QString kComputersKey = QStringLiteral("games.ludo.ai_computers");

QString aiWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return ludoText(context, QString::fromLatin1(key), args);
}

QString aiTitle(const QWidget* context)
{
    return aiWord(context, "ludo") + QStringLiteral(" · ") + gameText(context, QStringLiteral("vs_ai"));
}

} // namespace

LudoAiChoice readLudoAiChoice(const std::function<Preferences&()>& store)
{
    LudoAiChoice choice;
    if (!store) return choice;
    try {
        Preferences& preferences = store();
        const std::optional<QString> rule = preferences.getString(kRuleKey);
        const std::optional<std::int64_t> computers = preferences.getInt(kComputersKey);
        // Built only after both reads have succeeded, so a throw from either leaves the whole
        // default instead of a mix of stored and default values.
        LudoAiChoice read;
        read.rule = rule && (*rule == u"flight" || *rule == u"ludo") ? rule->toStdString() : "flight";
        // Clamped while still 64 bits wide, so the narrowing to int cannot change the value: a
        // stored 0 becomes 1, 5000000000 becomes 3, and a missing entry gives 3.
        read.computers = int(std::clamp<std::int64_t>(computers.value_or(3), 1, 3));
        choice = read;
    } catch (const std::exception&) {
        // An unreadable store keeps the default choice.
    }
    return choice;
}

// The rule and the count go under separate keys, the same two that readLudoAiChoice reads back.
void storeLudoAiChoice(const std::function<Preferences&()>& store, const LudoAiChoice& choice)
{
    if (!store) return;
    try {
        Preferences& preferences = store();
        preferences.setString(kRuleKey, QString::fromStdString(choice.rule));
        preferences.setInt(kComputersKey, choice.computers);
    } catch (const std::exception&) {
        // The match starts all the same.
    }
}

LudoRuleCard::LudoRuleCard(std::string rule, bool selected, std::function<void()> onTap, QWidget* parent)
    : VeradPaintedButton(parent, 0.97), rule_(std::move(rule))
{
    // The parameter has been moved from, so from here on the member is read.
    setObjectName(QStringLiteral("ludo-rule-") + QString::fromStdString(rule_));
    setSelectable(true);
    setSelected(selected);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(aiWord(parent, rule_ == "flight" ? "rule_flight" : "rule_ludo"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { if (onTap) onTap(); });
    veradWatchScopes(this);
}

QSize LudoRuleCard::sizeHint() const
{
    return {150, 108};
}

void LudoRuleCard::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves room for the chosen card's outline: half of its 1.5 wide pen, 0.75,
    // falls outside the path and would otherwise be cut off.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    const bool chosen = isSelected();
    painter.fillPath(shape, QColor::fromRgba(chosen ? veradOver(t.accentSoft, t.surface) : t.surfaceRaised));
    if (chosen) {
        painter.setPen(QPen(QColor::fromRgba(t.accent), 1.5));
        painter.drawPath(shape);
    }
    // The rule set's colours in their order, 2 apart.
    const auto names = ludoColourNames(rule_);
    // Each icon advances x by 24, so the icons start 14, 38, 62 and so on from the box's left
    // edge.
    const double size = 22;
    double x = box.left() + 14;
    for (std::string_view name : names) {
        const LudoPlaneIconPainter icon(&ludoHue(QString::fromUtf8(name.data(), qsizetype(name.size()))), std::numbers::pi / 4,
                                        false, t.isDark());
        // The icon paints from the origin. Restoring after each one keeps x an absolute position;
        // without it the translations would add up.
        painter.save();
        painter.translate(x, box.top() + 14);
        icon.paint(painter, QSizeF(size, size));
        painter.restore();
        x += size + 2;
    }
    painter.setPen(QColor::fromRgba(t.ink));
    painter.setFont(veradPlainFont(15, 700));
    // The icons end 14 + 22 = 36 below the top, so the title at 44 leaves a gap of 8, and the
    // subtitle follows 22 below the title.
    const QRectF text = box.adjusted(14, 44, -14, -8);
    painter.drawText(text, Qt::AlignLeading | Qt::AlignTop, aiWord(this, rule_ == "flight" ? "rule_flight" : "rule_ludo"));
    painter.setPen(QColor::fromRgba(t.inkSecondary));
    painter.setFont(veradPlainFont(12, 500));
    painter.drawText(text.adjusted(0, 22, 0, 0), Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap,
                     aiWord(this, rule_ == "flight" ? "rule_flight_sub" : "rule_ludo_sub"));
    paintFocusRing(painter, shape);
}

// The cards and chips write into one shared LudoAiChoice while the sheet is open. The start button
// packs it into a list of rule and count, which travels as the sheet's result and is unpacked here
// in the same order.
QCoro::Task<std::optional<LudoAiChoice>> showLudoAiSetup(QWidget* context, LudoAiChoice initial)
{
    auto* sheet = new GameAiSetupSheet(QStringLiteral("ludo-ai-setup"));
    sheet->addTitle(aiTitle(context));
    sheet->addLabel(aiWord(context, "rule"));
    auto state = std::make_shared<LudoAiChoice>(initial);
    auto* rules = new QWidget(sheet->card);
    auto* ruleRow = new QHBoxLayout(rules);
    ruleRow->setContentsMargins(0, 0, 0, 0);
    ruleRow->setSpacing(10);
    std::vector<LudoRuleCard*> cards;
    // A tap must update every card, but the first card is made before the second exists. The
    // callbacks therefore share a list that the loop goes on filling.
    auto cardList = std::make_shared<std::vector<LudoRuleCard*>>();
    for (const char* rule : {"flight", "ludo"}) {
        auto* card = new LudoRuleCard(rule, initial.rule == rule, [state, cardList, rule] {
            // The captured rule points to a string literal, which lives as long as the program, so
            // the callback may use it after the loop has ended.
            state->rule = rule;
            // The tapped card is selected and the other cleared in one pass, which keeps exactly
            // one card chosen.
            for (LudoRuleCard* each : *cardList) each->setSelected(each->rule() == rule);
        }, rules);
        ruleRow->addWidget(card, 1);
        cardList->push_back(card);
    }
    sheet->column->addWidget(rules);
    sheet->addLabel(aiWord(context, "computers"));
    // The chips wrap as the level chips do; each keyed by its number.
    auto* chips = new GameLevelChips(1, 3, initial.computers, [context](int n) {
        return aiWord(context, "computers_n", {{QStringLiteral("n"), QString::number(n)}});
    }, sheet->card);
    for (int n = 1; n <= 3; ++n) chips->chip(n)->setObjectName(QStringLiteral("ludo-computers-%1").arg(n));
    QObject::connect(chips, &GameLevelChips::chosenChanged, chips, [state](int n) { state->computers = n; });
    sheet->column->addWidget(chips);
    QPushButton* start = sheet->addStartButton(gameText(context, QStringLiteral("start")));
    QObject::connect(start, &QPushButton::clicked, sheet, [sheet, state] {
        sheet->dismiss(QVariant(QVariantList{QString::fromStdString(state->rule), state->computers}));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    const VeradOverlay::Result result = co_await std::move(opened);
    // Closing the sheet by another way than the start button carries no such list, and that counts
    // as no choice.
    if (!result || result->metaType() != QMetaType::fromType<QVariantList>()) co_return std::nullopt;
    const QVariantList values = result->toList();
    co_return LudoAiChoice{values.value(0).toString().toStdString(), values.value(1).toInt()};
}

// The services are taken by value, so the coroutine keeps its own copy across the waits; the
// context is only a pointer and is watched separately.
QCoro::Task<void> openLudoAi(QWidget* context, LudoAiServices services)
{
    // The calling widget may be destroyed while the sheet is open; the pointer then turns null and
    // the flow ends without storing or pushing anything.
    const QPointer<QWidget> caller(context);
    const LudoAiChoice stored = readLudoAiChoice(services.store);
    if (!caller) co_return;
    auto sheet = showLudoAiSetup(context, stored);
    const std::optional<LudoAiChoice> chosen = co_await std::move(sheet);
    if (!chosen || !caller) co_return;
    storeLudoAiChoice(services.store, *chosen);
    VeradNavigator* navigator = VeradNavigator::of(caller);
    if (navigator == nullptr) co_return;
    Clock& clock = services.clock != nullptr ? *services.clock : systemClock();
    // Only an empty slot is filled, so a caller that passes its own settings object shares it with
    // the page.
    if (!services.settings) services.settings = std::make_shared<LudoSettings>(services.store);
    auto* page = new LudoAiPage(chosen->rule, chosen->computers, LudoAiPage::kDelay, clock, services.random, nullptr,
                                services.settings, services.feedback, services.store);
    auto pushed = navigator->pushPage(gameTextScale(page), QStringLiteral("ludo-ai"));
    (void)co_await std::move(pushed);
}

// The condition tests the generator before the chosen branch moves it. Without one, the game is
// made by its other constructor, which takes no clock; the table and the timer still use the given
// clock.
LudoAiPage::LudoAiPage(std::string rule, int computers, std::chrono::milliseconds delay, Clock& clock,
                       LudoLocalGame::Random random, QWidget* parent, std::shared_ptr<LudoSettings> settings,
                       GameFeedback* feedback, GameCoachTip::StoreOpener store)
    : QWidget(parent), clock_(clock), delay_(delay),
      game_(random ? new LudoLocalGame(computers, rule, clock, std::move(random), this) : new LudoLocalGame(computers, rule, this)),
      settings_(std::move(settings)), feedback_(feedback), store_(std::move(store)), timer_(clock)
{
    setObjectName(QStringLiteral("ludo-ai-page"));
    // sync() writes to table_, so the table must exist first. It starts with just a position and
    // the store, and the first sync() below adds the seats, callbacks and settings.
    LudoTableInputs in;
    in.position = view();
    in.store = store_;
    table_ = new LudoTableView(std::move(in), clock_, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(table_);
    sync();
    connect(game_, &LudoLocalGame::changed, this, [this] { sync(); });
    setFocusProxy(table_);
}

// Cuts both ways back into the page before its members go: a pending computer step and a changed()
// from the game, which would run sync().
LudoAiPage::~LudoAiPage()
{
    timer_.stop();
    disconnect(game_, nullptr, this, nullptr);
}

// Keeps the game's view until its revision moves on, so repeated calls do not build it again. The
// revision starts at -1 to have the first call build it. The reference shows new content after a
// later rebuild, so callers copy what they keep.
const Json& LudoAiPage::view()
{
    if (game_->revision() != viewRevision_) {
        view_ = game_->view();
        viewRevision_ = game_->revision();
    }
    return view_;
}

// The coroutine's frame holds its own pointer and action, so it does not depend on the captures of
// the callback that started it, which sync() replaces with each new set of inputs. A page that is
// gone answers false.
QCoro::Task<bool> LudoAiPage::actLocally(QPointer<LudoAiPage> self, Json action)
{
    co_return self && self->game_->act(action);
}

// Builds the complete inputs anew each time, because setInputs takes a whole set and not single
// changes.
void LudoAiPage::sync()
{
    LudoTableInputs in;
    in.position = view();
    in.mySeat = 0;
    const auto names = ludoColourNames(game_->rule());
    // The user sits in seat 0. An empty colour list falls back to the first name, and the
    // remainder keeps the index in range: colour 5 among four names gives index 1.
    const std::string_view own = names[std::size_t(game_->state().colors.empty() ? 0 : game_->state().colors[0]) % names.size()];
    const QString ownColour = QString::fromUtf8(own.data(), qsizetype(own.size()));
    in.seats = {GameSeatInfo{gameText(this, QStringLiteral("you")), [ownColour](QWidget* parent) {
                                 auto* avatar = new LudoPilotAvatar(ludoHue(ownColour), parent);
                                 avatar->setAccessibleName(ownColour);
                                 return avatar;
                             }}};
    const QPointer<LudoAiPage> self(this);
    in.onAction = [self](Json action) { return actLocally(self, std::move(action)); };
    in.title = aiTitle(this);
    in.live = true;
    in.online = false;
    in.onIdle = [self] { if (self) self->idle(); };
    // A plain pointer: the page's shared pointer keeps the settings alive while the table uses
    // them.
    in.settings = settings_.get();
    in.feedback = feedback_;
    in.store = store_;
    table_->setInputs(std::move(in));
}

// Does nothing on the user's turn or while a step is already waiting, so repeated idle reports
// cannot queue two steps. After the step, the game's change runs sync(), and the table's next idle
// report starts the following computer action.
void LudoAiPage::idle()
{
    if (!game_->computerToMove() || timer_.isActive()) return;
    const QPointer<LudoAiPage> self(this);
    timer_.start(delay_, [self] {
        if (self) self->game_->step();
    });
}

} // namespace kavo::ludo
