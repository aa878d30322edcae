// The session's server client as the features take it: a client for a token, and the clear of the
// session when a failure ends it.
#pragma once

#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace kavo {

class ApiClient;

class SessionClient {
public:
    virtual ~SessionClient() = default;

    // A client for the token; it reports the network to the state only while it is the session's client.
    [[nodiscard]] virtual ApiClient sessionApi(std::optional<QString> token) const = 0;
    // For failure paths: clears the session when the error ends the token's session, then rethrows it.
    virtual QCoro::Task<void> rethrowAfterSessionClear(std::exception_ptr error, std::optional<QString> token) = 0;

    // Runs the call (a callable giving a task) to its end; when it fails, the session is cleared if the
    // error ends the token's session, and the error is rethrown. The callable is kept until the end.
    template <typename Call>
    std::invoke_result_t<Call&> clearingSession(std::optional<QString> token, Call call);

private:
    // A call may end after its client is gone (a shut-down, a closed account): then nothing is cleared.
    LifeGuard life_;
};

template <typename Call>
std::invoke_result_t<Call&> SessionClient::clearingSession(std::optional<QString> token, Call call)
{
    using Result = typename std::invoke_result_t<Call&>::value_type;
    const LifeGuard::Watch alive = life_.watch();
    std::exception_ptr failure;
    if constexpr (std::is_void_v<Result>) {
        try {
            auto running = call();
            co_await std::move(running);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !alive.alive()) std::rethrow_exception(failure);
        if (failure) co_await rethrowAfterSessionClear(failure, std::move(token));
    } else {
        std::optional<Result> result;
        try {
            auto running = call();
            result.emplace(co_await std::move(running));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !alive.alive()) std::rethrow_exception(failure);
        if (failure) co_await rethrowAfterSessionClear(failure, std::move(token));
        co_return std::move(*result);
    }
}

} // namespace kavo
