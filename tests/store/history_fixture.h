// A selected account's LocalStore with a fake local cipher and a recorded send log.
#pragma once

#include "store/local_cipher.h"
#include "tests/store/store_fixture.h"
#include "tests/support/gate.h"

#include <QStringList>

#include <memory>

namespace kavo::store::test {

// Seals by prefixing; an envelope starting with "broken" does not open.
class FakeCipher final : public LocalCipher {
public:
    QCoro::Task<QString> encryptLocal(QString text) override { co_return QStringLiteral("sealed:") + text; }
    QCoro::Task<QStringList> decryptLocalBatch(QStringList envelopes) override
    {
        ++batches;
        if (hold) co_await hold->wait();
        QStringList out;
        for (const auto& e : envelopes) {
            if (!e.startsWith(u"sealed:")) throw FormatError("Local envelope does not open");
            out << e.mid(7);
        }
        opened += envelopes.size();
        co_return out;
    }
    int batches = 0;
    qsizetype opened = 0;
    // When set, opening waits here, so a load stays in flight however fast the database answers.
    ::kavo::test::Gate* hold = nullptr;
};

class HistoryTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        LocalStore::Services services;
        services.cipher = &cipher_;
        services.recordDiagnostic = [this](const QString& line) { log_ << line; };
        store_ = std::make_unique<LocalStore>(std::move(services), clock_);
        runSync(store_->selectAccount(QStringLiteral("alice"), false));
    }
    void TearDown() override
    {
        store_.reset();
        StoreTest::TearDown();
    }
    void exec(const QString& sql, SqlParams params = {})
    {
        auto db = runSync(store_->database());
        runSync(db->execute(sql, std::move(params)));
    }
    SqlRows rows(const QString& sql)
    {
        auto db = runSync(store_->database());
        return runSync(db->query(sql));
    }

    FakeCipher cipher_;
    QStringList log_;
    std::unique_ptr<LocalStore> store_;
};

} // namespace kavo::store::test
