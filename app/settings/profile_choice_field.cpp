/*
 * Draws a form field that shows a label and a chosen value, and hands taps and clears to actions
 * its owner supplies. update() replaces value and actions in one go, and visibility, focus, cursor
 * and painting all follow from them. Mouse and keyboard both end in tap(), while the clear button
 * is a real child widget. The field never changes its own value: the owner's action does that and
 * calls update() again.
 */
#include "settings/profile_choice_field.h"

#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_text_block.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_theme_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

namespace {
constexpr double kRadius = 14;
constexpr int kPadding = 16;
// Width kept free at the right end, shared by the clear button and the chevron.
constexpr int kEnd = 44;
} // namespace

ProfileChoiceField::ProfileChoiceField(QString label, QWidget* parent) : QWidget(parent), label_(std::move(label))
{
    setAccessibleName(label_);
    clear_ = new VeradCircleButton(VeradGlyph::close, tr("Delete"), VeradCircleButton::Kind::quiet, this);
    clear_->setObjectName(QStringLiteral("profile-choice-clear"));
    clear_->setToolTip(tr("Delete"));
    clear_->hide();
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        // A copy: the action usually updates this field, which replaces it.
        if (const std::function<void()> clear = onClear_) clear();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void ProfileChoiceField::update(const QString& value, std::function<void()> onTap, std::function<void()> onClear)
{
    value_ = value;
    onTap_ = std::move(onTap);
    onClear_ = std::move(onClear);
    clear_->setVisible(!value_.isEmpty() && onClear_);
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Disabling a widget disables its children too, so a field that cannot be tapped stays enabled
    // as long as its clear button shows.
    setEnabled(bool(onTap_) || clear_->isVisible());
    setAccessibleDescription(value_);
    updateGeometry();
    // Qualified because this class's own update() hides the repaint call of QWidget.
    QWidget::update();
}

void ProfileChoiceField::tap()
{
    // Runs a copy, as with the clear action: the action may call update(), which would replace
    // onTap_ while it is running. An empty action does nothing.
    if (const std::function<void()> action = onTap_) action();
}

QSize ProfileChoiceField::sizeHint() const { return {320, kMinHeight + 2 * int(kVeradFocusRingRoom)}; }
QSize ProfileChoiceField::minimumSizeHint() const { return {120, kMinHeight + 2 * int(kVeradFocusRingRoom)}; }

void ProfileChoiceField::resizeEvent(QResizeEvent*)
{
    // At width 320 and a 36 wide button, x is 320 - 44 - 4 + 4 = 276, so its centre is at 294, the
    // same as the chevron's.
    const QSize button = clear_->sizeHint();
    clear_->setGeometry(width() - kEnd - 4 + (kEnd - button.width()) / 2, (height() - button.height()) / 2, button.width(),
                        button.height());
}

void ProfileChoiceField::paintEvent(QPaintEvent*)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's room stays inside the box, so the fill is inset by it.
    const double room = kVeradFocusRingRoom;
    const QRectF fill = QRectF(rect()).adjusted(room, room, -room, -room);
    QPainterPath box;
    box.addRoundedRect(fill, kRadius, kRadius);
    // A fieldFill of 0 counts as not set and falls back to the surface colour.
    painter.fillPath(box, QColor::fromRgba(theme.looks.fieldFill ? theme.looks.fieldFill : theme.tokens.surface));
    if (veradShowsFocusRing(this)) {
        QPainterPath ring;
        // A stroke straddles its path, so insetting by half its width keeps the ring's outer edge
        // inside the widget.
        const double half = kVeradFocusRingWidth / 2;
        ring.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius + room - half, kRadius + room - half);
        veradPaintFocusRing(painter, ring, theme.tokens);
    }

    // At width 320 the text ends at 268 and each column is 126 wide. The label covers 16 to 136
    // and the value 148 to 268, leaving a gap of 12. Without a value the label gets the full 252.
    const double textRight = width() - kEnd - 8;
    const double column = std::max(1.0, (textRight - kPadding) / 2);
    VeradTextBlock label{label_, veradSettingsTitleStyle(this).font(), onTap_ ? theme.tokens.ink : theme.tokens.inkMuted, 2};
    const double labelWidth = value_.isEmpty() ? textRight - kPadding : column - 6;
    label.paint(painter, QPointF(kPadding, (height() - label.height(labelWidth)) / 2), labelWidth, layoutDirection());
    if (!value_.isEmpty()) {
        VeradTextBlock value{value_, veradSettingsDetailStyle(this).font(), theme.tokens.inkSecondary, 2, Qt::AlignTrailing};
        value.paint(painter, QPointF(kPadding + column + 6, (height() - value.height(column - 6)) / 2), column - 6,
                    layoutDirection());
    }
    // The chevron takes the clear button's place when that is hidden. It is drawn last because the
    // translation shifts everything painted after it.
    if (!clear_->isVisible()) {
        painter.translate(width() - kEnd + (kEnd - 20) / 2.0 - 4, (height() - 20) / 2.0);
        paintVeradGlyph(painter, VeradGlyph::chevron, QSizeF(20, 20), theme.tokens.inkMuted, devicePixelRatioF());
    }
}

void ProfileChoiceField::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the field and released outside does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}

void ProfileChoiceField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: tap(); return;
    // Other keys go to the base class, which leaves them unaccepted so that a parent can handle
    // them.
    default: QWidget::keyPressEvent(event);
    }
}

} // namespace kavo
