// What the store asks of the local envelope: seal one row text, open many in order.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace kavo::store {

class LocalCipher {
public:
    virtual ~LocalCipher() = default;
    [[nodiscard]] virtual QCoro::Task<QString> encryptLocal(QString text) = 0;
    // All or nothing, in order.
    [[nodiscard]] virtual QCoro::Task<QStringList> decryptLocalBatch(QStringList envelopes) = 0;
};

} // namespace kavo::store
