// The date and time steps of choosing a moment.
#include "conversation/history_time_pickers.h"

#include "texts/local_text.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_theme_scope.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kavo {
namespace {

// The dialog card's palette for the toolkit controls it holds.
void followTheme(QWidget* widget)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(widget);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(tokens.surfaceRaised));
    palette.setColor(QPalette::Base, QColor::fromRgba(tokens.surface));
    palette.setColor(QPalette::AlternateBase, QColor::fromRgba(tokens.fillSubtle));
    palette.setColor(QPalette::Button, QColor::fromRgba(tokens.surface));
    palette.setColor(QPalette::Text, QColor::fromRgba(tokens.ink));
    palette.setColor(QPalette::WindowText, QColor::fromRgba(tokens.ink));
    palette.setColor(QPalette::ButtonText, QColor::fromRgba(tokens.ink));
    palette.setColor(QPalette::Highlight, QColor::fromRgba(tokens.accent));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgba(tokens.onAccent));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgba(tokens.inkMuted));
    widget->setPalette(palette);
}

class HistoryDateDialog final : public VeradContentDialog {
public:
    HistoryDateDialog(QWidget* context, const LocalText& texts, const QString& title, QDate initial, QDate first, QDate last,
                      const QString& prefix)
        : VeradContentDialog(context, title, prefix + QStringLiteral("-date-picker"))
    {
        calendar_ = new QCalendarWidget;
        calendar_->setObjectName(prefix + QStringLiteral("-date-calendar"));
        calendar_->setAccessibleName(title);
        calendar_->setDateRange(first, last);
        calendar_->setSelectedDate(initial);
        calendar_->setGridVisible(false);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        setContent(calendar_);
        QPushButton* cancel = addAction(texts.call(QStringLiteral("cancel")), prefix + QStringLiteral("-date-cancel"), false);
        QPushButton* ok = addAction(texts.call(QStringLiteral("confirm")), prefix + QStringLiteral("-date-ok"), true);
        connect(cancel, &QPushButton::clicked, this, [this] { dismiss(); });
        connect(ok, &QPushButton::clicked, this, [this] { dismiss(QVariant(calendar_->selectedDate())); });
        connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) { dismiss(QVariant(date)); });
        followTheme(calendar_);
        calendar_->setFocus();
    }

protected:
    void themeChanged() override { followTheme(calendar_); }

private:
    QCalendarWidget* calendar_ = nullptr;
};

// Hours and minutes with two digits, as a clock shows them.
class ClockField final : public QSpinBox {
protected:
    [[nodiscard]] QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

QSpinBox* clockField(const QString& key, const QString& name, int maximum, int value)
{
    auto* field = new ClockField;
    field->setObjectName(key);
    field->setAccessibleName(name);
    field->setRange(0, maximum);
    field->setWrapping(true);
    field->setValue(value);
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    font.setPixelSize(28);
    field->setFont(font);
    field->setMinimumWidth(88);
    return field;
}

class HistoryTimeDialog final : public VeradContentDialog {
public:
    HistoryTimeDialog(QWidget* context, const LocalText& texts, const QString& title, QTime initial, const QString& prefix)
        : VeradContentDialog(context, title, prefix + QStringLiteral("-time-picker"))
    {
        content_ = new QWidget;
        auto* row = new QHBoxLayout(content_);
        row->setContentsMargins(0, 8, 0, 8);
        row->addStretch();
        hour_ = clockField(prefix + QStringLiteral("-time-hour"), title, 23, initial.hour());
        minute_ = clockField(prefix + QStringLiteral("-time-minute"), title, 59, initial.minute());
        colon_ = new QLabel(QStringLiteral(":"));
        QFont font = colon_->font();
        font.setPixelSize(28);
        colon_->setFont(font);
        row->addWidget(hour_);
        row->addWidget(colon_);
        row->addWidget(minute_);
        row->addStretch();
        setContent(content_);
        QPushButton* cancel = addAction(texts.call(QStringLiteral("cancel")), prefix + QStringLiteral("-time-cancel"), false);
        QPushButton* ok = addAction(texts.call(QStringLiteral("confirm")), prefix + QStringLiteral("-time-ok"), true);
        connect(cancel, &QPushButton::clicked, this, [this] { dismiss(); });
        connect(ok, &QPushButton::clicked, this, [this] { dismiss(QVariant(QTime(hour_->value(), minute_->value()))); });
        themeChanged();
        hour_->setFocus();
    }

protected:
    void themeChanged() override
    {
        followTheme(hour_);
        followTheme(minute_);
        followTheme(colon_);
    }

private:
    QWidget* content_ = nullptr;
    QSpinBox* hour_ = nullptr;
    QSpinBox* minute_ = nullptr;
    QLabel* colon_ = nullptr;
};

template <class T>
std::optional<T> valueOf(const VeradOverlay::Result& result)
{
    if (!result || !result->canConvert<T>()) return std::nullopt;
    return result->value<T>();
}

} // namespace

QCoro::Task<std::optional<QDate>> pickHistoryDate(QWidget* context, LocalText texts, QString title, QDate initial,
                                                  QDate first, QDate last, QString keyPrefix)
{
    auto* dialog = new HistoryDateDialog(context, texts, title, initial, first, last, keyPrefix);
    const VeradOverlay::Result result = co_await VeradOverlayHost::of(context)->open(dialog);
    co_return valueOf<QDate>(result);
}

QCoro::Task<std::optional<QTime>> pickHistoryTime(QWidget* context, LocalText texts, QString title, QTime initial,
                                                  QString keyPrefix)
{
    auto* dialog = new HistoryTimeDialog(context, texts, title, initial, keyPrefix);
    const VeradOverlay::Result result = co_await VeradOverlayHost::of(context)->open(dialog);
    co_return valueOf<QTime>(result);
}

} // namespace kavo
