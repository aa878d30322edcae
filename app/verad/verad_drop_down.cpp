// Choosing, painting and speaking of the drop-down.
#include "verad/verad_drop_down.h"

#include "base/async.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

constexpr double kPaddingX = 16;
constexpr double kChevron = 20;

class DropDownAccessible final : public QAccessibleWidget {
public:
    explicit DropDownAccessible(VeradDropDown* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && box()->accessibleName().isEmpty()) return box()->caption();
        if (t == QAccessible::Value) return box()->currentLabel();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        s.expanded = box()->isOpen();
        s.collapsed = !box()->isOpen();
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QStringList actionNames() const override { return box()->isEnabled() ? QStringList{showMenuAction()} : QStringList(); }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction() && box()->isEnabled()) box()->click();
    }

private:
    VeradDropDown* box() const { return static_cast<VeradDropDown*>(widget()); }
};

QAccessibleInterface* dropDownAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("kavo::VeradDropDown") && object != nullptr && object->isWidgetType())
        return new DropDownAccessible(static_cast<VeradDropDown*>(object));
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(dropDownAccessible);
        return true;
    }();
    (void)installed;
}

QFont valueFont(const QWidget* widget)
{
    return veradContextFont(widget, VeradThemeScope::of(widget).textTheme[VeradTextRole::bodyLarge]);
}

} // namespace

VeradDropDown::VeradDropDown(const QString& caption, QWidget* parent) : VeradPaintedButton(parent, 0.98), caption_(caption)
{
    installFactory();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { fireAndForget(openSheet(), "the drop-down's sheet"); });
}

VeradDropDown::~VeradDropDown() { life_.end(); }

void VeradDropDown::setEntries(std::vector<Entry> entries)
{
    entries_ = std::move(entries);
    if (current_ >= count()) setCurrentIndex(count() - 1);
    updateGeometry();
    update();
}

void VeradDropDown::setCurrentIndex(int index)
{
    index = index < 0 || index >= count() ? -1 : index;
    if (index == current_) return;
    current_ = index;
    update();
    QAccessibleValueChangeEvent changed(this, currentLabel());
    QAccessible::updateAccessibility(&changed);
    emit currentIndexChanged(index);
}

QString VeradDropDown::currentId() const { return current_ >= 0 ? entries_[std::size_t(current_)].id : QString(); }
QString VeradDropDown::currentLabel() const { return current_ >= 0 ? entries_[std::size_t(current_)].label : QString(); }

int VeradDropDown::indexOf(const QString& id) const
{
    for (int i = 0; i < count(); ++i)
        if (entries_[std::size_t(i)].id == id) return i;
    return -1;
}

void VeradDropDown::choose(int index)
{
    if (index < 0 || index >= count()) return;
    setCurrentIndex(index);
    emit activated(index);
}

QCoro::Task<void> VeradDropDown::openSheet()
{
    if (open_ || entries_.empty()) co_return;
    std::vector<VeradSheetChoice> choices;
    for (const Entry& entry : entries_) choices.push_back({entry.id, entry.label});
    open_ = true;
    const LifeGuard::Watch alive = life_.watch();
    auto asking = showVeradSheet(this, caption_, std::move(choices), objectName() + QStringLiteral("-sheet"));
    const std::optional<QString> chosen = co_await std::move(asking);
    if (!alive.alive()) co_return;
    open_ = false;
    if (chosen) choose(indexOf(*chosen));
    setFocus(Qt::OtherFocusReason);
}

void VeradDropDown::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (isEnabled() && !alt && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        veradNoteKeyboardUse(this);
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        const int next = current_ < 0 ? (step > 0 ? 0 : count() - 1) : current_ + step;
        if (next >= 0 && next < count() && next != current_) choose(next);
        return;
    }
    if (isEnabled() && (event->key() == Qt::Key_F4 || (alt && event->key() == Qt::Key_Down))) {
        veradNoteKeyboardUse(this);
        click();
        return;
    }
    VeradPaintedButton::keyPressEvent(event);
}

QSize VeradDropDown::sizeHint() const
{
    const QFontMetricsF metrics(valueFont(this));
    double widest = 0;
    for (const Entry& entry : entries_) widest = std::max(widest, metrics.horizontalAdvance(entry.label));
    return {int(std::ceil(2 * kPaddingX + widest + 8 + kChevron)), kMinHeight};
}

QSize VeradDropDown::minimumSizeHint() const { return {int(2 * kPaddingX + kChevron + 40), kMinHeight}; }

void VeradDropDown::paintButton(QPainter& painter)
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const VeradTokens& tokens = theme.tokens;
    if (!isEnabled()) painter.setOpacity(0.45);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, QColor::fromRgba(underMouse() || isDown() ? tokens.fillSubtle : theme.looks.fieldFill));
    if (open_) {
        painter.setPen(QPen(QColor::fromRgba(theme.looks.fieldFocusLine), theme.looks.fieldFocusWidth));
        painter.drawPath(shape);
    }
    const QFont font = valueFont(this);
    painter.setFont(font);
    const QRectF text(kPaddingX, 0, width() - 2 * kPaddingX - kChevron - 8, height());
    painter.setPen(QColor::fromRgba(current_ >= 0 ? tokens.ink : theme.looks.fieldHint));
    const QString shown = current_ >= 0 ? currentLabel() : caption_;
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading, QFontMetricsF(font).elidedText(shown, Qt::ElideRight, text.width()));
    // The chevron glyph points to the end; a quarter turn points it down.
    const QPointF centre(width() - kPaddingX - kChevron / 2, height() / 2.0);
    painter.save();
    painter.translate(centre);
    painter.rotate(90);
    painter.translate(-kChevron / 2, -kChevron / 2);
    paintVeradGlyph(painter, VeradGlyph::chevron, QSizeF(kChevron, kChevron), tokens.inkSecondary,
                    painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    painter.restore();
    painter.setOpacity(1);
    QPainterPath ring;
    const double half = kVeradFocusRingWidth / 2;
    ring.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
    paintFocusRing(painter, ring);
}

} // namespace kavo
