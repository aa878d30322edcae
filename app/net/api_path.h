// Request paths and queries built from caller text: percent-encoded segments, no dot segments.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <initializer_list>

namespace kavo {

using QueryParameters = QList<QPair<QString, QString>>;

// "/" and the segments, each percent-encoded (a "/" inside a segment becomes "%2F"), e.g.
// apiPath({u"keys", userId}). An empty, "." or ".." segment is an ArgumentError: it would change the route.
[[nodiscard]] QString apiPath(std::initializer_list<QStringView> segments);

// One path segment, percent-encoded; refuses what apiPath refuses.
[[nodiscard]] QString apiPathSegment(QStringView segment);

// The parameters as an HTML form query: UTF-8, space as "+", everything but letters, digits and "-._~"
// percent-encoded; no leading "?".
[[nodiscard]] QString formEncodedQuery(const QueryParameters& parameters);

// Refuses (ArgumentError) an encoded request path that does not begin with "/" (the empty path aside) or
// that holds a "." or ".." segment, also when its dots are percent-encoded: a server that folds such
// segments would answer a route other than the one the guard allowed.
void requireSafeRequestPath(const QString& encodedPath);

} // namespace kavo
