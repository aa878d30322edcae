// The scope of a shared task read from its context id.
#include "messaging/task_scope.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// The reader is u1 throughout, so a direct id resolves to whichever of its two names is not u1:
// "direct:u1:bob" and "direct:bob:u1" both give bob. A pair without u1, or with u1 twice, gives no
// scope.
TEST(TaskScopeTest, ContextIdsGiveTheirGroupOrTheOtherUser)
{
    using Kind = TaskScope::Kind;
    struct Case {
        const char* context;
        std::optional<TaskScope> scope;
    };
    // One character over the limit. The last two checks pin it from both sides: 129 is refused,
    // and left(128) of the same text is accepted.
    const QString tooLong(129, u'a');
    const std::vector<Case> cases{
        {"group:g-1_x", TaskScope{Kind::group, QStringLiteral("g-1_x")}},
        {"direct:u1:bob", TaskScope{Kind::direct, QStringLiteral("bob")}},
        {"direct:bob:u1", TaskScope{Kind::direct, QStringLiteral("bob")}},
        {"direct:bob:carol", std::nullopt},
        {"direct:u1:u1", std::nullopt},
        {"direct:u1", std::nullopt},
        {"direct:u1:bob:x", std::nullopt},
        {"direct:u1:b.b", std::nullopt},
        {"group:", std::nullopt},
        {"group:g 1", std::nullopt},
        {"Group:g1", std::nullopt},
        {"g1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& item : cases) {
        // Names the failing context, since the rows share one assertion.
        SCOPED_TRACE(item.context);
        EXPECT_EQ(taskScopeFromContext(QString::fromLatin1(item.context), QStringLiteral("u1")), item.scope);
    }
    EXPECT_EQ(taskScopeFromContext(QStringLiteral("group:") + tooLong, QStringLiteral("u1")), std::nullopt);
    EXPECT_TRUE(taskScopeFromContext(QStringLiteral("group:") + tooLong.left(128), QStringLiteral("u1")));
}

} // namespace
} // namespace kavo
