// The entry page's column and its theme.
#include "entry/entry_page.h"

#include "entry/brand_mark.h"
#include "verad/primary_action.h"
#include "verad/verad_theme_scope.h"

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
    label->setMaximumWidth(kMaxWidth);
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
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(16);
    column_->addStretch(1);
    column_->addWidget(new BrandMark(72, true, this), 0, Qt::AlignHCenter);
    title_ = textLine(QStringLiteral("entry-title"), title, this);
    detail_ = textLine(QStringLiteral("entry-detail"), detail, this);
    column_->addWidget(title_, 0, Qt::AlignHCenter);
    column_->addWidget(detail_, 0, Qt::AlignHCenter);
    column_->addStretch(1);
    veradWatchScopes(this, [this] { applyTheme(); });
    applyTheme();
}

PrimaryAction* EntryPage::addAction(const QString& actionKey, const QString& label, std::function<void()> onPress)
{
    action_ = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::refresh), label, this);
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
    widget->setParent(this);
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
