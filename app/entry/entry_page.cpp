// The entry page's column and its theme.
#include "entry/entry_page.h"

#include "entry/brand_mark.h"
#include "verad/primary_action.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

namespace {

constexpr int kMaxWidth = 440;

QLabel* textLine(const QString& key, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

EntryPage::EntryPage(const QString& key, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(key);
    setAccessibleName(title.isEmpty() ? key : title);
    // The column is at most 440 wide and centred; its texts take its whole width, so a wrapped line gets
    // the height it needs instead of being cut to its one-line size.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    auto* columnBox = new QWidget(this);
    columnBox->setMaximumWidth(kMaxWidth);
    row->addStretch(1);
    row->addWidget(columnBox, 1000);
    row->addStretch(1);
    column_ = new QVBoxLayout(columnBox);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);
    column_->addStretch(1);
    column_->addWidget(new BrandMark(72, true, columnBox), 0, Qt::AlignHCenter);
    title_ = textLine(QStringLiteral("entry-title"), title, columnBox);
    detail_ = textLine(QStringLiteral("entry-detail"), detail, columnBox);
    column_->addWidget(title_);
    column_->addWidget(detail_);
    column_->addStretch(1);
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
}

PrimaryAction* EntryPage::addAction(const QString& actionKey, const QString& label, std::function<void()> onPress)
{
    action_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::refresh), label, column_->parentWidget());
    action_->setObjectName(actionKey);
    action_->setAccessibleName(label);
    action_->setMaximumWidth(kMaxWidth);
    action_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QObject::connect(action_, &QPushButton::clicked, this, [onPress = std::move(onPress)] { onPress(); });
    column_->insertWidget(column_->count() - 1, action_, 0, Qt::AlignHCenter);
    action_->setMinimumWidth(240);
    return action_;
}

void EntryPage::addBelow(QWidget* widget)
{
    widget->setParent(column_->parentWidget());
    column_->insertWidget(column_->count() - 1, widget, 0, Qt::AlignHCenter);
}

void EntryPage::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    VeradTextStyle titleStyle = theme.textTheme[VeradTextRole::titleLarge];
    VeradTextStyle detailStyle = theme.textTheme[VeradTextRole::bodyMedium];
    title_->setFont(titleStyle.font());
    detail_->setFont(detailStyle.font());
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.tokens.ink));
    title_->setPalette(palette);
    palette.setColor(QPalette::WindowText, QColor::fromRgba(theme.tokens.inkSecondary));
    detail_->setPalette(palette);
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
