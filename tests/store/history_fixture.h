// A selected account's LocalStore with a fake local cipher and a recorded send log.
#pragma once

#include "store/local_cipher.h"
#include "tests/store/store_fixture.h"
#include "tests/support/gate.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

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
        LocalStore::Services services = storeServices();
        services.cipher = &cipher_;
        services.recordDiagnostic = [this](const QString& line) { log_ << line; };
        services.invalidateMedia = [this](const QSet<QString>& ids) { invalidated_.push_back(ids); };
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
    // A transaction that holds the database until the gate opens: work started meanwhile queues behind it
    // and is surely still in flight, however fast the worker answers.
    QCoro::Task<void> holdDatabase(::kavo::test::Gate& release)
    {
        auto db = runSync(store_->database());
        std::function<QCoro::Task<void>(SqlExecutor&)> hold = [&release](SqlExecutor&) -> QCoro::Task<void> {
            co_await release.wait();
        };
        return db->transaction<void>(hold);
    }
    SqlRows rows(const QString& sql)
    {
        auto db = runSync(store_->database());
        return runSync(db->query(sql));
    }

    FakeCipher cipher_;
    QStringList log_;
    std::vector<QSet<QString>> invalidated_;
    std::unique_ptr<LocalStore> store_;
};

} // namespace kavo::store::test
