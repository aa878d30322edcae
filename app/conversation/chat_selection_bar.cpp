// The selection bar and the selectable row.
#include "conversation/chat_selection_bar.h"
#include "verad/verad_focus_ring.h"

#include "conversation/verad_message_row.h"
#include "settings/verad_settings_texts.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"
#include "verad/verad_animation.h"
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

// Side of a button's square widget. The look set in the constructor asks for a diameter of 36, so
// the widget is 4 larger than that.
constexpr int kButton = 40;

VeradRoundButton* barButton(VeradGlyph glyph, const QString& tooltip, const QString& key)
{
    // The action argument stays empty: the constructor connects clicked itself, so a later change
    // of the bar's actions never has to touch the button.
    auto* button = new VeradRoundButton(glyph, tooltip, {});
    button->setObjectName(key);
    button->setToolTip(tooltip);
    button->setFixedSize(kButton, kButton);
    return button;
}

// Runs a copy: the action may change the bar's actions.
void runAction(std::function<void()> action)
{
    // An empty action does nothing, which matters for cancel: setActions() disables only delete
    // and forward for want of an action.
    if (action) action();
}

// Both the constructor and setSelection() build the label through here, so comparing the two
// strings is enough to tell whether the shown count changed.
QString countText(const AppState& state, int count)
{
    return countedText(state.config().language(), v69Text(state, QStringLiteral("selectedCount")), count);
}

// The bar as it stood before a change, laid over the new state while it fades out; the pointer passes
// through to the buttons below.
class PreviousState final : public QWidget {
public:
    // Borrows the bar's pixmap by address instead of holding one, so the bar can replace or clear
    // the picture without telling this widget.
    PreviousState(ChatSelectionBar* bar, const QPixmap* picture) : QWidget(bar), bar_(bar), picture_(picture)
    {
        setObjectName(QStringLiteral("chat-selection-previous"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // Hidden explicitly, otherwise the child would appear together with the bar;
        // setSelection() shows it when a fade begins.
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The opacity is read anew on each paint, so the running fade only has to ask for an
        // update.
        painter.setOpacity(bar_->previousOpacity());
        // Drawn into the whole rectangle: if the bar is resized during a fade, the picture
        // stretches with it.
        painter.drawPixmap(rect(), *picture_);
    }

private:
    const ChatSelectionBar* bar_;
    const QPixmap* picture_;
};

// A tile reads as a button that tells whether it is selected (the toolkit would call a checkable button a
// check box).
class TileAccessible final : public QAccessibleWidget {
public:
    explicit TileAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        // Starts from the toolkit's state and overrides only the two check flags. Outside
        // selection mode both are false, because the tile's constructor leaves it unchecked there.
        QAccessible::State state = QAccessibleWidget::state();
        const auto* tile = static_cast<const MessageSelectionTile*>(widget());
        state.checkable = tile->selectionMode();
        state.checked = tile->selected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        // A press from assistive technology goes through click(), so it ends in the same onTap as
        // a pointer tap.
        if (action == pressAction()) static_cast<MessageSelectionTile*>(widget())->click();
    }
};

QAccessibleInterface* tileAccessible(const QString& key, QObject* object)
{
    // The key is the class name from the meta-object, namespace included, so renaming the class or
    // moving it to another namespace must be matched here. Returning null for other classes leaves
    // them to the remaining factories.
    if (key == QLatin1String("kavo::MessageSelectionTile") && object && object->isWidgetType())
        return new TileAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

ChatSelectionBar::ChatSelectionBar(AppState& state, int count, std::function<void()> onCancel,
                                   std::function<void()> onDelete, std::function<void()> onForward, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("chat-selection-bar"));
    const LocalText t = state.t();
    cancel_ = barButton(VeradGlyph::close, t.call(QStringLiteral("cancel")), QStringLiteral("chat-selection-cancel"));
    // The cancel action is captured for the bar's whole life, whereas forward and delete read
    // their members at the moment of the click, so setActions() can exchange them.
    connect(cancel_, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] { runAction(onCancel); });
    count_ = new QLabel(countText(state, count));
    count_->setObjectName(QStringLiteral("chat-selection-count"));
    count_->setWordWrap(true);
    // Room for two wrapped lines at the line height of 20 asked for below: 2 × 20 = 40, within 44.
    count_->setMaximumHeight(44);
    forward_ = barButton(VeradGlyph::forward, v69Text(state, QStringLiteral("forward")), QStringLiteral("chat-selection-forward"));
    connect(forward_, &QAbstractButton::clicked, this, [this] { runAction(onForward_); });
    delete_ = barButton(VeradGlyph::delete_, v69Text(state, QStringLiteral("delete")), QStringLiteral("chat-selection-delete"));
    connect(delete_, &QAbstractButton::clicked, this, [this] { runAction(onDelete_); });
    // Has to follow the creation of both buttons, since it sets their enabled state.
    setActions(std::move(onDelete), std::move(onForward));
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
            // Repeated after setLook() so that 40 is the last size set, whatever size the look
            // brings.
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
    previous_ = new PreviousState(this, &previousPicture_);
    fade_ = new VeradAnimation(this, 0, [this] { previous_->update(); });
    // Dropping the picture frees its memory and also makes previousOpacity() return 0 again.
    fade_->setOnFinished([this] {
        previous_->hide();
        previousPicture_ = QPixmap();
    });
}

void ChatSelectionBar::setActions(std::function<void()> onDelete, std::function<void()> onForward)
{
    onDelete_ = std::move(onDelete);
    onForward_ = std::move(onForward);
    // Tests the members, not the parameters, which have been moved from by now. The enabled state
    // thus mirrors whether an action exists, and setSelection() relies on that to detect a change.
    delete_->setEnabled(bool(onDelete_));
    forward_->setEnabled(bool(onForward_));
}

void ChatSelectionBar::setSelection(int count, std::function<void()> onDelete, std::function<void()> onForward)
{
    const QString text = countText(state_, count);
    // Only visible differences count. Going from 2 to 3 selected messages fades; the same count
    // with new but still non-empty actions just swaps the actions silently.
    const bool changed = text != count_->text() || bool(onDelete) != delete_->isEnabled() || bool(onForward) != forward_->isEnabled();
    if (changed && isVisible() && !size().isEmpty()) {
        // What shows now, an earlier change still fading included.
        previousPicture_ = grab();
        previous_->setGeometry(rect());
        previous_->raise();
        previous_->show();
        // Back to 0 makes the picture fully opaque. If a fade was halfway, the picture just
        // grabbed already holds that blend, so restarting at full opacity shows no jump.
        fade_->jumpTo(0);
        fade_->animateTo(1, stateMotion());
        // If animateTo() leaves nothing running, the picture is removed here, so that it cannot
        // stay over the new state.
        if (!fade_->isRunning()) {
            previous_->hide();
            previousPicture_ = QPixmap();
        }
    }
    // The live bar changes only after grab(); setting the text earlier would put the new state
    // into the picture of the old one.
    count_->setText(text);
    setAccessibleName(text);
    setActions(std::move(onDelete), std::move(onForward));
}

VeradMotionSpec ChatSelectionBar::stateMotion() const
{
    if (VeradMotion::reduceMotion(this)) return VeradMotion::reducedSpec();
    return {stateDuration, VeradCurve::standard, false};
}

// The complement of the fade's progress: at 0.25 the old state is still drawn at 0.75.
double ChatSelectionBar::previousOpacity() const { return previousPicture_.isNull() ? 0 : 1 - fade_->value(); }

void ChatSelectionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
}

void ChatSelectionBar::resizeEvent(QResizeEvent*) { previous_->setGeometry(rect()); }

MessageSelectionTile::MessageSelectionTile(bool selectionMode, bool selected, std::function<void()> onTap, QWidget* row,
                                           QWidget* parent)
    : QAbstractButton(parent), selectionMode_(selectionMode), row_(row)
{
    // A function-local static, so the factory is installed once per process, when the first tile
    // is made.
    static const bool installed = [] {
        QAccessible::installFactory(tileAccessible);
        return true;
    }();
    (void)installed;
    // The tile becomes the row's parent and so deletes it. The row must not be null, as it is used
    // unchecked from here on.
    row_->setParent(this);
    // Must come before setChecked(), which a button that is not checkable ignores.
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
            // A tap only reports. nextCheckState() is empty, so the click leaves the check mark as
            // it was and the owner decides what is selected.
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
    // The same width resizeEvent() gives the row: a 360-wide selectable tile measures its row at
    // 320. The floor of 1 keeps a tile narrower than the circle's column from asking for a
    // negative width.
    const int inner = std::max(1, width - leading());
    return row_->hasHeightForWidth() ? row_->heightForWidth(inner) : row_->sizeHint().height();
}

bool MessageSelectionTile::event(QEvent* event)
{
    // The row asked to be measured again: so does the tile, for the list around it.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QAbstractButton::event(event);
}

void MessageSelectionTile::resizeEvent(QResizeEvent*)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The circle's column is on the leading side. At a width of 360 the row covers 40 to 360 left
    // to right, and 0 to 320 right to left, matching the x used in paintEvent().
    row_->setGeometry(rtl ? 0 : leading(), 0, width() - leading(), height());
}

QRect MessageSelectionTile::marked() const
{
    const auto* row = dynamic_cast<const VeradMessageRow*>(row_);
    // A row of another type has no known divider, so the whole tile is marked.
    return rect().adjusted(0, row ? row->dividerHeight() : 0, 0, 0);
}

void MessageSelectionTile::paintEvent(QPaintEvent*)
{
    if (!selectionMode_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRect message = marked();
    // Painted before the row, which as a child widget draws on top of it.
    if (isChecked()) painter.fillRect(message, QColor::fromRgba(tokens.accentSoft));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double x = rtl ? width() - 40 : 0;
    const auto* row = dynamic_cast<const VeradMessageRow*>(row_);
    // Beside the bubble and its meta line, not the space above them.
    const double top = message.top() + (row ? row->topSpacing() : 0);
    // Centres a 20-wide circle in the 40-wide column, 10 from either side. QRect::bottom() is the
    // last pixel inside, hence the + 1. In a 100-high tile with a divider of 30 and a spacing of
    // 10, top is 40 and the circle spans (40 + 100) / 2 - 10 = 60 to 80.
    const QRectF circle(x + 10, (top + message.bottom() + 1) / 2.0 - 10, 20, 20);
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
        // Within the 20 × 20 circle the tick runs from (5.5, 10.5) down to (8.8, 13.8) and up to
        // (15, 6.5).
        check.moveTo(circle.left() + 5.5, circle.center().y() + 0.5);
        check.lineTo(circle.left() + 8.8, circle.center().y() + 3.8);
        check.lineTo(circle.right() - 5, circle.center().y() - 3.5);
        painter.drawPath(check);
    } else {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide straddles its path, so the inset of 1 keeps the ring's outer edge the same
        // size as the filled circle.
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    if (veradShowsFocusRing(this)) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(message).adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace kavo
