// A sounds channel with a native side for tests: it keeps the choices per category, records every call,
// and answers "get" with what it holds (or with a value the test sets). A gate can hold one method, and
// chosen methods can fail.
#pragma once

#include "base/errors.h"
#include "platform/sounds_channel.h"
#include "tests/support/gate.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace kavo::test {

class FakeSoundsChannel final : public SoundsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        calls << method;
        if (method == heldMethod) co_await hold.wait();
        if (failWith) throw PlatformChannelError(*failWith);
        if (failingMethods.contains(method)) throw PlatformChannelError("refused " + method.toStdString());
        if (method == u"get") co_return getAnswer ? *getAnswer : QVariant(choices);
        if (method == u"set") {
            const QVariantMap asked = arguments.toMap();
            const QString id = asked.value(QStringLiteral("id")).toString();
            choices[asked.value(QStringLiteral("category")).toString()] =
                QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("label"), id}, {QStringLiteral("filename"), QString(id + u".ogg")}};
        }
        if (method == u"clear") choices.clear();
        co_return QVariant();
    }

    QVariantMap choices;
    std::optional<QVariant> getAnswer; // none: the choices
    std::optional<std::string> failWith;
    QStringList failingMethods;
    QString heldMethod;
    Gate hold;
    QStringList calls;
};

} // namespace kavo::test
