// The online quiz room.
#include "games/tacit_quiz/tacit_quiz_online_view.h"

#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_online_view_maker.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo::tacit {
namespace {

// The game top bar over a centred column: a glyph, "game_unavailable" and a filled "back" button.
QWidget* tacitUnavailablePage(const QString& title, std::function<void()> onBack, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("tacit-unavailable"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GameTopBar(title, {}, {}, {}, page));
    auto* body = new QVBoxLayout();
    body->setContentsMargins(32, 32, 32, 32);
    body->setSpacing(0);
    body->addStretch(1);
    body->addWidget(new GameGlyph(VeradGlyph::globe, 52, gameInkMuted, page), 0, Qt::AlignHCenter);
    body->addSpacing(14);
    body->addWidget(gameSheetText(gameText(page, QStringLiteral("game_unavailable")), 16, 600, gameInkSecondary,
                                  Qt::AlignHCenter, page));
    body->addSpacing(20);
    QPushButton* back = gameSheetButton(gameText(page, QStringLiteral("back")), QStringLiteral("tacit-unavailable-back"), true, page);
    // onBack may be empty, in which case the button does nothing. The connection has the page as
    // its context object, so it ends with the page.
    QObject::connect(back, &QPushButton::clicked, page, [onBack = std::move(onBack)] { if (onBack) onBack(); });
    body->addWidget(back, 0, Qt::AlignHCenter);
    body->addStretch(1);
    column->addLayout(body, 1);
    return page;
}

} // namespace

// The view hands itself to the controller as the context for texts and confirmations. The first
// rebuild is called by hand, because changed only reports later changes and the view would stay
// empty until one came.
TacitQuizOnlineView::TacitQuizOnlineView(const GameOnlineContract& contract, TacitOnlineServices services, QWidget* parent)
    : GameOnlineView(parent), state_(new TacitOnlineState(contract, std::move(services), this))
{
    setObjectName(QStringLiteral("tacit-online"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(state_, &TacitOnlineState::changed, this, &TacitQuizOnlineView::rebuild);
    rebuild();
}

void TacitQuizOnlineView::setContract(const GameOnlineContract& contract) { state_->setContract(contract); }

// After each pass exactly one of screen_ and unavailable_ is set. The layout then holds that one,
// and the other is null.
void TacitQuizOnlineView::rebuild()
{
    if (state_->view().unavailable) {
        if (screen_ != nullptr) {
            screen_->hide();
            // deleteLater keeps the old screen alive until control is back in the event loop, so a
            // click handler of one of its buttons that is still on the stack does not lose its
            // object. hide takes it off the display at once.
            screen_->deleteLater();
            screen_ = nullptr;
        }
        // A page that is already up is kept, so further changes while the quiz is unavailable do
        // not build it again.
        if (unavailable_ == nullptr) {
            unavailable_ = tacitUnavailablePage(state_->contract().title, [this] { state_->back(); }, this);
            layout()->addWidget(unavailable_);
        }
        return;
    }
    if (unavailable_ != nullptr) {
        unavailable_->hide();
        unavailable_->deleteLater();
        unavailable_ = nullptr;
    }
    TacitQuizInputs in = state_->inputs();
    if (screen_ != nullptr) {
        // The new screen learns what the old one showed, so this must be read before the old one
        // is let go.
        in.previousPaneKey = screen_->shownPaneKey();
        const TacitQuizInputs& was = screen_->inputs();
        // This is the question the old screen stood on: its cursor, or without one the first
        // question its own picks left open. It is read from the old screen's inputs, because the
        // controller's state has already moved on.
        in.previousAsyncQuestion = was.local.cursor ? was.local.cursor : was.view.firstUnanswered(was.local.picks);
        in.previousLooks = screen_->shownLooks();
    }
    auto* made = new TacitQuizView(std::move(in), this);
    made->setObjectName(QStringLiteral("tacit-screen"));
    // Keyboard focus stays on the screen across rebuilds.
    const bool focused = screen_ != nullptr && screen_->isAncestorOf(QApplication::focusWidget());
    if (screen_ != nullptr) {
        // replaceWidget returns the layout item of the old screen and leaves it to the caller. The
        // delete frees only that item; the widget itself goes through deleteLater below.
        delete layout()->replaceWidget(screen_, made);
        screen_->hide();
        screen_->deleteLater();
    } else {
        layout()->addWidget(made);
    }
    screen_ = made;
    screen_->show();
    // The child that had the focus goes with the old screen, so the new screen itself takes it.
    if (focused) screen_->setFocus();
}

void registerTacitQuizOnlineView(GameOnlineViews& views, TacitOnlineServices services)
{
    addGameOnlineView<TacitQuizOnlineView>(views, QStringLiteral("tacit_quiz"), std::move(services));
}

} // namespace kavo::tacit
