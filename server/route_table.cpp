/*
 * Keeps exact and prefix routes in two lists and searches them in order, the exact list first.
 * Handlers that answer at once are wrapped when they are registered, so the stored copy already
 * turns a throw into a reply; later handlers are stored as given. Owners are compared by address
 * and never dereferenced.
 */
#include "server/route_table.h"

#include "server/request_reader.h"

#include <algorithm>

namespace kavo::server {
namespace {

// Whatever the route throws on a body it could not read is answered, never let out into the event loop.
RouteTable::Handler guarded(RouteTable::Handler handler)
{
    // An empty handler stays empty, because a wrapper around it would test as callable.
    if (!handler) return handler;
    return [handler = std::move(handler)](const Request& request) { return guardedReply([&] { return handler(request); }); };
}

} // namespace

QByteArray Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

QByteArray Request::bearer() const
{
    const QByteArray value = header("Authorization");
    return value.startsWith("Bearer ") ? value.mid(7) : QByteArray();
}

void RouteTable::route(const QByteArray& method, const QString& path, Handler handler, const void* owner)
{
    // Only an exact route is replaced: a prefix route that covers the path stays for its other paths.
    for (Route& existing : routes_)
        if (existing.method == method && existing.path == path) {
            existing.handler = guarded(std::move(handler));
            existing.owner = owner;
            return;
        }
    routes_.push_back({method, path, guarded(std::move(handler)), {}, owner});
}

void RouteTable::route(const QByteArray& method, const QString& path, Reply reply)
{
    route(method, path, [reply](const Request&) { return reply; });
}

void RouteTable::routePrefix(const QByteArray& method, const QString& prefix, Handler handler, const void* owner)
{
    // Unlike route(), this appends even when the pair is already there, and findRoute() keeps
    // returning the earlier entry.
    prefixRoutes_.push_back({method, prefix, guarded(std::move(handler)), {}, owner});
}

void RouteTable::routePrefixLater(const QByteArray& method, const QString& prefix, LaterHandler handler, const void* owner)
{
    prefixRoutes_.push_back({method, prefix, {}, std::move(handler), owner});
}

void RouteTable::forgetRoutes(const void* owner)
{
    // Null marks routes without an owner, so a null argument must not match and remove them all.
    if (!owner) return;
    for (std::vector<Route>* table : {&routes_, &prefixRoutes_})
        std::erase_if(*table, [owner](const Route& r) { return r.owner == owner; });
}

const RouteTable::Route* RouteTable::findRoute(const QByteArray& method, const QString& path) const
{
    for (const Route& r : routes_)
        if (r.method == method && r.path == path) return &r;
    // Overlapping prefixes are decided by insertion order, not length: with "/a/" added before
    // "/a/b/", the path "/a/b/c" goes to "/a/". The returned pointer is into the vector, so it
    // holds only until routes are added or removed.
    for (const Route& r : prefixRoutes_)
        if (r.method == method && path.startsWith(r.path)) return &r;
    return nullptr;
}

} // namespace kavo::server
