// A line of parts joined by " · " (a seat's colour, its turn and its count; a quiz's theme, mode and pace)
// that wraps only between its parts: the spaces inside a part do not break.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace kavo {

[[nodiscard]] inline QString gameUnbrokenParts(const QString& line)
{
    const QString joint = QStringLiteral(" · ");
    QStringList parts = line.split(joint);
    for (QString& part : parts) part.replace(QLatin1Char(' '), QChar(0x00A0));
    return parts.join(joint);
}

} // namespace kavo
