// The tacit quiz refereed on the server for two to six seats: questions drawn from a bank and the players'
// own, answers kept per seat and shown to others only once revealed, live phases on deadlines or every
// question at once for a day, and the agreement results computed from the revealed answers.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* tacitQuizGameId = "tacit_quiz";

// The bank of the fake servers: {"questions": [{"id", "theme", "text", "options": [texts]}]}; an empty
// bank when the file cannot be read.
[[nodiscard]] Json tacitQuestionBank();

class TacitQuizReferee final : public GameReferee {
public:
    explicit TacitQuizReferee(Json bank = tacitQuestionBank());

    // Options "mode", "pace", "theme", "count", "custom", "chat"; computer seats answer at random.
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "answer" with "q" and "choice", "next" with "q", "settle", "leave" and, once finished, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    // The seat's own answers only, the others' once a question is revealed.
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> sharedPhase(const Json& position) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
    [[nodiscard]] bool startsWhenFull() const override { return true; }
    [[nodiscard]] bool refereesLeave() const override { return true; }

private:
    Json bank_;
};

} // namespace kavo::gameserver
