// The selection bar and the selectable row.
#include "conversation/chat_selection_bar.h"

#include "settings/verad_settings_texts.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

constexpr int kButton = 40;

VeradRoundButton* barButton(VeradGlyph glyph, const QString& tooltip, const QString& key, std::function<void()> action)
{
    auto* button = new VeradRoundButton(glyph, tooltip, {});
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setFixedSize(kButton, kButton);
    button->setEnabled(bool(action));
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

// A tile reads as a button that tells whether it is selected (the toolkit would call a checkable button a
// check box).
class TileAccessible final : public QAccessibleWidget {
public:
    explicit TileAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const auto* tile = static_cast<const MessageSelectionTile*>(widget());
        state.checkable = tile->selectionMode();
        state.checked = tile->selected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction()) static_cast<MessageSelectionTile*>(widget())->click();
    }
};

QAccessibleInterface* tileAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("kavo::MessageSelectionTile") && object && object->isWidgetType())
        return new TileAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ChatSelectionBar::ChatSelectionBar(AppState& state, int count, std::function<void()> onCancel,
                                   std::function<void()> onDelete, std::function<void()> onForward, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chat-selection-bar"));
    const LocalText t = state.t();
    cancel_ = barButton(VeradGlyph::close, t.call(QStringLiteral("cancel")), QStringLiteral("chat-selection-cancel"),
                        std::move(onCancel));
    count_ = new QLabel(v69Text(state, QStringLiteral("selectedCount")).replace(QStringLiteral("{count}"), QString::number(count)));
    count_->setObjectName(QStringLiteral("chat-selection-count"));
    count_->setWordWrap(true);
    count_->setMaximumHeight(44);
    forward_ = barButton(VeradGlyph::forward, v69Text(state, QStringLiteral("forward")),
                         QStringLiteral("chat-selection-forward"), std::move(onForward));
    delete_ = barButton(VeradGlyph::delete_, v69Text(state, QStringLiteral("delete")),
                        QStringLiteral("chat-selection-delete"), std::move(onDelete));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    row->addWidget(cancel_);
    row->addWidget(count_, 1);
    row->addWidget(forward_);
    row->addWidget(delete_);
    setAccessibleName(count_->text());
    // The look follows the theme scope the widget is shown in, now and whenever it changes.
    const auto restyle = [this] {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        for (VeradRoundButton* button : {cancel_, forward_, delete_}) {
            VeradRoundLook look;
            look.diameter = 36;
            look.glyphSize = 20;
            look.glyphColor = button == delete_ ? tokens.danger : tokens.ink;
            look.pressHighlight = tokens.fillSubtle;
            button->setLook(look);
            button->setFixedSize(kButton, kButton);
        }
        VeradTextStyle style;
        style.size = 15;
        style.weight = 600;
        style.lineHeight = 20;
        count_->setFont(veradContextFont(this, style));
        QPalette palette = count_->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(tokens.ink));
        count_->setPalette(palette);
        update();
    };
    restyle();
    veradWatchScopes(this, restyle);
}

void ChatSelectionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
}

MessageSelectionTile::MessageSelectionTile(bool selectionMode, bool selected, std::function<void()> onTap, QWidget* row,
                                           QWidget* parent)
    : QAbstractButton(parent), selectionMode_(selectionMode), row_(row)
{
    static const bool installed = [] {
        QAccessible::installFactory(tileAccessible);
        return true;
    }();
    (void)installed;
    row_->setParent(this);
    setCheckable(selectionMode_);
    setChecked(selectionMode_ && selected);
    setFocusPolicy(selectionMode_ ? Qt::StrongFocus : Qt::NoFocus);
    row_->setAttribute(Qt::WA_TransparentForMouseEvents, selectionMode_);
    setAccessibleName(row_->accessibleName());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (selectionMode_)
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    // Outside selection mode the tile takes no input of its own.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    veradWatchScopes(this);
}

QSize MessageSelectionTile::sizeHint() const
{
    const QSize inner = row_->sizeHint();
    return {inner.width() + leading(), inner.height()};
}

int MessageSelectionTile::heightForWidth(int width) const
{
    const int inner = std::max(1, width - leading());
    return row_->hasHeightForWidth() ? row_->heightForWidth(inner) : row_->sizeHint().height();
}

void MessageSelectionTile::resizeEvent(QResizeEvent*)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    row_->setGeometry(rtl ? 0 : leading(), 0, width() - leading(), height());
}

void MessageSelectionTile::paintEvent(QPaintEvent*)
{
    if (!selectionMode_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    if (isChecked()) painter.fillRect(rect(), QColor::fromRgba(tokens.accentSoft));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double x = rtl ? width() - 40 : 0;
    const QRectF circle(x + 10, height() / 2.0 - 10, 20, 20);
    const QColor accent = QColor::fromRgba(tokens.accent);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(circle);
        QPen pen(QColor::fromRgba(tokens.onAccent), 2.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath check;
        check.moveTo(circle.left() + 5.5, circle.center().y() + 0.5);
        check.lineTo(circle.left() + 8.8, circle.center().y() + 3.8);
        check.lineTo(circle.right() - 5, circle.center().y() - 3.5);
        painter.drawPath(check);
    } else {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    if (hasFocus()) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace kavo
