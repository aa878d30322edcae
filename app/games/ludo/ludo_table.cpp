// The ludo table: the view taken in order of its events, the board, the tray and the prompt line.
#include "games/ludo/ludo_table.h"

#include "base/async.h"
#include "base/errors.h"
#include "games/ludo/ludo_board.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_dice.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_settings.h"
#include "games/ludo/ludo_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_navigator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::ludo {
namespace {

QString tableWord(const QWidget* context, const char* key, const GameTextArgs& args = {})
{
    return ludoText(context, QString::fromLatin1(key), args);
}

// The viewer's colour sits bottom-left, where colour index 3 is drawn unturned.
int quarterTurnsFor(const LudoView& view, int seat)
{
    const int colour = seat >= 0 && std::size_t(seat) < view.seatColours.size() ? view.seatColours[std::size_t(seat)] : 0;
    return ((3 - colour) % 4 + 4) % 4;
}

} // namespace

LudoTableView::LudoTableView(LudoTableInputs inputs, Clock& clock, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), clock_(clock), settle_(clock)
{
    setObjectName(QStringLiteral("ludo-table"));
    setFocusPolicy(Qt::StrongFocus);
    scene_ = new LudoScene(this);
    scene_->labelText = [this](const QString& key) { return std::optional(ludoText(this, QStringLiteral("fx_") + key)); };
    scene_->onIdle = [this] { onSceneIdle(); };
    connect(scene_, &LudoScene::changed, this, [this] { if (scene_->idle()) refresh(); });

    const QPointer<LudoTableView> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    topBar_ = new GameTopBar(in_.title, QString(), {}, {}, this);
    bar->addWidget(topBar_, 1);
    gear_ = new GameIconButton(VeradGlyph::sliders, gameText(this, QStringLiteral("settings")), [](const VeradTokens& t) { return t.ink; },
                               [self] { if (self) self->openSettings(); }, this);
    gear_->setObjectName(QStringLiteral("ludo-settings"));
    bar->addWidget(gear_);
    more_ = new GameIconButton(VeradGlyph::more, tableWord(this, "resign"), [](const VeradTokens& t) { return t.ink; },
                               [self] { if (self) fireAndForget(self->resign(), "the ludo resignation"); }, this);
    more_->setObjectName(QStringLiteral("ludo-more"));
    bar->addWidget(more_);
    column->addLayout(bar);

    LudoBoardInputs boardInputs;
    board_ = new LudoBoardView(*scene_, boardInputs, clock_, this);
    board_->setObjectName(QStringLiteral("ludo-board"));
    column->addWidget(board_, 1);

    auto* tray = new QHBoxLayout;
    tray->setSpacing(12);
    dice_ = new LudoDice(&scene_->die(std::max(0, in_.mySeat)), 60, std::nullopt, [self] { if (self) self->roll(); }, false,
                         tableWord(this, "roll"), this);
    dice_->setObjectName(QStringLiteral("ludo-roll"));
    tray->addWidget(dice_);
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("ludo-prompt"));
    prompt_->setWordWrap(true);
    QFont bold = prompt_->font();
    bold.setBold(true);
    prompt_->setFont(bold);
    tray->addWidget(prompt_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    tray->addLayout(buttons_);
    column->addLayout(tray);

    listenTo(in_.settings);
    positionText_ = in_.position.dump();
    apply(LudoView::parse(in_.position), true);
}

void LudoTableView::listenTo(LudoSettings* settings)
{
    if (listened_ == settings) return;
    if (listened_) disconnect(listened_, nullptr, this, nullptr);
    listened_ = settings;
    if (settings == nullptr) return;
    // A change of quick move drops a shown preview at once: the prompt and the board follow it.
    connect(settings, &GameSwitchSettings::changed, this, [this] {
        if (quickMove()) preview_.reset();
        refresh();
    });
    settings->load();
}

bool LudoTableView::quickMove() const
{
    return listened_ && listened_->quickMove();
}

void LudoTableView::openSettings()
{
    if (!listened_ || in_.feedback == nullptr) return;
    fireAndForget(showLudoSettings(this, *in_.feedback, *listened_), "the ludo settings");
}

LudoTableView::~LudoTableView()
{
    settle_.stop();
    // The board reads the scene to the end: it goes first.
    delete board_;
    scene_->dispose();
}

void LudoTableView::setInputs(LudoTableInputs inputs)
{
    std::string text = inputs.position.dump();
    const bool same = text == positionText_;
    in_ = std::move(inputs);
    listenTo(in_.settings);
    if (same) {
        refresh();
        return;
    }
    positionText_ = std::move(text);
    apply(LudoView::parse(in_.position), false);
}

void LudoTableView::apply(const LudoView& next, bool first)
{
    const LudoView before = view_;
    view_ = next;
    scene_->colours = view_.seatColours;
    const bool newMatch = !first && (next.round != before.round || next.seq < before.seq);
    if (first || newMatch) {
        // A new match starts from its position: nothing of the last one is replayed.
        scene_->snap(next.pieces, true);
        preview_.reset();
        settle_.stop();
        resultShown_ = false;
        for (int seat = 0; seat < next.players; ++seat)
            scene_->setDie(seat, next.turn == seat ? next.die : std::nullopt);
    } else if (next.isV2) {
        const std::int64_t after = before.seq;
        bool gap = !next.events.empty() && next.events.front().seq > after + 1 && next.seq > after + std::int64_t(next.events.size());
        if (gap) scene_->snap(next.pieces, true);
        else
            for (const LudoViewEvent& event : next.events)
                if (event.seq > after) scene_->enqueue(event);
    } else {
        // Version 1 views carry no replayable records: the board goes straight to the new position.
        scene_->snap(next.pieces);
    }
    if (preview_ && !choiceFor(*preview_)) preview_.reset();
    refresh();
    if (scene_->idle() && !first) onSceneIdle();
}

void LudoTableView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (firstFrame_) return;
    firstFrame_ = true;
    const QPointer<LudoTableView> self(this);
    // The first frame is painted before the page may act for the computers.
    QMetaObject::invokeMethod(this, [self] { if (self && self->scene_->idle()) self->onSceneIdle(); }, Qt::QueuedConnection);
}

void LudoTableView::onSceneIdle()
{
    refresh();
    if (view_.isFinished()) {
        if (!resultShown_ && !settle_.isActive())
            settle_.start(std::chrono::milliseconds(kSettleMs), [this] {
                if (!scene_->idle() || resultShown_) return;
                resultShown_ = true;
                emit finished();
            });
        return;
    }
    if (in_.onIdle) in_.onIdle();
}

bool LudoTableView::myTurn() const
{
    const int me = in_.mySeat;
    if (me < 0 || view_.isFinished() || view_.turn != me) return false;
    return !(std::size_t(me) < view_.trusted.size() && view_.trusted[std::size_t(me)]);
}

bool LudoTableView::interactive() const
{
    return in_.live && !busy_ && myTurn() && scene_->idle();
}

bool LudoTableView::canRoll() const
{
    return interactive() && view_.canRoll;
}

std::optional<LudoChoice> LudoTableView::choiceFor(int piece) const
{
    for (const LudoChoice& choice : view_.choices)
        if (choice.piece == piece) return choice;
    return std::nullopt;
}

QString LudoTableView::seatLabel(int seat) const
{
    if (seat >= 0 && std::size_t(seat) < in_.seats.size() && !in_.seats[std::size_t(seat)].label.isEmpty())
        return in_.seats[std::size_t(seat)].label;
    const GameTextArgs n{{QStringLiteral("n"), QString::number(seat)}};
    const bool bot = seat >= 0 && std::size_t(seat) < view_.bots.size() && view_.bots[std::size_t(seat)];
    return tableWord(this, !in_.online ? "computer_n" : bot ? "bot_n" : "computer_n", n);
}

bool LudoTableView::act(const Json& action)
{
    if (busy_ || !in_.onAction) return false;
    busy_ = true;
    bool taken = false;
    const QPointer<LudoTableView> self(this);
    try {
        taken = in_.onAction(action);
    } catch (const std::exception&) {
        taken = false;
    }
    if (!self) return taken;
    busy_ = false;
    refresh();
    return taken;
}

bool LudoTableView::roll()
{
    if (!canRoll()) return false;
    preview_.reset();
    return act(Json{{"type", "ludo_roll"}});
}

void LudoTableView::tapPiece(int piece)
{
    if (!interactive() || view_.phase != "select") return;
    if (!choiceFor(piece)) return;
    if (quickMove() || preview_ == piece) {
        move(piece);
        return;
    }
    preview_ = piece;
    refresh();
}

bool LudoTableView::move(int piece)
{
    if (!interactive() || !choiceFor(piece)) return false;
    preview_.reset();
    return act(Json{{"type", "ludo_move"}, {"piece", piece}});
}

bool LudoTableView::rematch()
{
    if (!view_.isFinished()) return false;
    resultShown_ = false;
    return act(Json{{"type", "rematch"}});
}

QCoro::Task<void> LudoTableView::resign()
{
    const QPointer<LudoTableView> self(this);
    auto asking = showGameConfirm(this, tableWord(this, "resign_body"), tableWord(this, "resign"), tableWord(this, "resign_confirm"), true);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed || view_.isFinished()) co_return;
    act(Json{{"type", in_.online ? "ludo_resign" : "resign"}});
}

void LudoTableView::leave()
{
    if (in_.onLeave) {
        in_.onLeave();
        return;
    }
    if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop();
}

void LudoTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_R && canRoll()) {
        roll();
        return;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_4 && in_.mySeat >= 0) {
        const int piece = key - Qt::Key_1;
        if (interactive() && choiceFor(piece)) {
            tapPiece(piece);
            return;
        }
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && preview_ && interactive()) {
        move(*preview_);
        return;
    }
    if (key == Qt::Key_Escape && preview_) {
        preview_.reset();
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString LudoTableView::turnText() const
{
    if (view_.isFinished()) return tableWord(this, "game_over");
    if (!view_.turn) return {};
    if (*view_.turn == in_.mySeat) return gameText(this, QStringLiteral("your_move"));
    return tableWord(this, "turn_of", {{QStringLiteral("name"), seatLabel(*view_.turn)}});
}

QString LudoTableView::subtitle() const
{
    QStringList parts{tableWord(this, view_.rule == "flight" ? "rule_flight" : "rule_ludo")};
    if (!view_.isV2) parts << tableWord(this, "legacy");
    if (in_.mySeat >= 0)
        parts << tableWord(this, "you_are", {{QStringLiteral("c"), ludoColourName(this, QString::fromStdString(view_.colourName(in_.mySeat)))}});
    else parts << tableWord(this, "spectating");
    if (view_.round > 1) parts << tableWord(this, "round_n", {{QStringLiteral("n"), QString::number(view_.round)}});
    return parts.join(QStringLiteral(" · "));
}

QString LudoTableView::promptText() const
{
    return prompt_->text();
}

void LudoTableView::setPrompt(const QString& text, std::vector<QPushButton*> buttons)
{
    prompt_->setText(text);
    for (QPushButton* button : shownButtons_) {
        // Out of the row at once: several refreshes may come before the deferred deletion.
        buttons_->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    shownButtons_ = std::move(buttons);
    for (QPushButton* button : shownButtons_) buttons_->addWidget(button);
}

void LudoTableView::refresh()
{
    const QPointer<LudoTableView> self(this);
    topBar_->setTitle(in_.title);
    topBar_->setSubtitle(subtitle());

    LudoBoardInputs b;
    b.rule = view_.rule;
    for (const std::string& name : view_.colours) b.colours << QString::fromStdString(name);
    b.seatColours = view_.seatColours;
    b.inPlay = std::set<int>(view_.seatColours.begin(), view_.seatColours.end());
    b.quarterTurns = quarterTurnsFor(view_, std::max(0, in_.mySeat));
    b.mySeat = std::max(0, in_.mySeat);
    b.legacy = !view_.isV2;
    if (view_.turn && !view_.isFinished()) b.activeColour = view_.colourOf(*view_.turn);
    const bool selecting = interactive() && view_.phase == "select";
    if (selecting)
        for (const LudoChoice& choice : view_.choices) b.movable.insert(b.mySeat * 4 + choice.piece);
    if (selecting && preview_) b.preview = choiceFor(*preview_);
    for (int seat = 0; seat < view_.players; ++seat)
        if (const std::optional<int> rank = view_.rankOf(seat)) b.ranks[seat] = *rank;
    b.retired = std::set<int>(view_.retired.begin(), view_.retired.end());
    b.onTapPiece = [self](int key) { if (self) self->tapPiece(key % 4); };
    b.onConfirm = [self] { if (self && self->preview_) self->move(*self->preview_); };
    b.onTapBoard = [self](int, int) {
        if (!self || !self->preview_) return;
        self->preview_.reset();
        self->refresh();
    };
    b.semanticsLabel = tableWord(this, "board_semantics", {{QStringLiteral("turn"), turnText()}});
    board_->setInputs(std::move(b));

    const bool rollable = canRoll();
    const LudoHue& hue = ludoHue(QString::fromStdString(view_.colourName(std::max(0, in_.mySeat))));
    dice_->setGlow(rollable ? std::optional(QColor::fromRgba(hue.base)) : std::nullopt);
    dice_->setDim(!rollable);
    dice_->setFocusPolicy(rollable ? Qt::StrongFocus : Qt::NoFocus);
    dice_->setAccessibleName(tableWord(this, "roll"));

    const bool seatedActive = !view_.isFinished() && in_.mySeat >= 0 && view_.active(in_.mySeat);
    more_->setVisible(seatedActive);
    more_->setEnabled(!busy_);
    gear_->setVisible(listened_ && in_.feedback != nullptr);

    // The prompt: the first row whose condition holds.
    const int me = in_.mySeat;
    if (!in_.live) {
        setPrompt(gameText(this, QStringLiteral("reconnecting")), {});
    } else if (view_.isFinished()) {
        QPushButton* result = gameSheetButton(tableWord(this, "show_result"), QStringLiteral("ludo-result"), false, this);
        connect(result, &QPushButton::clicked, this, [self] {
            if (self && !self->resultShown_) {
                self->resultShown_ = true;
                emit self->finished();
            }
        });
        QPushButton* second = nullptr;
        if (view_.isV2 && view_.retired.empty() && me >= 0) {
            const bool asked = std::size_t(me) < view_.rematch.size() && view_.rematch[std::size_t(me)];
            int waiting = 0;
            for (int seat = 0; seat < view_.players; ++seat)
                if (!(std::size_t(seat) < view_.rematch.size() && view_.rematch[std::size_t(seat)])) ++waiting;
            second = gameSheetButton(asked ? tableWord(this, "rematch_wait_n", {{QStringLiteral("n"), QString::number(waiting)}})
                                           : gameText(this, QStringLiteral("rematch")),
                                     QStringLiteral("ludo-rematch"), true, this);
            second->setEnabled(!asked && !busy_);
            connect(second, &QPushButton::clicked, this, [self] { if (self) self->rematch(); });
        } else {
            second = gameSheetButton(gameText(this, QStringLiteral("back")), QString(), true, this);
            connect(second, &QPushButton::clicked, this, [self] { if (self) self->leave(); });
        }
        setPrompt(QString(), {result, second});
    } else if (me < 0) {
        setPrompt(turnText(), {});
    } else if (std::find(view_.finished.begin(), view_.finished.end(), me) != view_.finished.end()) {
        setPrompt(tableWord(this, "you_done_wait", {{QStringLiteral("n"), QString::number(view_.rankOf(me).value_or(0))}}), {});
    } else if (std::find(view_.retired.begin(), view_.retired.end(), me) != view_.retired.end()) {
        setPrompt(tableWord(this, "retired"), {});
    } else if (myTurn() && scene_->idle() && view_.phase == "select") {
        const std::optional<LudoChoice> previewed = preview_ ? choiceFor(*preview_) : std::nullopt;
        if (previewed && !quickMove()) {
            const char* sentence = previewed->crash ? "preview_crash"
                                   : !previewed->captured.empty() ? "preview_hits"
                                   : previewed->to.goal() ? "preview_goal" : "preview_hint";
            QPushButton* go = gameSheetButton(tableWord(this, "move_here"), QStringLiteral("ludo-move"), true, this);
            const int piece = previewed->piece;
            connect(go, &QPushButton::clicked, this, [self, piece] { if (self) self->move(piece); });
            setPrompt(tableWord(this, sentence, {{QStringLiteral("n"), QString::number(previewed->captured.size())}}), {go});
        } else {
            setPrompt(tableWord(this, "pick_plane"), {});
        }
    } else if (myTurn() && scene_->idle()) {
        setPrompt(tableWord(this, view_.sixes >= 1 ? "roll_again" : "tap_dice"), {});
    } else {
        const std::optional<int> shown = scene_->idle() ? (view_.isFinished() ? std::nullopt : view_.turn)
                                                        : (scene_->current() ? std::optional(scene_->current()->seat) : std::nullopt);
        if (!shown || *shown == me) setPrompt(QString(), {});
        else setPrompt(tableWord(this, "wait_for", {{QStringLiteral("name"), seatLabel(*shown)}}), {});
    }
}

} // namespace kavo::ludo
