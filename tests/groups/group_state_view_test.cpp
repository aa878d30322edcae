// The fingerprint of what a group page shows: each piece of the state the rows and the header read changes
// it, the themes of other conversations do not.
#include "tests/groups/group_page_fixture.h"

#include "groups/screens/group_state_view.h"
#include "groups/screens/group_thread.h"

#include <functional>

namespace kavo::test {
namespace {

class GroupStateViewTest : public GroupPageTest {};

TEST_F(GroupStateViewTest, ChangesWithWhatThePageShowsOnly)
{
    // The id is enough: the thread and the theme key "group:g1" both derive from it, and the group
    // need not be in the state's list.
    ChatGroup group;
    group.id = QStringLiteral("g1");
    const GroupThread thread(*state_, GroupPageServices{chat, groups}, group);
    Contact bea;
    bea.id = QStringLiteral("b");
    bea.username = QStringLiteral("bea");
    // The rename case edits contacts.back(), so at least one contact must exist.
    state_->contacts().contacts.push_back(bea);
    // The defaults describe the usual case, an owned and available page whose view changes, so a
    // row spells out only what departs from it. The last row gives true, false, false: owned,
    // available, and no change expected from the theme of g2.
    const struct {
        const char* name;
        std::function<void(AppState&)> change;
        bool owns = true;
        bool unavailable = false;
        bool changes = true;
    } cases[] = {
        {"nothing", [](AppState&) {}, true, false, false},
        {"no longer owned", [](AppState&) {}, false},
        {"unavailable", [](AppState&) {}, true, true},
        {"background", [](AppState& s) { s.lock().foreground = false; }},
        {"app lock", [](AppState& s) { s.lock().appLockEnabled = !s.lock().appLockEnabled; }},
        {"account names", [](AppState& s) { s.appearance().accountNamesVisible = !s.appearance().accountNamesVisible; }},
        {"a contact renamed", [](AppState& s) { s.contacts().contacts.back().username = QStringLiteral("beatrice"); }},
        {"chat font", [](AppState& s) { s.appearance().chatFontScale = 1.25; }},
        {"this bubble theme", [](AppState& s) { s.appearance().conversationBubbleThemes.insert(QStringLiteral("group:g1"), QStringLiteral("mint")); }},
        {"another's bubble theme",
         [](AppState& s) { s.appearance().conversationBubbleThemes.insert(QStringLiteral("group:g2"), QStringLiteral("mint")); }, true,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState& state = *state_;
        const std::vector<QString> before = groupStateView(state, thread, true, false);
        // These are copies, put back after the comparison, so that each case starts from the same
        // state. A case that changes another slice needs that slice saved and restored here too,
        // or its change leaks into the cases after it.
        const AppearanceSlice appearance = state_->appearance();
        const LockSlice lock = state_->lock();
        const ContactsSlice contacts = state_->contacts();
        c.change(*state_);
        // The baseline was taken with owned true and unavailable false, so the two rows with an
        // empty change differ from it through these arguments alone.
        EXPECT_EQ(groupStateView(state, thread, c.owns, c.unavailable) != before, c.changes);
        state_->appearance() = appearance;
        state_->lock() = lock;
        state_->contacts() = contacts;
    }
}

} // namespace
} // namespace kavo::test
