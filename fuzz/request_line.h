// What the server harnesses read their steps with: a request written as one line, "METHOD PATH[?QUERY]
// BODY", into any request type with method, path, query and body members; and the pairing code a line
// of the operator's log shows.
#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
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

// The code of "pairing code NNNNNN ..." in the line, if it shows one. Read by hand: a pattern compiled for
// every line the server logs was most of an input's time.
inline std::optional<QString> pairingCodeIn(const QString& line)
{
    const QLatin1String marker("pairing code ");
    for (qsizetype at = line.indexOf(marker); at >= 0; at = line.indexOf(marker, at + 1)) {
        const QStringView code = QStringView(line).mid(at + marker.size(), 6);
        if (code.size() == 6 && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); }))
            return code.toString();
    }
    return std::nullopt;
}

} // namespace kavo::fuzz
