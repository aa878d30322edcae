// The task screens' date text and sort time.
#include "tasks/screens/task_dates.h"

#include "tasks/task_content.h"

#include <QDateTime>

namespace kavo {

// Writes due times for display in local time and gives the key tasks are sorted by, with one
// shared late time for tasks that have none.
QString taskDate(Timestamp time)
{
    const QDateTime local = time.toDateTime().toLocalTime();
    const QDate day = local.date();
    const QTime clock = local.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QString::number(day.year()) + QLatin1Char('-') + two(day.month()) + QLatin1Char('-') + two(day.day())
           + QLatin1Char(' ') + two(clock.hour()) + QLatin1Char(':') + two(clock.minute());
}

Timestamp undatedTaskSortTime()
{
    return Timestamp::fromDateTime(QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::LocalTime));
}

Timestamp taskSortDue(const ConversationTask& task, Timestamp undated)
{
    // Content is tested first, since a task can lack it altogether; dereferencing it unchecked
    // would be undefined.
    return task.content && task.content->due ? *task.content->due : undated;
}

} // namespace kavo
