// Arrangement, painting, input and reading out of the settings row.
#include "settings/verad_settings_row.h"

#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_rules.h"
#include "settings/verad_settings_selection.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_tap.h"
#include "settings/verad_settings_text_block.h"
#include "verad/verad_buttons.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr int kSide = 16;
constexpr int kVertical = 10;

// The leading view's visible box and how far the widget reaches beyond it.
int leadingMargin(const QWidget* leading)
{
    // An icon's widget is larger than its visible tile by the shadow margin on each side; other
    // leading widgets count as having none.
    if (const auto* icon = qobject_cast<const VeradSettingsIcon*>(leading)) return icon->shadowMargin();
    return 0;
}

QSize leadingSize(const QWidget* leading)
{
    const int margin = leadingMargin(leading);
    // Arranging by the visible tile keeps the shadow out of the gaps: a hint of 44 px with a
    // margin of 6 px counts as 32 px. place() adds the margin back.
    return leading->sizeHint() - QSize(2 * margin, 2 * margin);
}

QRect centredIn(QSize size, int x, int top, int height)
{
    // For example, a 24 px part in a 36 px band starting at 10 gets y = 10 + 6 = 16.
    return {x, top + (height - size.height()) / 2, size.width(), size.height()};
}

} // namespace

// The result of one arrangement at one width. Placing, painting, measuring and the getters each
// compute it through arrange(), so they agree without a stored copy that could go stale. A box
// stays null when its part is absent; value is the text and value_ its box.
struct VeradSettingsRow::Arrangement {
    bool stacked = false;
    bool valueAtEnd = false;
    VeradTextBlock title;
    std::vector<VeradTextBlock> lines;
    VeradTextBlock value;
    QRect leading;
    QRect text;
    QRect value_;
    QRect trailing;
    QRect check;
    QRect chevron;
    int height = kMinHeight;
};

VeradSettingsRow::VeradSettingsRow(VeradSettingsRowOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options))
{
    setObjectName(options_.key.isEmpty() ? QStringLiteral("settings-row") : options_.key);
    installVeradSettingsAccessible();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The row becomes the Qt parent of both widgets and so deletes them with itself.
    if (options_.leading) options_.leading->setParent(this);
    if (options_.trailing) options_.trailing->setParent(this);
    if (options_.checked) {
        check_ = new VeradSelectionCheck(*options_.checked, 24, false, this);
        // The tick lets the mouse through, so a click on it reaches the row beneath.
        check_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (options_.selected) selection_ = new VeradSettingsSelection(this, *options_.selected);
    followTap();
    // Both functions read options_.onTap when they are called, so setOnTap() can swap the action
    // without touching this helper.
    tap_ = new VeradSettingsTap(this, [this] { return bool(options_.onTap); }, [this] { tap(); });
    veradWatchScopes(this, [this] { refresh(); });
    refresh();
}

void VeradSettingsRow::refresh()
{
    const bool chevron = chevronShown();
    // Created the first time it applies, then kept and only shown or hidden. The explicit
    // setVisible() matters because a child added to a row already on screen stays hidden
    // otherwise.
    if (chevron && chevron_ == nullptr) chevron_ = new VeradSettingsChevron(this);
    if (chevron_ != nullptr) chevron_->setVisible(chevron);
    updateGeometry();
    // A new text may leave the row's size as it was, and then no resize event comes to move the
    // children; they are placed here directly.
    place();
    update();
}

void VeradSettingsRow::followTap()
{
    const bool tappable = bool(options_.onTap);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    if (tappable) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
    // Once created, the press scale is kept and merely disabled while there is no tap, so a later
    // tap enables the same object again.
    if (tappable && pressScale_ == nullptr) pressScale_ = new VeradPressScale(this, 0.985);
    else if (pressScale_ != nullptr) pressScale_->setEnabled(tappable);
}

void VeradSettingsRow::setOnTap(std::function<void()> onTap)
{
    const bool was = bool(options_.onTap);
    options_.onTap = std::move(onTap);
    // Focus, cursor and chevron depend only on whether there is a tap, so exchanging one action
    // for another needs no new arrangement.
    if (bool(options_.onTap) == was) return;
    followTap();
    refresh();
}

void VeradSettingsRow::setSelected(std::optional<bool> selected)
{
    options_.selected = selected;
    // Created unselected, then brought to the wanted state by the same setSelected() call that
    // later changes use. Passing none keeps the object and deselects it. A repaint is enough,
    // because arrange() does not depend on the selection.
    if (selected && selection_ == nullptr) selection_ = new VeradSettingsSelection(this, false);
    if (selection_ != nullptr) selection_->setSelected(selected.value_or(false));
    update();
}

void VeradSettingsRow::setChecked(bool checked)
{
    // This also turns a plain row into a choice row: the automatic chevron goes, 24 px are taken
    // for the tick, and the row reads out as a radio button.
    options_.checked = checked;
    if (check_ == nullptr) {
        check_ = new VeradSelectionCheck(checked, 24, false, this);
        check_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child created after the row was shown stays hidden until it is shown itself.
        check_->show();
    }
    check_->setSelected(checked);
    refresh();
}

void VeradSettingsRow::setValue(std::optional<QString> value)
{
    options_.value = std::move(value);
    refresh();
}

void VeradSettingsRow::setDetail(std::optional<QString> detail)
{
    options_.detail = std::move(detail);
    refresh();
}

void VeradSettingsRow::setTitle(const QString& title)
{
    options_.title = title;
    refresh();
}

bool VeradSettingsRow::stacked() const { return arrange(width()).stacked; }

bool VeradSettingsRow::chevronShown() const
{
    return veradSettingsChevronApplies(options_.showChevron, bool(options_.onTap), options_.checked.has_value(),
                                       options_.trailing != nullptr, options_.destructive);
}

// Looked up from the parent on each call, so the answer follows the row when it is moved into or
// out of a group.
bool VeradSettingsRow::ownCard() const { return !VeradSettingsGroup::contains(parentWidget()); }

QRgb VeradSettingsRow::titleColor() const { return arrange(width()).title.color; }

QRect VeradSettingsRow::valueRect() const { return arrange(width()).value_; }

int VeradSettingsRow::valueLines() const
{
    // Gives 0 also when the value is shown among the secondary lines instead of at the end.
    const Arrangement a = arrange(width());
    return a.valueAtEnd ? a.value.lineCount(a.value_.width()) : 0;
}

QStringList VeradSettingsRow::secondaryLines() const
{
    QStringList texts;
    for (const VeradTextBlock& line : arrange(width()).lines) texts << line.text;
    return texts;
}

QRect VeradSettingsRow::leadingRect() const { return arrange(width()).leading; }

QRect VeradSettingsRow::textRect() const { return arrange(width()).text; }

VeradSettingsRow::Arrangement VeradSettingsRow::arrange(int width) const
{
    Arrangement a;
    // Stacking follows the width of the view, not the width passed in, so a layout that tries
    // several widths gets the same kind of arrangement for each.
    const VeradAdaptiveLayout view = VeradViewScope::layoutOf(this);
    const double scale = VeradViewScope::textScaleOf(this);
    const bool rule = veradSettingsRowStacked(view.size.width(), scale);
    // In a 340 px view at text scale 1.5 the rule holds, as 16 * 1.5 = 24 exceeds 22. Without a
    // leading view the row still keeps its end parts beside the text, and only the value moves
    // below the title.
    a.stacked = rule && options_.leading != nullptr;
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);

    // A title style given in the options replaces the danger colour of a destructive row as well.
    const VeradTextStyle titleStyle =
        options_.titleStyle.value_or(veradSettingsTitleStyle(this, options_.destructive ? tokens.danger : tokens.ink));
    a.title = {options_.title, veradContextFont(this, titleStyle), titleStyle.color, options_.titleMaxLines};
    const VeradTextStyle detailStyle = options_.detailStyle.value_or(veradSettingsDetailStyle(this));
    const QFont detailFont = veradContextFont(this, detailStyle);
    const bool hasValue = options_.value && !options_.value->isEmpty();
    if (options_.detail && !options_.detail->isEmpty())
        a.lines.push_back({*options_.detail, detailFont, detailStyle.color, options_.detailMaxLines});
    if (rule && hasValue) a.lines.push_back({*options_.value, detailFont, detailStyle.color, options_.detailMaxLines});
    a.valueAtEnd = hasValue && !rule;
    // At the end the value keeps the standard detail style and two lines; detailStyle and
    // detailMaxLines reach it only when it moves among the secondary lines.
    const VeradTextStyle valueStyle = veradSettingsDetailStyle(this);
    a.value = {options_.value.value_or(QString()), veradContextFont(this, valueStyle), valueStyle.color, 2, Qt::AlignTrailing};

    // The end parts, each after an 8 px gap.
    std::vector<std::pair<QRect*, QSize>> ends;
    // Listed from start to end. The pointers aim into the local a and are used only before it is
    // returned.
    if (options_.trailing) ends.push_back({&a.trailing, options_.trailing->sizeHint()});
    if (options_.checked) ends.push_back({&a.check, QSize(24, 24)});
    if (chevronShown()) ends.push_back({&a.chevron, QSize(24, 24)});
    int endsWidth = 0;
    int endsHeight = 0;
    for (const auto& [box, size] : ends) {
        // A 40 px control and a chevron take 8 + 40 + 8 + 24 = 80 px.
        endsWidth += 8 + size.width();
        endsHeight = std::max(endsHeight, size.height());
    }
    const QSize lead = options_.leading ? leadingSize(options_.leading) : QSize();
    const auto textHeight = [&a](int w) {
        // Summed in fractions and rounded up once: a title of 24 px and one line of 20 px give 24
        // + 2 + 20 = 46. paintEvent() steps down by the same 2 px gaps, so the two must change
        // together.
        double h = a.title.height(w);
        for (const VeradTextBlock& line : a.lines) h += 2 + line.height(w);
        return int(std::ceil(h));
    };
    const auto placeEnds = [&ends](int right, int top, int height) {
        int x = right;
        // Runs backwards because the last part touches the right edge. With right = 304 a chevron
        // starts at 280, and the part before it ends at 272.
        for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
            x -= it->second.width();
            *it->first = centredIn(it->second, x, top, height);
            x -= 8;
        }
    };

    // Clamped because a row not yet laid out can be narrower than its two side paddings.
    const int inner = std::max(0, width - 2 * kSide);
    if (a.stacked) {
        const int topHeight = std::max(lead.height(), endsHeight);
        const int textH = textHeight(inner);
        // With a 32 px icon and 46 px of text the height is 10 + 32 + 8 + 46 + 10 = 106.
        a.height = std::max(kMinHeight, kVertical + topHeight + 8 + textH + kVertical);
        a.leading = centredIn(lead, kSide, kVertical, topHeight);
        placeEnds(width - kSide, kVertical, topHeight);
        a.text = QRect(kSide, kVertical + topHeight + 8, inner, textH);
    } else {
        int x = kSide;
        // With a 32 px icon the text starts at 16 + 32 + 14 = 62.
        if (options_.leading) x += lead.width() + 14;
        int end = width - kSide - endsWidth;
        int valueWidth = 0;
        if (a.valueAtEnd) {
            const double limit = veradSettingsValueMaxWidth(view.size.width());
            valueWidth = int(std::min(a.value.usedWidth(limit), limit));
            // A title word too wide for what the value leaves would break inside: the value gives way where it
            // can make room for it and still shows whole on its two lines, none of its own words broken.
            const int missing = int(titleWord_.of(a.title.text, a.title.font)) - (end - valueWidth - 12 - x);
            // For example, with end 312, value 136 and x 62 the title has 102 px. A title word of
            // 150 px is missing 48, so the value would shrink to 88. If its own widest word or its
            // two lines do not fit that, it keeps its width and the title word breaks.
            const int narrower = valueWidth - missing;
            if (missing > 0 && narrower >= valueWord_.of(a.value.text, a.value.font) && a.value.wholeLineCount(narrower) <= 2)
                valueWidth = int(a.value.usedWidth(narrower));
            // From here end is where the title's space stops, and the value's box starts 12 px
            // after it: 312 - 136 - 12 = 164, with the value at 176.
            end -= valueWidth + 12;
        }
        const int textW = std::max(0, end - x);
        const int textH = textHeight(textW);
        const int valueH = a.valueAtEnd ? int(std::ceil(a.value.height(valueWidth))) : 0;
        const int content = std::max({textH, lead.height(), valueH, endsHeight});
        a.height = std::max(kMinHeight, content + 2 * kVertical);
        // The band is taken from the final height, so content stays centred when the minimum
        // applies: 32 px of content needs 52, is raised to 56, and lies centred in a band of 36.
        const int middle = a.height - 2 * kVertical;
        if (options_.leading) a.leading = centredIn(lead, kSide, kVertical, middle);
        a.text = centredIn(QSize(textW, textH), x, kVertical, middle);
        if (a.valueAtEnd) a.value_ = centredIn(QSize(valueWidth, valueH), end + 12, kVertical, middle);
        placeEnds(width - kSide, kVertical, middle);
    }
    // Laid out left to right, mirrored for right-to-left text.
    const QRect whole(0, 0, width, a.height);
    // In a 360 px row mirrored for right-to-left text, a 32 px icon at x = 16 moves to 312. Null
    // boxes are skipped, so absent parts stay empty.
    for (QRect* box : {&a.leading, &a.text, &a.value_, &a.trailing, &a.check, &a.chevron})
        if (!box->isNull()) *box = QStyle::visualRect(layoutDirection(), whole, *box);
    return a;
}

void VeradSettingsRow::place()
{
    const Arrangement a = arrange(width());
    if (options_.leading) {
        // Grows the visible box again by the margin that leadingSize() took off, so the shadow has
        // room to be drawn around the tile.
        const int m = leadingMargin(options_.leading);
        options_.leading->setGeometry(a.leading.adjusted(-m, -m, m, m));
    }
    if (options_.trailing) options_.trailing->setGeometry(a.trailing);
    if (check_) check_->setGeometry(a.check);
    if (chevron_) chevron_->setGeometry(a.chevron);
}

int VeradSettingsRow::heightForWidth(int width) const { return arrange(width).height; }

QSize VeradSettingsRow::sizeHint() const
{
    // The height at the width the row has (a guess before it has one).
    const int w = width() > 0 ? width() : 320;
    return {w, heightForWidth(w)};
}

// The zero width lets a holder make the row as narrow as it needs; the height for a real width
// comes from heightForWidth().
QSize VeradSettingsRow::minimumSizeHint() const { return {0, kMinHeight}; }

void VeradSettingsRow::paintEvent(QPaintEvent*)
{
    const Arrangement a = arrange(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath shape;
    if (ownCard()) {
        VeradSettingsCard::paintCard(painter, QRectF(rect()), VeradSettingsCard::kTileRadius, this);
        shape.addRoundedRect(QRectF(rect()), VeradSettingsCard::kTileRadius, VeradSettingsCard::kTileRadius);
    } else if (const VeradSettingsCard* card = VeradSettingsCard::enclosing(this)) {
        // The card's shape is cut to this row's rectangle, so the selection and press fill follow
        // the card's outline without covering its other rows.
        shape = card->shapeIn(this).intersected([this] {
            QPainterPath box;
            box.addRect(QRectF(rect()));
            return box;
        }());
    }
    if (selection_) selection_->paint(painter, shape);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // Drawn over the selection and under the ring and texts. The clip is undone right after, so it
    // does not cut what follows.
    if (tap_->pressed()) {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(rect(), QColor::fromRgba(tokens.fillSubtle));
        painter.restore();
    }
    if (veradShowsFocusRing(this)) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 14, 14);
        veradPaintFocusRing(painter, ring, tokens);
    }
    // Applied after the card, selection, press fill and ring are drawn, so its effect on the
    // painter reaches only the texts painted below.
    if (pressScale_) pressScale_->apply(painter, QSizeF(size()));
    double y = a.text.top();
    a.title.paint(painter, QPointF(a.text.left(), y), a.text.width(), layoutDirection());
    y += a.title.height(a.text.width());
    for (const VeradTextBlock& line : a.lines) {
        y += 2;
        line.paint(painter, QPointF(a.text.left(), y), a.text.width(), layoutDirection());
        y += line.height(a.text.width());
    }
    if (a.valueAtEnd) a.value.paint(painter, a.value_.topLeft(), a.value_.width(), layoutDirection());
}

void VeradSettingsRow::resizeEvent(QResizeEvent* event)
{
    // Another width gives another height: the holder asks again.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
    // No layout manages the children, so they are placed by hand after each resize.
    place();
}

void VeradSettingsRow::focusInEvent(QFocusEvent* event)
{
    // The row paints its own focus ring, so gaining or losing focus needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void VeradSettingsRow::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool VeradSettingsRow::event(QEvent* event)
{
    // Shown in its final place: the view and text scale around it may differ from when it was laid out.
    if (event->type() == QEvent::Show) updateGeometry();
    // Outside any group the row is its own card, with the card's shadows.
    if (event->type() == QEvent::Show && !shadowCast_ && ownCard()) {
        // Decided on show rather than in the constructor, because the parent may be set in
        // between. The flag keeps later shows from casting a second shadow.
        shadowCast_ = true;
        veradCastSettingsShadow(this, VeradSettingsCard::kTileRadius);
    }
    // A new parent can change the scopes, the card and so the painting; a new direction mirrors
    // the boxes.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LayoutDirectionChange) refresh();
    return QWidget::event(event);
}

void VeradSettingsRow::tap()
{
    // The tap may rebuild whatever holds the row: a copy of the action runs.
    const std::function<void()> action = options_.onTap;
    // The row may be gone when the action returns, so no member may be used after this call.
    if (action) action();
}

QAccessible::Role VeradSettingsRow::accessibleRole() const
{
    // The choice is tested first: a choice row that also has a tap reads as a radio button, not as
    // a button.
    if (options_.checked) return QAccessible::RadioButton;
    if (options_.onTap) return QAccessible::Button;
    return accessibleMerged() ? QAccessible::StaticText : QAccessible::Grouping;
}

QString VeradSettingsRow::accessibleText() const { return options_.title; }

QString VeradSettingsRow::accessibleDetail() const
{
    // Reads detail before value wherever the value is drawn, leaving out empty ones so no stray
    // comma is spoken.
    QStringList parts;
    if (options_.detail && !options_.detail->isEmpty()) parts << *options_.detail;
    if (options_.value && !options_.value->isEmpty()) parts << *options_.value;
    return parts.join(QStringLiteral(", "));
}

QAccessible::State VeradSettingsRow::accessibleState() const
{
    QAccessible::State state;
    // A choice row reports its tick and leaves out the selection; an unselected plain row reports
    // neither state.
    if (options_.checked) {
        state.checkable = true;
        state.checked = *options_.checked;
    } else if (options_.selected.value_or(false)) {
        state.selectable = true;
        state.selected = true;
    }
    return state;
}

// Unless the options decide, a trailing control keeps the row unmerged.
bool VeradSettingsRow::accessibleMerged() const { return options_.mergeSemantics.value_or(options_.trailing == nullptr); }

} // namespace kavo
