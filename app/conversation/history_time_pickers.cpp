// The date and time steps of choosing a moment.
#include "conversation/history_time_pickers.h"

#include "texts/local_text.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_date_picker.h"
#include "verad/verad_locale.h"
#include "verad/verad_time_picker.h"

#include <QPushButton>

namespace kavo {
namespace {

// A day can be given in two ways: the confirm button takes the calendar's selected date, and
// activating a day closes the dialog with that day at once. Cancel dismisses without a value,
// which the caller receives as no day.
class HistoryDateDialog final : public VeradContentDialog {
public:
    HistoryDateDialog(QWidget* context, const LocalText& texts, const QString& title, QDate initial, QDate first, QDate last,
                      const QString& prefix)
        : VeradContentDialog(context, title, prefix + QStringLiteral("-date-picker"))
    {
        calendar_ = new VeradDatePicker(initial, first, last,
                                        {texts.call(QStringLiteral("previousMonth")), texts.call(QStringLiteral("nextMonth"))});
        calendar_->setObjectName(prefix + QStringLiteral("-date-calendar"));
        calendar_->setAccessibleName(title);
        // The calendar follows the language of the texts and not the system's, so its month and
        // day names match the dialog's buttons.
        calendar_->setLocale(materialLocaleFor(texts.language()).toQLocale());
        setContent(calendar_);
        QPushButton* cancel = addAction(texts.call(QStringLiteral("cancel")), prefix + QStringLiteral("-date-cancel"), false);
        QPushButton* ok = addAction(texts.call(QStringLiteral("confirm")), prefix + QStringLiteral("-date-ok"), true);
        connect(cancel, &QPushButton::clicked, this, [this] { dismiss(); });
        connect(ok, &QPushButton::clicked, this, [this] { dismiss(QVariant(calendar_->selectedDate())); });
        connect(calendar_, &VeradDatePicker::activated, this, [this](QDate date) { dismiss(QVariant(date)); });
        calendar_->setFocus();
    }

private:
    VeradDatePicker* calendar_ = nullptr;
};

// Unlike the date dialog, only the confirm button gives an answer here: changing a field does not
// close the dialog, so hour and minute can be set in either order.
class HistoryTimeDialog final : public VeradContentDialog {
public:
    HistoryTimeDialog(QWidget* context, const LocalText& texts, const QString& title, QTime initial, const QString& prefix)
        : VeradContentDialog(context, title, prefix + QStringLiteral("-time-picker"))
    {
        clock_ = new VeradTimePicker(initial, {texts.call(QStringLiteral("hour")), texts.call(QStringLiteral("minute"))});
        clock_->setContentsMargins(0, 8, 0, 8);
        clock_->hourField()->setObjectName(prefix + QStringLiteral("-time-hour"));
        clock_->minuteField()->setObjectName(prefix + QStringLiteral("-time-minute"));
        setContent(clock_);
        QPushButton* cancel = addAction(texts.call(QStringLiteral("cancel")), prefix + QStringLiteral("-time-cancel"), false);
        QPushButton* ok = addAction(texts.call(QStringLiteral("confirm")), prefix + QStringLiteral("-time-ok"), true);
        connect(cancel, &QPushButton::clicked, this, [this] { dismiss(); });
        connect(ok, &QPushButton::clicked, this, [this] { dismiss(QVariant(clock_->time())); });
        // Focus starts on the hour, so typing can begin without a click.
        clock_->hourField()->setFocus();
    }

private:
    VeradTimePicker* clock_ = nullptr;
};

// Turns a dialog's untyped result into an optional value. An empty result and one that holds
// something not convertible to T both become none, so callers have a single case to handle for
// "nothing chosen".
template <class T>
std::optional<T> valueOf(const VeradOverlay::Result& result)
{
    if (!result || !result->canConvert<T>()) return std::nullopt;
    return result->value<T>();
}

} // namespace

// The texts, title and key prefix are taken by value because this is a coroutine: its frame then
// owns them while the dialog is open, even if the caller's strings are gone. The context is a
// plain pointer and is used only before the wait.
QCoro::Task<std::optional<QDate>> pickHistoryDate(QWidget* context, LocalText texts, QString title, QDate initial,
                                                  QDate first, QDate last, QString keyPrefix)
{
    auto* dialog = new HistoryDateDialog(context, texts, title, initial, first, last, keyPrefix);
    const VeradOverlay::Result result = co_await VeradOverlayHost::of(context)->open(dialog);
    co_return valueOf<QDate>(result);
}

// Works as the date step does, with its parameters held by value for the same reason. The dates
// and times travel through the same overlay result, so the type given to valueOf() must match what
// the dialog passes to dismiss().
QCoro::Task<std::optional<QTime>> pickHistoryTime(QWidget* context, LocalText texts, QString title, QTime initial,
                                                  QString keyPrefix)
{
    auto* dialog = new HistoryTimeDialog(context, texts, title, initial, keyPrefix);
    const VeradOverlay::Result result = co_await VeradOverlayHost::of(context)->open(dialog);
    co_return valueOf<QTime>(result);
}

} // namespace kavo
