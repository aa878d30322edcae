// The two steps of choosing a search bound: a date dialog (a month calendar within the allowed years)
// and a time dialog (hour and minute), both on the design system's dialog card.
#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

namespace kavo {

class LocalText;

// The chosen day, or none when the dialog was cancelled. Keys "history-date-picker", "history-date-calendar",
// "history-date-ok".
[[nodiscard]] QCoro::Task<std::optional<QDate>> pickHistoryDate(QWidget* context, LocalText texts, QString title,
                                                                QDate initial, QDate first, QDate last);

// The chosen minute, or none when cancelled. Keys "history-time-picker", "history-time-hour",
// "history-time-minute", "history-time-ok".
[[nodiscard]] QCoro::Task<std::optional<QTime>> pickHistoryTime(QWidget* context, LocalText texts, QString title,
                                                                QTime initial);

} // namespace kavo
