// The contact screens' services on the state.
#include "contacts/contact_screen_services.h"

#include "base/errors.h"
#include "net/api_client.h"
#include "platform/share_sheet.h"
#include "session/app_state.h"
#include "session/contact_book.h"
#include "session/session_client.h"

namespace kavo {
namespace {

// Connects the contact screens to the contact book and the server client through one object
// registered in the state's tables. The free functions find the book through that object and pass
// their arguments on to it. The get and post methods share one request routine, which ties an
// answer to the session token it was started with. The ports hold book and client as plain
// pointers, so both must outlive the calls made through them.
ContactBook& bookOf(const AppState& state)
{
    ContactScreenServices* services = ContactScreenServices::of(state);
    if (!services || !services->ports().book) throw StateError("Contacts are unavailable");
    return *services->ports().book;
}

// The strings and the body come by value because the coroutine may still need them after the
// caller has returned. The session and the state are plain pointers and must stay alive until it
// ends.
QCoro::Task<Json> request(SessionClient* session, AppState* state, QByteArray method, QString path, Json body)
{
    const std::optional<QString> token = state->session().token;
    const ApiClient api = session->sessionApi(token);
    // The captures live in the closure and not in the coroutine's frame, so the closure must be
    // kept until its task has ended.
    auto call = [api, method, path, body]() -> QCoro::Task<Json> {
        if (method == "GET") {
            auto getting = api.get(path);
            co_return co_await std::move(getting);
        }
        auto posting = api.post(path, body);
        co_return co_await std::move(posting);
    };
    auto running = session->clearingSession(token, std::move(call));
    Json answer = co_await std::move(running);
    // An answer fetched for one account must not reach the screens of the next. Signing out during
    // the request counts as a change too, since the token is then gone.
    if (state->session().token != token) throw StateError("Account changed");
    co_return answer;
}

} // namespace

ContactScreenServices::ContactScreenServices(AppState& state, ContactScreenPorts ports)
    : QObject(&state), state_(state), ports_(std::move(ports))
{
    // The table has a single slot, so the earlier object is deleted before this one takes its
    // place.
    if (ContactScreenServices* earlier = of(state)) delete earlier;
    state.tables().contactScreens = this;
}

ContactScreenServices* ContactScreenServices::of(const AppState& state)
{
    return state.tables().contactScreens.data();
}

// Not a coroutine itself, unlike request: without a session the StateError is thrown at the call,
// before there is a task to await.
QCoro::Task<Json> ContactScreenServices::get(QString path)
{
    if (!ports_.session) throw StateError("Not signed in");
    return request(ports_.session, &state_, "GET", std::move(path), Json());
}

QCoro::Task<Json> ContactScreenServices::post(QString path, Json body)
{
    if (!ports_.session) throw StateError("Not signed in");
    return request(ports_.session, &state_, "POST", std::move(path), std::move(body));
}

std::shared_ptr<ShareSheet> ContactScreenServices::shareSheet() const
{
    return ports_.shareSheet ? ports_.shareSheet : state_.devices().shareSheet;
}

// Being a coroutine, this and the functions below deliver a StateError from bookOf when their task
// is awaited, not at the call.
QCoro::Task<Json> previewContact(AppState& state, QString username)
{
    auto previewing = bookOf(state).previewContact(std::move(username));
    co_return co_await std::move(previewing);
}

QCoro::Task<Json> previewContactById(AppState& state, QString targetId)
{
    auto previewing = bookOf(state).previewContactById(std::move(targetId));
    co_return co_await std::move(previewing);
}

QCoro::Task<void> requestContact(AppState& state, QString username, QString targetId)
{
    auto requesting = bookOf(state).requestContact(std::move(username), std::move(targetId));
    co_await std::move(requesting);
}

QCoro::Task<void> acceptRequest(AppState& state, QString requestId)
{
    auto accepting = bookOf(state).acceptRequest(std::move(requestId));
    co_await std::move(accepting);
}

QCoro::Task<void> rejectRequest(AppState& state, QString requestId)
{
    auto rejecting = bookOf(state).rejectRequest(std::move(requestId));
    co_await std::move(rejecting);
}

QCoro::Task<void> setContactNote(AppState& state, Contact contact, QString note)
{
    auto saving = bookOf(state).setContactNote(std::move(contact), std::move(note));
    co_await std::move(saving);
}

} // namespace kavo
