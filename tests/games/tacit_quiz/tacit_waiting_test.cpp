// The quiz's waiting panel: the hero's title and facts from the options (and their defaults), the seats
// with their names, ticks and host mark, the hint and the host's start button that only shows.
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "games/tacit_quiz/tacit_quiz_waiting_panel.h"

#include "tacit_screens_fixture.h"

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// Builds the panel straight from options, seats, ready flags, the host flag and the viewer's seat,
// then reads its texts, accessible names and child widgets back. The expected words go through
// tacitTextFor in English as well, so the tests pin which key and arguments are chosen and not the
// wording itself. Every panel is a child of the fixture's window, and a test deletes the one it
// has before it makes the next.
class TacitWaiting : public TacitScreenTest {
protected:
    TacitQuizWaitingPanel* panel(const Json& options, const Json& seats, std::vector<bool> ready, bool host, int mySeat)
    {
        // The seat lookup is the fixture's own, which is where the names "Ana" for seat 0 and
        // "Cleo" for seat 2 in the checks come from.
        TacitWaitingInputs in{options, seats, std::move(ready), host, mySeat, [](int seat) { return TacitScreenTest::seat(seat); }};
        auto* made = new TacitQuizWaitingPanel(std::move(in), &window);
        made->setGeometry(0, 0, 420, 420);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }
    static QString word(const char* key, const GameTextArgs& args = {}) { return tacitTextFor(u"en", QString::fromLatin1(key), args); }
};

TEST_F(TacitWaiting, TheHeroSaysWhatTheRoomWillPlay)
{
    struct Case {
        Json options;
        QString title;
        QString facts;
    };
    const QString family = tacitTextFor(u"en", QStringLiteral("theme_family"));
    const QString general = tacitTextFor(u"en", QStringLiteral("theme_general"));
    // The first case sets every option. In the second, a count given as the text "15" and the
    // theme "moon" fall back to 10 and the general theme. The third passes a null Json instead of
    // an object and gets the same defaults; the custom part is left out when there are no custom
    // entries.
    for (const Case& c : std::vector<Case>{
             {Json{{"theme", "family"}, {"mode", "guess"}, {"pace", "async"}, {"count", 15}, {"custom", Json::array({1, 2})}},
              family + QStringLiteral(" · ") + word("mode_guess"),
              word("pace_async") + QStringLiteral(" · ") + word("count_n", {{QStringLiteral("n"), 15}}) + QStringLiteral(" · ") +
                  word("custom_count", {{QStringLiteral("n"), 2}})},
             {Json{{"count", "15"}, {"theme", "moon"}}, general + QStringLiteral(" · ") + word("mode_match"),
              word("pace_live") + QStringLiteral(" · ") + word("count_n", {{QStringLiteral("n"), 10}})},
             {Json(), general + QStringLiteral(" · ") + word("mode_match"),
              word("pace_live") + QStringLiteral(" · ") + word("count_n", {{QStringLiteral("n"), 10}})}}) {
        TacitQuizWaitingPanel* shown = panel(c.options, Json::array({"a", nullptr}), {true}, false, 0);
        EXPECT_EQ(shown->title(), c.title) << c.options.dump();
        EXPECT_EQ(shown->facts(), c.facts) << c.options.dump();
        delete shown;
    }
}

TEST_F(TacitWaiting, SeatsHintAndTheHostsButton)
{
    TacitQuizWaitingPanel* shown = panel(Json::object(), Json::array({"a", nullptr, "b"}), {true}, true, 0);
    // A null seat is open, so two of the three seats count as occupied.
    EXPECT_EQ(shown->occupied(), 2);
    EXPECT_EQ(shown->hint(), word("waiting_auto"));
    QWidget* own = named<QWidget>(shown, QStringLiteral("tacit-wait-seat-0"));
    ASSERT_NE(own, nullptr);
    // The viewer's own seat carries the "you" tag in place of a name.
    EXPECT_EQ(own->accessibleName(), word("you_tag") + QStringLiteral(", ") + word("host"));
    ASSERT_NE(named<QWidget>(shown, QStringLiteral("tacit-wait-open-1")), nullptr);
    EXPECT_EQ(named<QWidget>(shown, QStringLiteral("tacit-wait-open-1"))->accessibleName(), word("open_seat"));
    // A ready list shorter than the seats: no tick.
    QWidget* other = named<QWidget>(shown, QStringLiteral("tacit-wait-seat-2"));
    EXPECT_EQ(other->accessibleName(), QStringLiteral("Cleo, ") + word("not_ready"));
    EXPECT_EQ(other->findChild<TacitAvatar*>()->cornerKind(), QStringLiteral("none"));
    EXPECT_EQ(own->findChild<TacitAvatar*>()->cornerKind(), QStringLiteral("tick"));
    auto* start = named<QWidget>(shown, QStringLiteral("tacit-wait-start"));
    ASSERT_NE(start, nullptr);
    // Even for the host with two players seated the button stays disabled; it only shows the
    // count.
    EXPECT_FALSE(start->isEnabled());
    // The number is the two occupied seats, not the three seats in the list. The cast is needed
    // because the lookup returned a plain QWidget, which has no text().
    EXPECT_EQ(static_cast<QAbstractButton*>(start)->text(), word("start_now", {{QStringLiteral("n"), 2}}));
    delete shown;

    // A guest alone: the hint asks for two and there is no button; seat 0 is the host whoever looks.
    shown = panel(Json::object(), Json::array({"a", nullptr}), {true, false}, false, 1);
    EXPECT_EQ(shown->hint(), word("need_two"));
    EXPECT_EQ(named<QWidget>(shown, QStringLiteral("tacit-wait-start")), nullptr);
    // The viewer is seat 1 here, so seat 0 is read by its name and still gets the host mark
    // although the host flag is false.
    EXPECT_EQ(named<QWidget>(shown, QStringLiteral("tacit-wait-seat-0"))->accessibleName(), QStringLiteral("Ana, ") + word("host"));
}

} // namespace
} // namespace kavo::test
