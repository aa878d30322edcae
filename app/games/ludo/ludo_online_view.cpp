// The ludo online view.
#include "games/ludo/ludo_online_view.h"

#include "base/async.h"
#include "games/ludo/ludo_table.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::ludo {
namespace {

// The canvas behind the unavailable page.
class UnavailablePage final : public QWidget {
public:
    explicit UnavailablePage(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The tokens are asked for at each paint rather than stored, so the page has no colour of
        // its own to keep up to date.
        painter.fillRect(rect(), QColor::fromRgba(gameTokens(this).canvas));
    }
};

// The cloud-off icon's stand-in: the glyph in muted ink.
class MutedGlyph final : public QWidget {
public:
    explicit MutedGlyph(QWidget* parent) : QWidget(parent)
    {
        // The widget's size and the glyph's size in paintEvent are the same 52 by 52 and have to
        // change together.
        setFixedSize(52, 52);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintVeradGlyph(painter, VeradGlyph::globe, QSizeF(52, 52), gameTokens(this).inkMuted, devicePixelRatioF());
    }
};

// Builds the page as a child of the parent. The stretches before and after the body share the free
// height equally, which centres it below the top bar.
QWidget* makeUnavailable(const QString& title, std::function<void()> onLeave, QWidget* parent)
{
    auto* page = new UnavailablePage(parent);
    page->setObjectName(QStringLiteral("ludo-online-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GameTopBar(title, {}, {}, {}, page));
    column->addStretch(1);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(32, 32, 32, 32);
    body->setSpacing(0);
    body->addWidget(new MutedGlyph(page), 0, Qt::AlignHCenter);
    body->addSpacing(14);
    body->addWidget(gameSheetText(gameText(page, QStringLiteral("game_unavailable")), 16, 600, gameInkSecondary, Qt::AlignHCenter, page));
    body->addSpacing(20);
    QPushButton* back = gameSheetButton(gameText(page, QStringLiteral("back")), QStringLiteral("ludo-online-back"), true, page);
    back->setAccessibleName(back->text());
    back->setFocusPolicy(Qt::StrongFocus);
    // The page is the context object, so the connection ends with it. The lambda owns its copy of
    // onLeave, and the test matters because calling an empty std::function throws.
    QObject::connect(back, &QPushButton::clicked, page, [onLeave = std::move(onLeave)] { if (onLeave) onLeave(); });
    body->addWidget(back, 0, Qt::AlignHCenter);
    column->addLayout(body);
    column->addStretch(1);
    return page;
}

} // namespace

LudoOnlineView::LudoOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : GameOnlineView(parent), services_(services)
{
    setObjectName(QStringLiteral("ludo-online-view"));
    // The layout has to exist before present runs, since present adds its widget through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    present(contract);
}

// Table and page are child widgets, so QWidget's destructor deletes whichever is there.
LudoOnlineView::~LudoOnlineView() = default;

void LudoOnlineView::setContract(const GameOnlineContract& contract)
{
    present(contract);
}

// Shows either the table or the page: after a call exactly one of the two pointers is set.
// Availability is decided before the table gets its inputs, so an unavailable position never
// reaches it.
void LudoOnlineView::present(const GameOnlineContract& contract)
{
    if (ludoPositionUnavailable(contract.position)) {
        if (table_ != nullptr) {
            // Deleting a widget also takes it out of the layout. The pointer is cleared so that
            // table() reports none and a later playable position builds a new table.
            delete table_;
            table_ = nullptr;
        }
        // A repeated unavailable snapshot keeps the page that is already up.
        if (unavailable_ == nullptr) {
            unavailable_ = makeUnavailable(contract.title, contract.onLeave, this);
            layout()->addWidget(unavailable_);
        }
        return;
    }
    if (unavailable_ != nullptr) {
        delete unavailable_;
        unavailable_ = nullptr;
    }
    // The inputs are filled anew for each snapshot, so a field added to them must be set here as
    // well, or it falls back to its default on the next snapshot.
    LudoTableInputs inputs;
    inputs.position = contract.position;
    inputs.mySeat = contract.mySeat;
    inputs.seats = contract.seats;
    inputs.title = contract.title;
    inputs.live = contract.live;
    inputs.online = true;
    inputs.onLeave = contract.onLeave;
    inputs.onReload = contract.onReload;
    inputs.settings = services_.settings;
    inputs.feedback = services_.feedback;
    inputs.store = services_.store;
    // The room answers later: the table's gate holds further actions until it does.
    inputs.onAction = contract.onAction;
    if (table_ == nullptr) {
        // The clock is chosen once, when the table is built; later snapshots do not replace it.
        table_ = new LudoTableView(std::move(inputs), services_.clock != nullptr ? *services_.clock : systemClock(), this);
        layout()->addWidget(table_);
    } else {
        // The same widget goes on with new inputs, so what it holds between snapshots is not lost.
        table_->setInputs(std::move(inputs));
    }
}

void registerLudoOnlineView(GameOnlineViews& views, LudoOnlineView::Services services)
{
    addGameOnlineView<LudoOnlineView>(views, QStringLiteral("ludo"), std::move(services));
}

} // namespace kavo::ludo
