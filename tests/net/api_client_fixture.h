// A server client wired to the fake server, the virtual clock and recording observers.
#pragma once

#include "net/api_client.h"
#include "net/repeated_json_answers.h"
#include "tests/net/net_test_support.h"
#include "tests/support/fake_server.h"
#include "tests/support/virtual_clock.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace kavo::test {

class ApiClientFixture {
protected:
    [[nodiscard]] ApiClient client(AppLanguage language = AppLanguage::en)
    {
        ApiClient::Options options;
        options.config = AppConfig(server.origin().toString(), language);
        options.tokenSource = [this] { return token; };
        options.httpClient = transport;
        options.connectionObserver = [this](bool reachable) { reachability.push_back(reachable); };
        if (withServerTrouble) options.serverTroubleObserver = [this] { ++serverTrouble; };
        options.repeatedAnswers = memory;
        options.clock = &clock;
        options.workers = workers;
        return ApiClient(std::move(options));
    }

    // Runs the task to its end while the event loop serves the fake server. The cap only stops a broken
    // test from hanging; answers of several megabytes take longer on a loaded machine.
    template <typename T>
    T finish(QCoro::Task<T> task, int capMs = 10'000)
    {
        Pending<T> pending(std::move(task));
        EXPECT_TRUE(pumpUntil([&] { return pending.done(); }, capMs));
        return pending.get();
    }

    FakeServer server;
    QNetworkAccessManager http;
    QNetworkAccessManager* transport = &http;
    VirtualClock clock;
    std::optional<QString> token = QStringLiteral("tok-1");
    std::vector<bool> reachability;
    bool withServerTrouble = true;
    int serverTrouble = 0;
    std::shared_ptr<RepeatedJsonAnswers> memory = std::make_shared<RepeatedJsonAnswers>();
    std::shared_ptr<WorkerPools> workers = std::make_shared<WorkerPools>();
};

} // namespace kavo::test
