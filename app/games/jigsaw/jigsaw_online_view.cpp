// The online jigsaw room.
#include "games/jigsaw/jigsaw_online_view.h"

#include "base/async.h"
#include "base/errors.h"
#include "games/jigsaw/jigsaw_frame.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_room_reading.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace kavo::jigsaw {

namespace {

// The black veil over the race picture until the race is over.
class WatchVeil final : public QWidget {
public:
    explicit WatchVeil(QWidget* parent) : QWidget(parent)
    {
        // The object names in this code are plain identifiers, not translated text, so they stay
        // the same in every language.
        setObjectName(QStringLiteral("jigsaw-watch-veil"));
        // The veil covers the whole picture, so without this it would take the clicks meant for
        // the widget beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        // The radius of 18 has to match the corner radius buildWatchPage gives the picture, or the
        // veil would show past the rounded corners.
        path.addRoundedRect(QRectF(rect()), 18, 18);
        // The opacity works out as 0.35 * 255 = 89.25, cut to an alpha of 89 out of 255.
        p.fillPath(path, QColor(0, 0, 0, int(0.35 * 255)));
    }
};

// A row of the banner: an icon (or a spinner), a text and the buttons.
QWidget* bannerRow(QWidget* icon, const QString& text, const std::vector<QPushButton*>& buttons, QWidget* parent)
{
    // The icon and the buttons come in without a lasting parent and are handed to the row here, so
    // deleting the row deletes them too. A null icon just leaves its place out.
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("jigsaw-banner-row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->setSpacing(10);
    if (icon) {
        icon->setParent(row);
        layout->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto* label = new GameLineText(text, 14, QFont::DemiBold, gameInk, row);
    label->setObjectName(QStringLiteral("jigsaw-banner-text"));
    label->setAccessibleName(text);
    // The text is the one stretching item, which pushes the buttons to the far end of the row.
    layout->addWidget(label, 1, Qt::AlignVCenter);
    for (QPushButton* button : buttons) {
        button->setParent(row);
        button->setAccessibleName(button->text());
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace

// The notices and the ticker take the clock from the services_ member, because the parameter has
// already been moved from. Members are initialised in the order they are declared, so services_
// has to stay declared before both.
JigsawOnlineView::JigsawOnlineView(const GameOnlineContract& contract, JigsawOnlineServices services, QWidget* parent)
    : GameOnlineView(parent), contract_(contract), services_(std::move(services)),
      notices_(std::make_unique<JigsawNotices>(*services_.clock)), watchTicker_(*services_.clock)
{
    setObjectName(QStringLiteral("jigsaw-online"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (services_.feedback) fireAndForget(services_.feedback->load(), "jigsaw feedback switches");
    // Both ports capture this view, so the model must not call them once the view is going away;
    // the destructor disposes the model for that reason.
    model_ = std::make_unique<JigsawOnlineModel>(
        contract_.mySeat, [this](const std::string& type) { refused(type); }, [this](Json action) { return send(std::move(action)); },
        *services_.clock);
    // Validity is settled in two steps: the quick check here, then apply, which can still refuse
    // the position by throwing. Either failure clears valid_, and rebuild then shows the
    // unavailable page.
    valid_ = jigsawValidPosition(contract_.position);
    if (valid_) {
        try {
            model_->apply(contract_.position, contract_.revision);
        } catch (const KavoError&) {
            valid_ = false;
        }
    }
    if (valid_) {
        // This is the baseline for announce: players already in the room when it opens are not
        // reported as having joined.
        lastPlayers_ = model_->players();
        // A room opened after its end does not pop the result by itself.
        resultShown_ = solvedShown_ = model_->finished();
    }
    fillHolders();
    connect(notices_.get(), &JigsawNotices::changed, this, [this] { update(); });
    rebuild();
}

// The order matters. Ending life_ first makes askRematch and askLeave, if they are suspended,
// return on waking without touching members. Then the ticker stops calling refreshWatch, and the
// model stops sending before the pages and finally the members go.
JigsawOnlineView::~JigsawOnlineView()
{
    life_.end();
    watchTicker_.stop();
    model_->dispose();
    // The pages read the model and the notices: they go before them.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Null on the watch and unavailable pages, and on the puzzle page until buildFrame has delivered
// the frame. Callers have to check.
JigsawFrame* JigsawOnlineView::frame() const { return page_ ? page_->findChild<JigsawFrame*>() : nullptr; }

// Gives the model a name and a colour for each seat of the contract. It runs again on every new
// contract, since the seats may have changed. Colours wrap around when there are more seats than
// colours.
void JigsawOnlineView::fillHolders()
{
    std::vector<std::optional<JigsawHolder>> holders;
    for (std::size_t seat = 0; seat < contract_.seats.size(); ++seat)
        holders.push_back(JigsawHolder{seatName(int(seat)), jigsawSeatColors[seat % jigsawSeatColors.size()], QImage()});
    model_->setHolders(std::move(holders));
}

QString JigsawOnlineView::seatName(int seat) const { return jigsawSeatName(this, contract_.seats, seat); }

// Takes a newer contract and works out what changed. Everything needed from the old state is read
// before apply overwrites it; after that come the announcements, the page, and last the result.
void JigsawOnlineView::setContract(const GameOnlineContract& contract)
{
    const Json previousRevision = contract_.revision;
    const Json previousPosition = contract_.position;
    contract_ = contract;
    model_->setMySeat(contract_.mySeat);
    fillHolders();
    const bool wasValid = valid_;
    valid_ = jigsawValidPosition(contract_.position);
    // The model is left as it was. As valid_ is now false, the next good position is treated like
    // a freshly opened room: it sets new baselines and announces nothing.
    if (!valid_) {
        rebuild();
        return;
    }
    // With the same position and revision only the rest of the contract can differ, such as the
    // seats or the live flag, so the board is not applied again and just the strip and banner are
    // redrawn.
    if (wasValid && contract_.revision == previousRevision && contract_.position == previousPosition) {
        refreshRows();
        refreshBanner();
        return;
    }
    const bool wasFinished = wasValid && model_->finished();
    // The pointer leads into the position held by the model, which apply replaces, so the seed is
    // copied out before that call.
    const Json* oldSeed = wasValid ? jsonMember(model_->position(), "seed") : nullptr;
    const Json seedBefore = oldSeed ? *oldSeed : Json();
    const std::vector<std::optional<Json>> before = wasValid ? lastPlayers_ : std::vector<std::optional<Json>>{};
    try {
        model_->apply(contract_.position, contract_.revision);
    } catch (const KavoError&) {
        valid_ = false;
        rebuild();
        return;
    }
    const Json* newSeed = jsonMember(model_->position(), "seed");
    if (!wasValid) {
        lastPlayers_ = model_->players();
        // A room that is already over when it becomes readable counts its result as shown, just as
        // in the constructor.
        resultShown_ = solvedShown_ = model_->finished();
    } else if (!newSeed || *newSeed != seedBefore) {
        resultShown_ = solvedShown_ = rematchSent_ = false;
        cue(int(GameCue::start), 0.7);
    }
    if (wasValid) announce(before);
    rebuild();
    // Only the step from unfinished to finished counts, so later updates of a finished room do not
    // open the result again. It follows rebuild because onFinished asks whether a frame is on the
    // page.
    if (wasValid && !wasFinished && model_->finished()) onFinished();
}

// Plays one feedback cue, or stays silent when the services carry no feedback.
void JigsawOnlineView::cue(int which, double volume)
{
    if (services_.feedback) services_.feedback->play(GameCue(which), std::nullopt, volume);
}

// Joins mode, picture, piece count and, if set, the rotating mark with dots. Any source that is
// not an art source is called a photo.
QString JigsawOnlineView::subtitle() const
{
    if (!valid_) return {};
    QStringList parts{jigsawText(this, model_->race() ? QStringLiteral("race") : QStringLiteral("coop"))};
    const std::optional<JigsawSource> source = model_->source();
    const auto* art = source ? std::get_if<JigsawArtSource>(&source->kind()) : nullptr;
    parts << (art ? jigsawArtName(this, QString::fromStdString(art->artId)) : jigsawText(this, QStringLiteral("photo")));
    parts << jigsawText(this, QStringLiteral("pieces_n"), {{QStringLiteral("n"), QString::number(model_->total())}});
    if (model_->rotate()) parts << jigsawText(this, QStringLiteral("rotating"));
    return parts.join(QStringLiteral(" · "));
}

QString JigsawOnlineView::leaveText() const { return jigsawText(this, QStringLiteral("leave")); }

// Picks the page from the state: unavailable without a valid position or a source, the puzzle when
// the server sent a board, else the watch page. If the kind is unchanged the page is kept and only
// fed new data, so an update does not tear down the frame in use.
void JigsawOnlineView::rebuild()
{
    Kind wanted = Kind::unavailable;
    if (valid_ && model_->source()) wanted = model_->serverBoard() ? Kind::puzzle : Kind::watch;
    if (wanted == kind_ && page_) {
        if (kind_ == Kind::puzzle) builder_->setPuzzle(*model_->source(), model_->cut());
        if (kind_ == Kind::watch) refreshWatch();
        refreshRows();
        refreshBanner();
        return;
    }
    // The ticker calls refreshWatch, which works on widgets of the watch page, so it stops before
    // that page is replaced.
    watchTicker_.stop();
    if (page_) {
        page_->hide();
        layout()->removeWidget(page_);
        // Deletion is deferred because the call may come from a signal of a widget on this very
        // page; hiding it and taking it out of the layout has effect at once.
        page_->deleteLater();
    }
    page_ = nullptr;
    builder_ = nullptr;
    kind_ = wanted;
    if (kind_ == Kind::unavailable) {
        page_ = buildUnavailablePage();
    } else if (kind_ == Kind::watch) {
        page_ = buildWatchPage();
    } else {
        // The builder calls back with the sprites and gets the frame from buildFrame. Until then
        // the page is the builder itself, with no strip or banner of its own, which is why
        // buildFrame refreshes both again.
        builder_ = new JigsawSpritesBuilder(
            *services_.images, *model_->source(), model_->cut(),
            [this](std::shared_ptr<JigsawSprites> sprites, QWidget* parent) { return buildFrame(std::move(sprites), parent); },
            contract_.onLeave, this);
        page_ = builder_;
    }
    layout()->addWidget(page_);
    page_->show();
    refreshRows();
    refreshBanner();
    if (kind_ == Kind::watch) refreshWatch();
}

QWidget* JigsawOnlineView::buildFrame(std::shared_ptr<JigsawSprites> sprites, QWidget* parent)
{
    // A copy is kept for the result sheet, since the parameter itself is moved into the frame's
    // inputs below.
    sprites_ = sprites;
    JigsawFrame::Inputs in;
    in.title = contract_.title;
    in.subtitle = subtitle();
    in.model = model_.get();
    in.sprites = std::move(sprites);
    in.clock = services_.clock;
    in.feedback = services_.feedback;
    // Time and running state are passed as functions, so the frame reads the model's current
    // values and not those from when it was built.
    in.elapsedMs = [this] { return model_->elapsedMs(); };
    in.running = [this] { return !model_->finished(); };
    auto* strip = new JigsawPlayerStrip(nullptr);
    strip_ = strip;
    in.strip = strip;
    auto* banner = new QWidget(nullptr);
    banner->setObjectName(QStringLiteral("jigsaw-banner"));
    // The layout starts empty, but it has to exist: refreshBanner fills the banner through it.
    new QVBoxLayout(banner);
    banner->layout()->setContentsMargins(0, 0, 0, 0);
    banner_ = banner;
    in.banner = banner;
    if (services_.onRules) in.onRules = [this] { services_.onRules(this); };
    if (services_.feedback) in.onSettings = [this] { fireAndForget(showGameSettings(this, *services_.feedback), "jigsaw settings"); };
    in.onSolved = [this] { solvedCelebrated(); };
    in.notices = notices_.get();
    auto* leaveButton = new JigsawToolButton(VeradGlyph::leave, leaveText());
    leaveButton->setObjectName(QStringLiteral("jigsaw-leave"));
    leaveButton->setCheckable(false);
    leaveButton->setToolTip(leaveText());
    // This goes through leave, which asks a seated player for confirmation while the puzzle is
    // unfinished.
    connect(leaveButton, &QAbstractButton::clicked, this, [this] { leave(); });
    in.action = leaveButton;
    // The seat colour is used as accent only in a race and only for a seated player; the check
    // also keeps a negative seat from becoming a huge index.
    if (model_->race() && contract_.mySeat >= 0) in.accent = jigsawSeatColors[std::size_t(contract_.mySeat) % jigsawSeatColors.size()];
    in.store = services_.store;
    auto* made = new JigsawFrame(std::move(in), parent);
    refreshRows();
    refreshBanner();
    return made;
}

// Shown when there is a valid position but no server board, so there is nothing to play: it has
// progress, players, banner and the picture under its veil.
QWidget* JigsawOnlineView::buildWatchPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("jigsaw-watch"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 8, 0);
    std::function<void()> rules;
    if (services_.onRules) rules = [this] { services_.onRules(this); };
    bar->addWidget(new GameTopBar(contract_.title, subtitle(), rules, {}, page), 1);
    auto* leaveButton = new JigsawToolButton(VeradGlyph::leave, leaveText(), page);
    leaveButton->setObjectName(QStringLiteral("jigsaw-leave"));
    leaveButton->setCheckable(false);
    leaveButton->setToolTip(leaveText());
    // There is no confirmation on this page; the click leaves directly. The port is looked up at
    // the click, as the contract may have been replaced since.
    connect(leaveButton, &QAbstractButton::clicked, this, [this] {
        if (contract_.onLeave) contract_.onLeave();
    });
    bar->addWidget(leaveButton);
    column->addLayout(bar);
    watchProgress_ = new JigsawProgressBar(page);
    column->addWidget(watchProgress_);
    auto* strip = new JigsawPlayerStrip(page);
    strip_ = strip;
    column->addWidget(strip);
    auto* banner = new QWidget(page);
    banner->setObjectName(QStringLiteral("jigsaw-banner"));
    new QVBoxLayout(banner);
    banner->layout()->setContentsMargins(0, 0, 0, 0);
    banner_ = banner;
    column->addWidget(banner);
    column->addSpacing(16);
    auto* picture = new JigsawThumbnail(*model_->source(), *services_.images, page);
    picture->setObjectName(QStringLiteral("jigsaw-watch-picture"));
    picture->setCornerRadius(18);
    const double width = 360;
    // Keeps the divisor above zero. The height follows the grid: 10 rows by 15 columns give 360 *
    // 10 / 15 = 240, and since width is a double nothing is lost before the final cut to int.
    const int cols = std::max(1, model_->cut().cols());
    picture->setFixedSize(int(width), int(width * model_->cut().rows() / cols));
    watchPicture_ = picture;
    watchVeil_ = new WatchVeil(picture);
    // Setting the geometry once is enough because the picture has a fixed size, which must
    // therefore be set before this line.
    watchVeil_->setGeometry(picture->rect());
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* JigsawOnlineView::buildUnavailablePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("jigsaw-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GameTopBar(contract_.title, {}, {}, {}, page));
    auto* body = new QVBoxLayout();
    body->setContentsMargins(32, 32, 32, 32);
    // One part of stretch above and two below place the message a third of the way down the spare
    // height.
    body->addStretch(1);
    body->addWidget(new VeradGlyphIcon(VeradGlyph::info, 48, gameTokens(this).inkMuted, page), 0, Qt::AlignHCenter);
    body->addSpacing(16);
    body->addWidget(gameSheetText(gameText(page, QStringLiteral("game_unavailable")), 16, 600, gameInkSecondary, Qt::AlignHCenter, page));
    body->addSpacing(20);
    QPushButton* back = gameSheetButton(gameText(page, QStringLiteral("back")), QStringLiteral("jigsaw-unavailable-back"), true, page);
    connect(back, &QPushButton::clicked, this, [this] {
        if (contract_.onLeave) contract_.onLeave();
    });
    body->addWidget(back, 0, Qt::AlignHCenter);
    body->addStretch(2);
    column->addLayout(body, 1);
    return page;
}

// Rebuilds the seat chips from the model and the contract. It may be called at any time: without a
// strip or a valid position it does nothing.
void JigsawOnlineView::refreshRows()
{
    if (!strip_ || !valid_) return;
    strip_->setChips(jigsawSeatChips(this, model_->players(), contract_.seats, contract_.mySeat, model_->race(), model_->total()),
                     contract_.mySeat < 0, model_->race());
}

// Empties the banner and fills it with at most one row. A lost connection comes first, then a
// finished puzzle, then the offer to join; in any other case the banner is hidden.
void JigsawOnlineView::refreshBanner()
{
    if (!banner_ || !valid_) return;
    QLayout* layout = banner_->layout();
    // takeAt hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // It may be the sender of the click that got here: it goes once the click is over.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const VeradTokens& tokens = gameTokens(this);
    QWidget* row = nullptr;
    // This goes before the finished case, so no rematch is offered while the room cannot be
    // reached.
    if (!contract_.live) {
        row = bannerRow(new DelayedSpinner(*services_.clock), gameText(this, QStringLiteral("reconnecting")), {}, banner_);
    } else if (model_->finished()) {
        const std::vector<std::optional<Json>> players = model_->players();
        const Json* wishes = jsonMember(model_->position(), "rematch");
        // The wishes are read as one boolean per seat; a missing list, a short one or an entry of
        // another type counts as not asked.
        const auto asked = [&](std::size_t seat) {
            return wishes && wishes->is_array() && seat < wishes->size() && (*wishes)[seat].is_boolean() && (*wishes)[seat].get<bool>();
        };
        // Empty seats and players who left count for neither number. With one player who asked,
        // one who did not and one who left, askedCount is 1 and waiting is 1.
        int askedCount = 0;
        int waiting = 0;
        for (std::size_t seat = 0; seat < players.size(); ++seat) {
            if (!players[seat] || jigsawPlayerLeft(players[seat])) continue;
            if (asked(seat)) ++askedCount;
            else ++waiting;
        }
        const bool mine = contract_.mySeat >= 0 && asked(std::size_t(contract_.mySeat));
        QString text;
        // rematchSent_ covers the time between the own click and the room state that confirms it,
        // so the text changes at once and the button cannot be pressed twice.
        if (mine || rematchSent_) text = jigsawText(this, QStringLiteral("rematch_wait_n"), {{QStringLiteral("n"), waiting}});
        else if (askedCount == 0) text = jigsawText(this, QStringLiteral("solved"));
        else text = jigsawText(this, QStringLiteral("rematch_ask"), {{QStringLiteral("n"), askedCount}});
        std::vector<QPushButton*> buttons;
        if (!mine && !rematchSent_ && model_->seated()) {
            QPushButton* again = gameSheetButton(gameText(this, QStringLiteral("rematch")), QStringLiteral("jigsaw-rematch"), true, nullptr);
            connect(again, &QPushButton::clicked, this, [this] { rematch(); });
            buttons.push_back(again);
        }
        QPushButton* view = gameSheetButton(jigsawText(this, QStringLiteral("view")), QStringLiteral("jigsaw-view"), false, nullptr);
        connect(view, &QPushButton::clicked, this, [this] { viewResult(); });
        buttons.push_back(view);
        // A finished puzzle is marked done; the arrows of a new round stand by a rematch asked or awaited.
        const bool solvedOnly = !mine && !rematchSent_ && askedCount == 0;
        row = bannerRow(new VeradGlyphIcon(solvedOnly ? VeradGlyph::check : VeradGlyph::refresh, 20, tokens.accent), text, buttons, banner_);
    } else if (!model_->seated() && !model_->race() && contract_.onJoin) {
        QPushButton* join = gameSheetButton(jigsawText(this, QStringLiteral("join")), QStringLiteral("jigsaw-join"), true, nullptr);
        connect(join, &QPushButton::clicked, this, [this] {
            if (contract_.onJoin) contract_.onJoin();
        });
        row = bannerRow(new VeradGlyphIcon(VeradGlyph::eye, 20, tokens.inkSecondary), jigsawText(this, QStringLiteral("watching")), {join},
                        banner_);
    }
    if (row) layout->addWidget(row);
    banner_->setVisible(row != nullptr);
}

// Brings the watch page up to date, both on a new room state and once a second from its own
// ticker, because the elapsed time moves on between room states.
void JigsawOnlineView::refreshWatch()
{
    if (!watchProgress_ || !valid_) return;
    // The bar shows the leading player, not the sum: with 12, 30 and 7 pieces placed it stands at
    // 30. Without players it stays at 0.
    int best = 0;
    for (const std::optional<Json>& player : model_->players())
        if (player) best = std::max(best, int(jigsawPlayerCount(*player, "placed")));
    watchProgress_->setValues(best, int(model_->total()), model_->elapsedMs());
    if (watchPicture_ && model_->source()) watchPicture_->setSource(*model_->source());
    if (watchVeil_) watchVeil_->setVisible(!model_->finished());
    if (model_->finished()) {
        // After the end the time no longer needs the ticker. While it runs, the isActive check
        // matters, since each tick comes back through here and would start it again.
        watchTicker_.stop();
    } else if (!watchTicker_.isActive()) {
        watchTicker_.start(std::chrono::seconds(1), [this] { refreshWatch(); });
    }
}

// Compares the players seat by seat with the previous state and reports at most one change per
// seat. The own seat is skipped. It has to run after apply, as it takes the new list from the
// model.
void JigsawOnlineView::announce(const std::vector<std::optional<Json>>& before)
{
    const std::vector<std::optional<Json>> now = model_->players();
    const bool race = model_->race();
    for (std::size_t seat = 0; seat < now.size(); ++seat) {
        if (int(seat) == contract_.mySeat) continue;
        // A seat beyond the end of the old list reads as empty, so a player in it is reported as
        // joined.
        const std::optional<Json> previous = seat < before.size() ? before[seat] : std::nullopt;
        const std::optional<Json>& next = now[seat];
        const QString name = seatName(int(seat));
        if (!previous && next) {
            notices_->show(jigsawText(this, QStringLiteral("joined"), {{QStringLiteral("name"), name}}));
            cue(int(GameCue::jigsawJoin), 0.7);
        } else if ((previous && !next) || (next && jigsawPlayerLeft(next) && !jigsawPlayerLeft(previous))) {
            notices_->show(jigsawText(this, QStringLiteral("left_toast"), {{QStringLiteral("name"), name}}));
        } else if (race && previous && next && jigsawPlayerFinished(next) && !jigsawPlayerFinished(previous)) {
            notices_->show(jigsawText(this, QStringLiteral("finished_toast"), {{QStringLiteral("name"), name}}));
        } else if (!race && previous && next && jigsawPlayerCount(*next, "placed") > jigsawPlayerCount(*previous, "placed")) {
            cue(int(GameCue::jigsawPlace), 0.35);
        }
    }
    // Entries beyond the new list's end are seats that went away.
    for (std::size_t seat = now.size(); seat < before.size(); ++seat)
        if (before[seat] && int(seat) != contract_.mySeat)
            notices_->show(jigsawText(this, QStringLiteral("left_toast"), {{QStringLiteral("name"), seatName(int(seat))}}));
    lastPlayers_ = now;
}

// Opens the result at once, or leaves that to solvedCelebrated when the player's own solved board
// is still to be celebrated. A race won by forfeit with an unsolved board has no celebration to
// wait for, so its result opens directly.
void JigsawOnlineView::onFinished()
{
    const Json* winner = jsonMember(model_->position(), "winner");
    const bool ownWin = winner && jsonInt64(*winner) == std::optional<std::int64_t>(contract_.mySeat);
    // The player who placed the last piece sees the celebration before the result.
    if ((!model_->race() || ownWin) && model_->board().solved() && !solvedShown_ && frame() != nullptr) return;
    showResult();
}

// The celebration and the server's finish can come in either order. If the celebration ends first,
// only the flag is set, and onFinished then shows the result without waiting.
void JigsawOnlineView::solvedCelebrated()
{
    solvedShown_ = true;
    if (model_->finished()) showResult();
}

void JigsawOnlineView::viewResult()
{
    // The flag would otherwise make showResult return at once, since the result has been shown
    // before.
    resultShown_ = false;
    showResult();
}

void JigsawOnlineView::showResult()
{
    if (resultShown_ || !valid_) return;
    // Set before anything else so that the result opens once per round, unless the player asks for
    // it through viewResult.
    resultShown_ = true;
    const bool race = model_->race();
    const Json& position = model_->position();
    const Json* winnerValue = jsonMember(position, "winner");
    // A seat number, or -1 while the position names no winner.
    const std::int64_t winner = winnerValue ? jsonInt64(*winnerValue).value_or(-1) : -1;
    // Coop always counts as won. In a race the winner must be a real seat: a watcher's seat is
    // negative, and -1 compared with -1 would otherwise pass for a victory.
    const bool won = !race || (winner >= 0 && winner == contract_.mySeat);
    JigsawResultOpened opened;
    opened.outcome = !race ? JigsawOutcome::team : won ? JigsawOutcome::won : JigsawOutcome::lost;
    cue(int(won ? GameCue::win : GameCue::lose), 1.0);
    const Json* reasonValue = jsonMember(position, "reason");
    const bool forfeit = reasonValue && reasonValue->is_string() && reasonValue->get<std::string>() == "forfeit";
    const QString winnerName = winner >= 0 ? seatName(int(winner)) : QStringLiteral("?");
    if (!race) opened.message = jigsawText(this, QStringLiteral("team_done"));
    else if (won) opened.message = jigsawText(this, forfeit ? QStringLiteral("race_forfeit") : QStringLiteral("race_won"));
    else opened.message = jigsawText(this, QStringLiteral("race_lost"), {{QStringLiteral("name"), winnerName}});

    const std::vector<std::optional<Json>> players = model_->players();
    // Players and seats are separate lists, so the loop ends with the shorter one. Empty seats get
    // no row.
    for (std::size_t seat = 0; seat < std::min(players.size(), contract_.seats.size()); ++seat) {
        if (!players[seat]) continue;
        JigsawResultRow row;
        row.seat = contract_.seats[seat];
        row.seat.label = seatName(int(seat));
        row.colour = jigsawSeatColors[seat % jigsawSeatColors.size()];
        row.placed = int(jigsawPlayerCount(*players[seat], "placed"));
        row.mine = int(seat) == contract_.mySeat;
        row.winner = winner == std::int64_t(seat);
        row.left = jigsawPlayerLeft(players[seat]);
        opened.rows.push_back(std::move(row));
    }
    // The sort is stable, so ties stay in seat order: seats 0, 1 and 2 with 5, 9 and 5 pieces are
    // listed as 1, 0, 2.
    std::stable_sort(opened.rows.begin(), opened.rows.end(), [](const JigsawResultRow& a, const JigsawResultRow& b) { return a.placed > b.placed; });
    // A race reports the player's own drops and leaves the value unset here for a watcher; coop
    // adds up all players, so 14 and 9 drops give 23.
    if (race) {
        if (contract_.mySeat >= 0 && std::size_t(contract_.mySeat) < players.size() && players[std::size_t(contract_.mySeat)])
            opened.drops = jigsawPlayerCount(*players[std::size_t(contract_.mySeat)], "drops");
    } else {
        std::int64_t drops = 0;
        for (const std::optional<Json>& player : players)
            if (player) drops += jigsawPlayerCount(*player, "drops");
        opened.drops = drops;
    }
    opened.total = int(model_->total());
    // After the frame in which the decision was taken.
    QTimer::singleShot(0, this, [this, opened] {
        results_.push_back(opened);
        fireAndForget(showJigsawResult(this, model_->elapsedMs(), opened.drops, [this] { rematch(); },
                                       [this] { if (contract_.onLeave) contract_.onLeave(); }, opened.outcome,
                                       gameText(this, QStringLiteral("rematch")), opened.message, leaveText(), sprites_,
                                       opened.total, opened.rows),
                      "jigsaw result");
    });
}

// The banner button and the result sheet both lead here; the flag lets only one request through
// until it is refused or a new round begins.
void JigsawOnlineView::rematch()
{
    if (rematchSent_) return;
    fireAndForget(askRematch(), "jigsaw rematch");
}

QCoro::Task<void> JigsawOnlineView::askRematch()
{
    // Set before the first suspension, so a second click is already stopped while the request is
    // on its way. Once accepted it stays set until a new seed arrives.
    rematchSent_ = true;
    refreshBanner();
    const LifeGuard::Watch alive = life_.watch();
    bool accepted = false;
    if (contract_.onAction) {
        auto sending = contract_.onAction(Json{{"type", "rematch"}});
        accepted = co_await std::move(sending);
    }
    // The view may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!alive.alive()) co_return;
    // Without an action port accepted is still false, so this also takes the request back and the
    // button returns.
    if (!accepted) {
        rematchSent_ = false;
        refreshBanner();
    }
}

void JigsawOnlineView::leave() { fireAndForget(askLeave(), "jigsaw leave"); }

// Asks for confirmation only when a seated player would abandon an unfinished puzzle; everyone
// else leaves at once.
QCoro::Task<void> JigsawOnlineView::askLeave()
{
    const LifeGuard::Watch alive = life_.watch();
    if (valid_ && !model_->finished() && model_->seated()) {
        const bool race = model_->race();
        auto asking = showGameConfirm(this, jigsawText(this, race ? QStringLiteral("leave_race_body") : QStringLiteral("leave_coop_body")),
                                      leaveText(),
                                      jigsawText(this, race ? QStringLiteral("leave_race_confirm") : QStringLiteral("leave_confirm")), race);
        const bool confirmed = co_await std::move(asking);
        if (!alive.alive() || !confirmed) co_return;
    }
    // The port is read after the wait, so it belongs to the contract in force when the player
    // confirms.
    if (contract_.onLeave) contract_.onLeave();
}

// The model's way to the room. Without an action port the answer is false, which the model takes
// as not accepted.
QCoro::Task<bool> JigsawOnlineView::send(Json action)
{
    if (!contract_.onAction) co_return false;
    // The contract may be replaced while the action is on its way: keep the port it was sent through.
    const std::function<QCoro::Task<bool>(Json)> port = contract_.onAction;
    co_return co_await port(std::move(action));
}

void JigsawOnlineView::refused(const std::string& type)
{
    // Every refused action gets the same notice and sound, whatever its type; the reload then asks
    // for a current room state.
    static_cast<void>(type);
    notices_->show(jigsawText(this, QStringLiteral("refused")));
    cue(int(GameCue::illegal), 0.5);
    if (contract_.onReload) contract_.onReload();
}

void registerJigsawOnlineView(GameOnlineViews& views, JigsawOnlineServices services)
{
    // The key is the name under which the online view is registered, and the services are moved
    // into the registration.
    addGameOnlineView<JigsawOnlineView>(views, QStringLiteral("jigsaw"), std::move(services));
}

} // namespace kavo::jigsaw
