// A request of a server harness written as one line, "METHOD PATH[?QUERY] BODY": into any request type
// with method, path, query and body members.
#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace kavo::fuzz
