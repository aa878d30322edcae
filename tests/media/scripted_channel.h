// A notifications channel whose methods the test scripts one by one: each method answers through its
// script (a value, a failure, or a wait on a gate); an unscripted method has no native side. Every call is
// recorded with its arguments and the clock's time.
#pragma once

#include "base/clock.h"
#include "base/errors.h"
#include "platform/notifications_channel.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::test {

class ScriptedChannel final : public NotificationsChannel {
public:
    using Script = std::function<QCoro::Task<QVariant>(QVariant arguments)>;
    struct Call {
        QString method;
        QVariant arguments;
        std::int64_t atMicros = 0;
    };

    explicit ScriptedChannel(const Clock* clock = nullptr) : clock_(clock) {}

    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        calls.push_back(Call{method, arguments, clock_ ? clock_->monotonicMicros() : 0});
        const auto found = scripts.constFind(method);
        if (found == scripts.constEnd()) throw MissingPluginError("No implementation found for method " + method.toStdString());
        const Script script = *found;
        auto answering = script(std::move(arguments));
        co_return co_await std::move(answering);
    }

    // The same answer every time.
    void answer(const QString& method, QVariant value)
    {
        scripts[method] = [value](QVariant) -> QCoro::Task<QVariant> { co_return value; };
    }
    [[nodiscard]] int count(const QString& method) const
    {
        int n = 0;
        for (const Call& call : calls) n += call.method == method ? 1 : 0;
        return n;
    }
    [[nodiscard]] QStringList methods() const
    {
        QStringList names;
        for (const Call& call : calls) names << call.method;
        return names;
    }

    QMap<QString, Script> scripts;
    std::vector<Call> calls;

private:
    const Clock* clock_;
};

} // namespace kavo::test
