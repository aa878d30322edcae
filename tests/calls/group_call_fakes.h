// What the group video tests share: a readable stand-in for the peer envelope (the recipient's key and
// the clear text, base64), a deterministic random source, and groups of trusted members.
#pragma once

#include "base/errors.h"
#include "base/json.h"
#include "calls/group_call_crypto.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavo::test {

// "sealed|<recipient key>|<base64 of the clear text>"; counts the openings.
struct FakeEnvelopes {
    int opened = 0;
    int sealed = 0;

    static QString seal(const QString& plaintext, const QString& publicKey)
    {
        return QStringLiteral("sealed|") + publicKey + QLatin1Char('|') +
               QString::fromLatin1(plaintext.toUtf8().toBase64());
    }
    GroupCallCrypto::Seal sealer()
    {
        return [this](QString plaintext, QString publicKey) -> QCoro::Task<QString> {
            ++sealed;
            co_return seal(plaintext, publicKey);
        };
    }
    GroupCallCrypto::Open opener()
    {
        return [this](QString ciphertext, QString) -> QCoro::Task<QString> {
            ++opened;
            const QStringList parts = ciphertext.split(QLatin1Char('|'));
            if (parts.size() != 3) throw FormatError("Not an envelope");
            co_return QString::fromUtf8(QByteArray::fromBase64(parts[2].toLatin1()));
        };
    }
};

// Bytes 0, 1, 2, ... so ids and keys are predictable.
inline crypto::RandomSource countingRandom()
{
    auto next = std::make_shared<int>(0);
    return [next](qsizetype count) {
        QByteArray bytes(count, '\0');
        for (qsizetype index = 0; index < count; ++index) bytes[index] = static_cast<char>((*next)++ & 0xff);
        return bytes;
    };
}

inline GroupCallMember trustedMember(const QString& id)
{
    return GroupCallMember{id, QStringLiteral("key-") + id, QStringLiteral("key-") + id, QStringLiteral("Name ") + id, true};
}

inline GroupCallGroup groupOf(const QStringList& ids, const QString& groupId = QStringLiteral("g1"), std::int64_t revision = 3)
{
    GroupCallGroup group{groupId, revision, {}};
    for (const QString& id : ids) group.members.push_back(trustedMember(id));
    return group;
}

} // namespace kavo::test
