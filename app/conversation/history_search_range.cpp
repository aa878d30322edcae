// The history search's from/until section and the choosing of a bound.
#include "conversation/history_search_range.h"

#include "base/async.h"
#include "conversation/history_search_button.h"
#include "conversation/history_time_pickers.h"
#include "conversation/verad_chat_time.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavo {

// Both bound rows come from one lambda, so they differ only in keys, labels and the flag their
// handlers carry. The handlers don't write from_ or until_: they report the wanted range through
// chosen_, and the fields change only when show() is called with a range.
HistorySearchRange::HistorySearchRange(QWidget* page, QVBoxLayout* column, LocalText texts, std::function<Timestamp()> now,
                                       Chosen chosen)
    : QObject(page), page_(page), texts_(std::move(texts)), now_(std::move(now)), chosen_(std::move(chosen))
{
    const LocalText& t = texts_;
    toggle_ = new HistorySearchButton(VeradGlyph::clock, t.call(QStringLiteral("historyDateTime")),
                                      HistorySearchButton::Look::quiet, QStringLiteral("history-range-toggle"));
    column->addWidget(toggle_, 0, Qt::AlignLeft);
    rows_ = new QWidget;
    rows_->setObjectName(QStringLiteral("history-range"));
    auto* rangeColumn = new QVBoxLayout(rows_);
    rangeColumn->setContentsMargins(0, 0, 0, 0);
    rangeColumn->setSpacing(8);
    const auto boundRow = [&](bool until, HistorySearchButton*& button, HistorySearchButton*& clear) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        button = new HistorySearchButton(VeradGlyph::clock, t.call(until ? QStringLiteral("historyUntil") : QStringLiteral("historyFrom")),
                                         HistorySearchButton::Look::pill,
                                         until ? QStringLiteral("history-until") : QStringLiteral("history-from"));
        clear = new HistorySearchButton(VeradGlyph::close, t.call(QStringLiteral("historyClearFilters")),
                                        HistorySearchButton::Look::icon,
                                        until ? QStringLiteral("history-until-clear") : QStringLiteral("history-from-clear"));
        line->addWidget(button, 1);
        line->addWidget(clear);
        rangeColumn->addWidget(row);
        // These handlers run after the constructor has returned, so they copy the flag; a
        // reference to the lambda's parameter would dangle by then.
        connect(button, &QAbstractButton::clicked, this, [this, until] { choose(until); });
        connect(clear, &QAbstractButton::clicked, this, [this, until] {
            if (until) chosen_(from_, std::nullopt);
            else chosen_(std::nullopt, until_);
        });
    };
    boundRow(false, fromButton_, clearFrom_);
    boundRow(true, untilButton_, clearUntil_);
    column->addWidget(rows_);
    // The rows start closed; the toggle or a show() with a bound opens them.
    rows_->setVisible(false);
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        rows_->setVisible(!rows_->isVisible());
        if (rows_->isVisible()) fromButton_->setFocus(Qt::OtherFocusReason); // ringed only for keyboard use
    });
}

// Keeps the texts as well as the range, because pick() later takes its titles and starting moment
// from these fields.
void HistorySearchRange::show(const LocalText& texts, std::optional<Timestamp> from, std::optional<Timestamp> until)
{
    texts_ = texts;
    from_ = from;
    until_ = until;
    const auto bound = [&](HistorySearchButton* button, HistorySearchButton* clear, const std::optional<Timestamp>& value,
                           const char* label) {
        button->setLines(texts_.call(QLatin1String(label)), value ? veradDateTime(*value, texts_.language())
                                                                   : texts_.call(QStringLiteral("historyAnyTime")));
        clear->setVisible(value.has_value());
    };
    bound(fromButton_, clearFrom_, from_, "historyFrom");
    bound(untilButton_, clearUntil_, until_, "historyUntil");
    // This only opens the rows. When both bounds become empty they stay as they are, so clearing
    // the last bound does not fold the section away under the user.
    if ((from_ || until_) && !rows_->isVisible()) rows_->setVisible(true);
}

// Lets one choice run at a time: picking_ stays set through both dialogs, and a click on either
// pill is ignored until they are done.
void HistorySearchRange::choose(bool until)
{
    if (picking_) return;
    fireAndForget(pick(until), "the history search bound");
}

// Asks for a day, then for a minute, and reports the range only when both were given. Cancelling
// either step leaves the range untouched.
QCoro::Task<void> HistorySearchRange::pick(bool until)
{
    // The section may be destroyed while a dialog is open, so this pointer is tested after each
    // wait before a member is touched.
    const QPointer<HistorySearchRange> self(this);
    picking_ = true;
    // A copy, since show() may replace texts_ while the dialogs are open; both steps keep one
    // language.
    const LocalText t = texts_;
    const Timestamp now = now_();
    const QString title = t.call(until ? QStringLiteral("historyUntil") : QStringLiteral("historyFrom"));
    const std::optional<Timestamp> current = until ? until_ : from_;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch((current ? *current : now).micros() / 1000).toLocalTime();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now.micros() / 1000).toLocalTime().date();
    const QDate first(1970, 1, 1);
    // The calendar ends with the next year: on a day in 2025 the last choice is 31 December 2026.
    const QDate last(today.year() + 1, 12, 31);
    const QDate initialDay = current ? start.date() : today;
    const std::optional<QDate> day = co_await pickHistoryDate(page_, t, title, initialDay, first, last);
    if (!self) co_return;
    std::optional<QTime> minute;
    if (day) {
        // The time step starts from the bound's own hour and minute, or from the present ones when
        // it is unset; 14:37:52 is offered as 14:37.
        minute = co_await pickHistoryTime(page_, t, title, QTime(start.time().hour(), start.time().minute()));
        if (!self) co_return;
    }
    // Cleared before the answer is examined, so a cancelled choice also frees the pills.
    picking_ = false;
    if (!day || !minute) co_return;
    // The day and minute are read as local time, matching the toLocalTime() that produced the
    // starting values.
    const Timestamp chosen = Timestamp::fromMillis(QDateTime(*day, *minute).toMSecsSinceEpoch());
    // The other bound is read now and not before the dialogs, so a show() in the meantime is
    // respected.
    if (until) chosen_(from_, chosen);
    else chosen_(chosen, until_);
}

} // namespace kavo
