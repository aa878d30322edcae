// The two steps of choosing a moment: a date dialog (a month calendar within the allowed years) and a time
// dialog (hour and minute), both the design system's pickers on its dialog card; the history search's bounds and a
// task's due time use them, each with its own key prefix.
#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class QWidget;

namespace kavo {

class LocalText;

// The chosen day, or none when the dialog was cancelled. Keys the prefix and "-date-picker",
// "-date-calendar", "-date-cancel", "-date-ok".
[[nodiscard]] QCoro::Task<std::optional<QDate>> pickHistoryDate(QWidget* context, LocalText texts, QString title,
                                                                QDate initial, QDate first, QDate last,
                                                                QString keyPrefix = QStringLiteral("history"));

// The chosen minute, or none when cancelled. Keys the prefix and "-time-picker", "-time-hour",
// "-time-minute", "-time-cancel", "-time-ok".
[[nodiscard]] QCoro::Task<std::optional<QTime>> pickHistoryTime(QWidget* context, LocalText texts, QString title,
                                                                QTime initial, QString keyPrefix = QStringLiteral("history"));

} // namespace kavo
