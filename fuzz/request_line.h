// What the server harnesses read their steps with: a request written as one line, "METHOD PATH[?QUERY]
// BODY", into any request type with method, path, query and body members; and the pairing code a line
// of the operator's log shows.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace kavo::fuzz {

template <typename Request>
Request requestOfLine(const QByteArray& line)
{
    Request request;
    const qsizetype methodEnd = line.indexOf(' ');
    request.method = line.left(methodEnd < 0 ? line.size() : methodEnd);
    const QByteArray rest = methodEnd < 0 ? QByteArray() : line.mid(methodEnd + 1);
    const qsizetype pathEnd = rest.indexOf(' ');
    const QByteArray target = rest.left(pathEnd < 0 ? rest.size() : pathEnd);
    const qsizetype mark = target.indexOf('?');
    request.path = QString::fromUtf8(mark < 0 ? target : target.left(mark));
    request.query = mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
    request.body = pathEnd < 0 ? QByteArray() : rest.mid(pathEnd + 1);
    return request;
}

// The code of "pairing code NNNNNN ..." in the line, if it shows one.
inline std::optional<QString> pairingCodeIn(const QString& line)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("pairing code (\\d{6})")).match(line);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

} // namespace kavo::fuzz
