// The game opponents' worker entry: the job runs off the calling thread, its result or error comes back.
#include <gtest/gtest.h>

#include <QThread>

#include <optional>
#include <string>
#include <vector>

#include "base/async.h"
#include "base/errors.h"
#include "games/core/ai_worker.h"

namespace kavo::games {
namespace {

// The result types the four opponents hand back.
template <class T>
class AiWorkerTest : public ::testing::Test {};

template <class T>
T sample();
template <>
std::optional<int> sample() { return 3; }
template <>
std::optional<std::string> sample() { return std::string("e2e4"); }
template <>
std::vector<int> sample() { return {1, 2, 3}; }

using ResultTypes = ::testing::Types<std::optional<int>, std::optional<std::string>, std::vector<int>>;
TYPED_TEST_SUITE(AiWorkerTest, ResultTypes);

TYPED_TEST(AiWorkerTest, JobRunsOffTheCallingThreadAndItsResultComesBack)
{
    QThread* const caller = QThread::currentThread();
    QThread* ranOn = nullptr;
    auto job = [&ranOn] {
        ranOn = QThread::currentThread();
        return sample<TypeParam>();
    };
    const TypeParam result = kavo::runSync(runGameAi(job));
    EXPECT_EQ(result, sample<TypeParam>());
    ASSERT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, caller);
}

TYPED_TEST(AiWorkerTest, EmptyResultComesBackAsSuch)
{
    auto job = [] { return TypeParam{}; };
    EXPECT_EQ(kavo::runSync(runGameAi(job)), TypeParam{});
}

TYPED_TEST(AiWorkerTest, ErrorOfTheJobFailsTheTaskWithItsKind)
{
    auto job = []() -> TypeParam { throw kavo::ArgumentError("bad level"); };
    EXPECT_THROW(kavo::runSync(runGameAi(job)), kavo::ArgumentError);
}

} // namespace
} // namespace kavo::games
