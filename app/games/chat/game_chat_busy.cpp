// The busy overlay of a launch.
#include "games/chat/game_chat_busy.h"

#include "base/async.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/shell/game_rounded_fill.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace kavo {

// Holds a launch behind a modal card with a spinner, a progress line and an optional cancel
// button. show() builds the overlay and hands it to the window's overlay host, and the returned
// handle keeps just a QPointer to it, so later calls do nothing to an overlay that is already
// gone. Text and cancel changes go through the handle to the overlay, which lays its panel out
// again because either can change the card's height. The flow has to call close(), since
// destroying the handle does not dismiss the overlay.
class GameChatBusyOverlay final : public VeradOverlay {
public:
    explicit GameChatBusyOverlay(const QString& text) : VeradOverlay(Options{true, true, false})
    {
        setObjectName(QStringLiteral("game-chat-busy-overlay"));
        card_ = new BusyCard(this);
        card_->setObjectName(QStringLiteral("game-chat-busy"));
        auto* column = new QVBoxLayout(card_);
        column->setContentsMargins(20, 16, 20, 16);
        column->setSpacing(8);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new GameChatSpinner(20, 2.4, [](const VeradTokens& t) { return t.accent; }, card_), 0, Qt::AlignVCenter);
        text_ = new GameChatText(text, 14, QFont::Normal, [](const VeradTokens& t) { return t.ink; }, 3, card_);
        text_->setObjectName(QStringLiteral("game-chat-busy-text"));
        row->addWidget(text_, 1, Qt::AlignVCenter);
        column->addLayout(row);
        cancel_ = new QPushButton(card_);
        cancel_->setObjectName(QStringLiteral("game-chat-busy-cancel"));
        cancel_->setFlat(true);
        cancel_->setFocusPolicy(Qt::StrongFocus);
        cancel_->hide();
        column->addWidget(cancel_, 0, Qt::AlignRight);
        connect(cancel_, &QPushButton::clicked, this, [this] {
            if (onCancel_) onCancel_();
        });
        setAccessibleName(text);
    }

    void setText(const QString& text)
    {
        text_->setText(text);
        setAccessibleName(text);
        layoutPanel();
    }
    [[nodiscard]] QString text() const { return text_->text(); }
    // Replaces both label and callback; an empty callback hides the button, and a set one moves
    // the keyboard focus to it, as Esc does nothing here.
    void cancelable(const QString& label, std::function<void()> onPressed)
    {
        onCancel_ = std::move(onPressed);
        cancel_->setText(label);
        cancel_->setVisible(bool(onCancel_));
        if (onCancel_) cancel_->setFocus();
        layoutPanel();
    }

    // The veil ignores Esc and the back action as it ignores clicks.
    void back() override {}
    [[nodiscard]] QRect panelRect() const override { return card_->geometry(); }
    void layoutPanel() override
    {
        // Keeps 20 pixels on each side of a narrow window: 340 wide gives a card of 300, 1000
        // gives 360.
        const int width = std::min(this->width() - 40, 360);
        const int height = card_->layout()->totalHeightForWidth(width);
        card_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    }

protected:
    // Alpha is 89 of 255, about 35 %, at appearance 1 and shrinks with it.
    void paintVeil(QPainter& painter) override { painter.fillRect(rect(), QColor(0, 0, 0, int(0x59 * appearance()))); }

private:
    class BusyCard final : public QWidget {
    public:
        explicit BusyCard(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(VeradThemeScope::tokensOf(this).surfaceFor(2)), 24);
        }
    };

    QWidget* card_ = nullptr;
    GameChatText* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::function<void()> onCancel_;
};

GameChatBusy GameChatBusy::show(QWidget* context, const QString& text)
{
    GameChatBusy busy;
    VeradOverlayHost* host = context ? VeradOverlayHost::of(context) : nullptr;
    // Without a host there is nothing to show, so the handle starts closed and its setters and
    // close() do nothing.
    if (host == nullptr) {
        busy.closed_ = true;
        return busy;
    }
    auto* overlay = new GameChatBusyOverlay(text);
    busy.overlay_ = overlay;
    fireAndForget(host->open(overlay), "busy overlay");
    return busy;
}

GameChatBusy::~GameChatBusy() = default;

void GameChatBusy::setText(const QString& text)
{
    if (!closed_ && overlay_) overlay_->setText(text);
}

void GameChatBusy::cancelable(const QString& label, std::function<void()> onPressed)
{
    if (!closed_ && overlay_) overlay_->cancelable(label, std::move(onPressed));
}

// Still answers after close() while the overlay object exists, and is empty once that is gone.
QString GameChatBusy::text() const { return overlay_ ? overlay_->text() : QString(); }

void GameChatBusy::close()
{
    if (closed_) return;
    // Set before dismiss(), so a call that comes back in from there finds the handle closed.
    closed_ = true;
    if (overlay_) overlay_->dismiss();
}

} // namespace kavo
