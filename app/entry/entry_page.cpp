// The entry page's column and its theme.
#include "entry/entry_page.h"

#include "entry/brand_mark.h"
#include "entry/entry_layout.h"
#include "verad/primary_action.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

namespace {

// Shown or hidden by the caller once it is in the column, so it never flashes up as a window of its own.
QLabel* textLine(const QString& key, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

} // namespace

EntryPage::EntryPage(const QString& key, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(key);
    setAccessibleName(title.isEmpty() ? key : title);
    // The entry column, centred: its texts take its whole width, so a wrapped line gets the height it
    // needs, and a window shorter than the column scrolls.
    column_ = new EntryLayout(true, this);
    column_->setSpacing(16);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(column_);
    column_->addWidget(new BrandMark(72, true), Qt::AlignHCenter);
    title_ = textLine(QStringLiteral("entry-title"), title);
    detail_ = textLine(QStringLiteral("entry-detail"), detail);
    column_->addWidget(title_);
    column_->addWidget(detail_);
    title_->setVisible(!title.isEmpty());
    detail_->setVisible(!detail.isEmpty());
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
}

PrimaryAction* EntryPage::addAction(const QString& actionKey, const QString& label, std::function<void()> onPress)
{
    action_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::refresh), label);
    action_->setObjectName(actionKey);
    action_->setAccessibleName(label);
    action_->setMaximumWidth(EntryLayout::kMaxWidth);
    action_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(action_, &QPushButton::clicked, this, [onPress = std::move(onPress)] { onPress(); });
    column_->addWidget(action_, Qt::AlignHCenter);
    action_->setMinimumWidth(240);
    return action_;
}

void EntryPage::addBelow(QWidget* widget)
{
    column_->addWidget(widget, Qt::AlignHCenter);
}

void EntryPage::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    VeradTextStyle titleStyle = theme.textTheme[VeradTextRole::titleLarge];
    VeradTextStyle detailStyle = theme.textTheme[VeradTextRole::bodyMedium];
    title_->setFont(titleStyle.font());
    detail_->setFont(detailStyle.font());
    veradSetTextColor(title_, theme.tokens.ink);
    veradSetTextColor(detail_, theme.tokens.inkSecondary);
    update();
}

void EntryPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

void EntryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (action_) action_->setFocus(Qt::OtherFocusReason);
}

} // namespace kavo
