// The quiz room options: their one form with its clamps and optional keys, the custom questions' wire form,
// and the options of a finished quiz played again.
#include "games/tacit_quiz/tacit_quiz_options.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// The question is built as it sits in a quiz's state, with options as objects carrying an index
// and a text, unlike the plain strings of the room options. The number "q" is 0 in each one, so
// questions built here differ only by id and by the text made from it.
Json customQuestionJson(const std::string& id, Json options = Json::array({Json{{"i", 0}, {"text", "Yes"}}, Json{{"i", 1}, {"text", "No"}}}))
{
    return Json{{"q", 0}, {"id", id}, {"custom", true}, {"text", "Q " + id}, {"options", std::move(options)}};
}

TEST(TacitSetup, RoomOptionsHaveOneFormWithOptionalCustomAndChat)
{
    TacitRoomChoices choices;
    // Comparing the dumped text fixes the order of the keys as well as their values, and shows
    // that unset custom questions and an unset chat leave no key behind instead of an empty one.
    EXPECT_EQ(tacitRoomOptions(choices).dump(), R"({"mode":"match","pace":"live","players":2,"theme":"couple","count":10})");
    choices.players = 9;
    // The ideographic space, tab and no-break space at the ends are Unicode blanks that must go
    // from both the question and its options.
    choices.custom = {TacitCustomQuestion{"\u3000 Tea?\t", {" Tea ", "Coffee\u00a0"}}};
    choices.chat = tacitGroupChat("g7");
    const Json options = tacitRoomOptions(choices);
    // Seats are clamped to 2 through 6, so 9 becomes 6 here and 1 becomes 2 below.
    EXPECT_EQ(options["players"], 6);
    EXPECT_EQ(options["custom"], Json::parse(R"([{"q":"Tea?","options":["Tea","Coffee"]}])"));
    EXPECT_EQ(options["chat"].dump(), R"({"type":"group","group_id":"g7"})");
    choices.players = 1;
    EXPECT_EQ(tacitRoomOptions(choices)["players"], 2);
    EXPECT_EQ(tacitDirectChat("u2").dump(), R"({"type":"direct","user_id":"u2"})");
    // U+0085 is not trimmed; inner spaces stay.
    EXPECT_EQ(tacitTrim("\u0085 a  b \u2029"), "\u0085 a  b");
    EXPECT_EQ(tacitTrim(" \ufeff "), "");
}

TEST(TacitSetup, PlayingAgainCarriesTheQuizsOwnQuestionsChatCountThemeAndSeats)
{
    // The state goes through the real parser, so a case covers reading and repeating together; the
    // name only labels a failure.
    struct Case {
        const char* name;
        Json state;
        Json wanted;
    };
    Json seven = Json::array();
    // Seven custom questions, c0 to c6, exceed the five that a room keeps, so c5 and c6 must be
    // dropped.
    for (int n = 0; n < 7; ++n) seven.push_back(customQuestionJson("c" + std::to_string(n)));
    const Json shuffled = Json::array({Json{{"i", 2}, {"text", "C"}}, Json{{"i", 0}, {"text", "A"}}, Json{{"i", 1}, {"text", "B"}}});
    // Seats follow the length of a list, not its values: four in present give 4, three scores give
    // 3, seven false rematch entries are clamped to 6, and no list gives 2. Theme "space" falls
    // back to "general" and count 7 to 10, while 5 and 15 are kept. The question "bank" lacks the
    // custom mark and is left out.
    for (const Case& c : std::vector<Case>{
             {"empty lists", Json::object(), Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"general","count":10})")},
             {"a question in the history and the questions once",
              Json{{"mode", "guess"}, {"pace", "async"}, {"theme", "bestie"}, {"count", 5}, {"present", {true, true, true, true}},
                   {"history", Json::array({customQuestionJson("c1")})},
                   {"questions", Json::array({customQuestionJson("c1"), Json{{"id", "bank"}, {"text", "Bank"}}})}},
              Json::parse(R"({"mode":"guess","pace":"async","players":4,"theme":"bestie","count":5,
                              "custom":[{"q":"Q c1","options":["Yes","No"]}]})")},
             {"five of seven", Json{{"history", seven}, {"count", 7}, {"theme", "space"}},
              Json{{"mode", "match"}, {"pace", "live"}, {"players", 2}, {"theme", "general"}, {"count", 10},
                   {"custom", Json::array({Json{{"q", "Q c0"}, {"options", {"Yes", "No"}}}, Json{{"q", "Q c1"}, {"options", {"Yes", "No"}}},
                                           Json{{"q", "Q c2"}, {"options", {"Yes", "No"}}}, Json{{"q", "Q c3"}, {"options", {"Yes", "No"}}},
                                           Json{{"q", "Q c4"}, {"options", {"Yes", "No"}}}})}}},
             {"options sorted by their index", Json{{"history", Json::array({customQuestionJson("s", shuffled)})}, {"count", 15}},
              Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"general","count":15,
                              "custom":[{"q":"Q s","options":["A","B","C"]}]})")},
             {"the direct chat's other user", Json{{"chat", Json{{"type", "direct"}, {"users", {"me", 42}}}}, {"scores", {1, 2, 3}}},
              Json::parse(R"({"mode":"match","pace":"live","players":3,"theme":"general","count":10,
                              "chat":{"type":"direct","user_id":"42"}})")},
             {"a direct chat with only oneself", Json{{"chat", Json{{"type", "direct"}, {"users", {"me", "me"}}}}},
              Json::parse(R"({"mode":"match","pace":"live","players":2,"theme":"general","count":10})")},
             {"a group chat", Json{{"chat", Json{{"type", "group"}, {"group_id", 9}}}, {"rematch", {false, false, false, false, false, false, false}}},
              Json::parse(R"({"mode":"match","pace":"live","players":6,"theme":"general","count":10,
                              "chat":{"type":"group","group_id":"9"}})")}}) {
        // "me" is the player's own id, which is how the direct chat finds the other user, 42, and
        // writes it as text; with nobody else in the list the chat key is omitted.
        EXPECT_EQ(tacitRepeatOptions(TacitView::parse(c.state), "me").dump(), c.wanted.dump()) << c.name;
    }
}

} // namespace
} // namespace kavo::test
