// The tacit quiz referee: the stored quiz read back into a record, the phases and their deadlines, the
// answers of each seat and the results of the revealed questions.
#include "server/tacit_quiz_referee.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace kavo::gameserver {
namespace {

// A live quiz runs on these lengths. Started at time 0, the intro ends at 3,000, the first
// question closes at 23,000 and its reveal ends at 28,000, unless the players finish a phase
// sooner.
constexpr std::int64_t introMillis = 3'000;
constexpr std::int64_t answerMillis = 20'000;
constexpr std::int64_t revealMillis = 5'000;
// One deadline of 24 hours covers a whole quiz at one's own pace; no question there has a limit of
// its own.
constexpr std::int64_t asyncMillis = 86'400'000;
// The shortest quiz also has five questions, so players' own questions can fill it completely and
// leave nothing to draw from the bank.
constexpr std::size_t mostCustom = 5;
// Any other theme in the options falls back to "general". "mixed" is special in drawQuestions(),
// where it accepts entries of every theme.
constexpr std::array<const char*, 8> themeIds{"couple", "bestie", "friends", "family", "colleagues", "general", "whatif", "mixed"};

using Answer = std::optional<std::int64_t>;

// An answer is an index into the options, so their order must not change once a quiz has started.
// The subject is the seat the others guess about; it is set in guess mode only.
struct QuizQuestion {
    std::string id;
    bool custom = false;
    std::string text;
    std::vector<std::string> options;
    std::optional<int> subject;
};

// The whole quiz as stored: every seat's answers, whatever a viewer may see of them.
struct Quiz {
    std::string mode = "match";
    std::string pace = "live";
    std::string theme = "general";
    Json chat;
    Json options = Json::object();
    std::string status = "playing";
    std::string phase = "intro";
    std::optional<std::string> reason;
    int round = 1;
    // Moves only in a live quiz. At one's own pace it stays 0 and says nothing about progress.
    int qIndex = 0;
    // None once the quiz is finished; while it runs, advance() acts when this time is reached.
    std::optional<std::int64_t> deadline;
    // A seat that leaves only turns false here. No vector shrinks, so seat numbers and the answers
    // already given keep their places.
    std::vector<bool> present;
    std::vector<bool> computers;
    std::vector<bool> rematch;
    std::vector<QuizQuestion> questions;
    std::vector<std::vector<Answer>> answers; // per question, per seat
    std::vector<bool> nexts;                  // per seat, for the question being revealed
    std::vector<bool> revealed;               // per question

    [[nodiscard]] int seats() const { return int(present.size()); }
    [[nodiscard]] bool live() const { return pace == "live"; }
    [[nodiscard]] bool guess() const { return mode == "guess"; }
    [[nodiscard]] int presentCount() const { return int(std::count(present.begin(), present.end(), true)); }
    // Counts answers to revealed and unrevealed questions alike, and also works for a seat that
    // has left.
    [[nodiscard]] int answeredBy(int seat) const
    {
        int count = 0;
        for (const auto& row : answers) count += row[std::size_t(seat)].has_value() ? 1 : 0;
        return count;
    }
    [[nodiscard]] bool done(int seat) const { return answeredBy(seat) == int(questions.size()); }
};

// Thrown by the helpers below to drop an action at any depth. applyAt() turns it into the refusal
// text, and the half-changed quiz is discarded because it is a local copy.
class RefusedAction {
public:
    explicit RefusedAction(const char* why) : why_(why) {}
    [[nodiscard]] QString why() const { return QString::fromLatin1(why_); }

private:
    // Only the pointer is kept, so the text must be a string literal or otherwise outlive the
    // exception.
    const char* why_;
};

Answer answerOf(const Json& value) { return value.is_null() ? Answer() : jsonInt64(value); }

// Anything but a true boolean counts as false and still takes its place, so the list keeps its
// length for the size checks in quizOf().
std::vector<bool> flagsOf(const Json& list)
{
    std::vector<bool> flags;
    for (const Json& flag : list) flags.push_back(flag.is_boolean() && flag.get<bool>());
    return flags;
}

// Serves both the stored position and the players' view. The "i" of an option is the number a
// player sends back as "choice"; quizOf() reads only the texts and relies on their order.
Json questionJson(const QuizQuestion& question, std::size_t q)
{
    Json options = Json::array();
    for (std::size_t i = 0; i < question.options.size(); ++i) options.push_back(Json{{"i", i}, {"text", question.options[i]}});
    return Json{{"q", q},
                {"id", question.id},
                {"custom", question.custom},
                {"text", question.text},
                {"options", options},
                {"subject", question.subject ? Json(*question.subject) : Json()}};
}

Json answersJson(const std::vector<Answer>& row)
{
    Json list = Json::array();
    for (const Answer& answer : row) list.push_back(answer ? Json(*answer) : Json());
    return list;
}

Json flagsJson(const std::vector<bool>& flags)
{
    Json list = Json::array();
    for (bool flag : flags) list.push_back(flag);
    return list;
}

// Guess mode: per seat whether its guess of the subject's answer was right; none for the subject, a seat
// without a guess, or every seat when the subject gave no answer.
std::vector<std::optional<bool>> correctOf(const Quiz& quiz, std::size_t q)
{
    // With subject seat 1 and answers 2, 2, none, 0, the result is right for seat 0, none for
    // seats 1 and 2, and wrong for seat 3.
    const std::vector<Answer>& row = quiz.answers[q];
    std::vector<std::optional<bool>> correct(row.size());
    const std::optional<int> subject = quiz.questions[q].subject;
    if (!subject || !row[std::size_t(*subject)]) return correct;
    for (std::size_t seat = 0; seat < row.size(); ++seat)
        if (int(seat) != *subject && row[seat]) correct[seat] = *row[seat] == *row[std::size_t(*subject)];
    return correct;
}

// Rounds to the nearest whole percent by adding half the divisor first: 2 of 3 gives (200 + 1) / 3
// = 67, and 1 of 3 gives 33. The whole must be above zero, which both callers check.
std::int64_t percent(std::int64_t part, std::int64_t whole) { return (100 * part + whole / 2) / whole; }

// Scores, sync, pairs, the top pair and the winners of the revealed questions, with their history.
Json resultsOf(const Quiz& quiz)
{
    const std::size_t seats = quiz.present.size();
    // A score stays none until the seat has answered a revealed question, so "took no part"
    // differs from "scored 0".
    std::vector<std::optional<std::int64_t>> scores(seats);
    // Both tables are filled only where the first seat is lower than the second, so each pair has
    // one cell.
    std::vector<std::vector<std::int64_t>> pairRight(seats, std::vector<std::int64_t>(seats, 0));
    std::vector<std::vector<std::int64_t>> pairSeen(seats, std::vector<std::int64_t>(seats, 0));
    std::int64_t agreeing = 0;
    std::int64_t compared = 0;
    Json history = Json::array();
    for (std::size_t q = 0; q < quiz.questions.size(); ++q) {
        // These results go to every viewer, history and answers included. Skipping unrevealed
        // questions is what keeps their answers out of view.
        if (!quiz.revealed[q]) continue;
        const std::vector<Answer>& row = quiz.answers[q];
        Json item = questionJson(quiz.questions[q], q);
        item["answers"] = answersJson(row);
        history.push_back(item);
        // Must come before the scoring below, which adds to scores without testing them. A point
        // always goes to a seat that answered this question, so its score exists by then.
        for (std::size_t seat = 0; seat < seats; ++seat)
            if (row[seat] && !scores[seat]) scores[seat] = 0;
        if (quiz.guess()) {
            const std::optional<int> subject = quiz.questions[q].subject;
            const std::vector<std::optional<bool>> correct = correctOf(quiz, q);
            for (std::size_t seat = 0; seat < seats; ++seat) {
                if (!correct[seat]) continue;
                // The guesser and the subject both gain a point for a right guess. With subject 0
                // and answers 1, 1, 2, seats 0 and 1 get a point, pair 0-1 has 1 of 1, pair 0-2
                // has 0 of 1, and sync is 50.
                const std::size_t a = std::min(seat, std::size_t(*subject));
                const std::size_t b = std::max(seat, std::size_t(*subject));
                ++pairSeen[a][b];
                ++compared;
                if (!*correct[seat]) continue;
                ++pairRight[a][b];
                ++agreeing;
                *scores[seat] += 1;
                *scores[std::size_t(*subject)] += 1;
            }
            continue;
        }
        // In match mode a seat gets one point per question if at least one other seat chose the
        // same, however many did. Answers 1, 1, 2 give points 1, 1, 0 and one agreeing pair of
        // three, a sync of 33.
        for (std::size_t a = 0; a < seats; ++a) {
            bool agreed = false;
            for (std::size_t b = 0; b < seats; ++b) {
                if (a == b || !row[a] || !row[b]) continue;
                agreed = agreed || *row[a] == *row[b];
                // The agreement above is needed from both sides, for each seat's own point, but
                // the pair is counted only once.
                if (a > b) continue;
                ++pairSeen[a][b];
                ++compared;
                if (*row[a] == *row[b]) {
                    ++pairRight[a][b];
                    ++agreeing;
                }
            }
            if (agreed) *scores[a] += 1;
        }
    }
    Json pairs = Json::array();
    // Holds the two seats and their percentage. Only a strictly higher score replaces it, so on a
    // tie the pair with the lowest seats stays.
    std::optional<std::array<std::int64_t, 3>> top;
    for (std::size_t a = 0; a < seats; ++a)
        for (std::size_t b = a + 1; b < seats; ++b) {
            // A pair that never answered the same question has no percentage; leaving it out also
            // avoids a division by zero.
            if (pairSeen[a][b] == 0) continue;
            const std::int64_t score = percent(pairRight[a][b], pairSeen[a][b]);
            pairs.push_back(Json::array({a, b, score}));
            if (!top || score > (*top)[2]) top = std::array<std::int64_t, 3>{std::int64_t(a), std::int64_t(b), score};
        }
    Json winners = Json::array();
    if (quiz.status == "finished") {
        if (quiz.guess()) {
            // Every seat sharing the best score wins a guess quiz. If nobody scored, the best
            // stays 0 and the list of winners is empty.
            std::int64_t best = 0;
            for (const auto& score : scores) best = std::max(best, score.value_or(0));
            for (std::size_t seat = 0; seat < seats && best > 0; ++seat)
                if (scores[seat] == best) winners.push_back(seat);
        } else if (top && (*top)[2] > 0) {
            // A match quiz is won by a pair, and only if that pair agreed at least once.
            winners = Json::array({(*top)[0], (*top)[1]});
        }
    }
    return Json{{"scores", answersJson(scores)},
                {"sync", compared > 0 ? Json(percent(agreeing, compared)) : Json()},
                {"pairs", pairs},
                {"top_pair", top ? Json::array({(*top)[0], (*top)[1]}) : Json()},
                {"winners", winners},
                {"history", history}};
}

// The full position as it is stored, with the answers of every seat. It must write each key
// quizOf() requires; players are given view() instead.
Json quizJson(const Quiz& quiz)
{
    Json questions = Json::array();
    Json answers = Json::array();
    for (std::size_t q = 0; q < quiz.questions.size(); ++q) {
        questions.push_back(questionJson(quiz.questions[q], q));
        answers.push_back(answersJson(quiz.answers[q]));
    }
    Json position{{"family", "tacit"},
                  {"mode", quiz.mode},
                  {"pace", quiz.pace},
                  {"theme", quiz.theme},
                  {"count", quiz.questions.size()},
                  {"chat", quiz.chat},
                  {"options", quiz.options},
                  {"status", quiz.status},
                  {"phase", quiz.phase},
                  {"reason", quiz.reason ? Json(*quiz.reason) : Json()},
                  {"round", quiz.round},
                  {"q_index", quiz.qIndex},
                  {"deadline_at", quiz.deadline ? Json(*quiz.deadline) : Json()},
                  {"present", flagsJson(quiz.present)},
                  {"computers", flagsJson(quiz.computers)},
                  {"rematch", flagsJson(quiz.rematch)},
                  {"all_questions", questions},
                  {"all_answers", answers},
                  {"nexts", flagsJson(quiz.nexts)},
                  {"revealed", flagsJson(quiz.revealed)}};
    // The stored results let the room record who won.
    position.update(resultsOf(quiz));
    return position;
}

// A missing key or a value of the wrong type throws Json::exception, and sizes that do not fit
// throw RefusedAction, so callers must catch both. Results and "count" are not read back: they are
// computed again on the next write.
Quiz quizOf(const Json& position)
{
    Quiz quiz;
    quiz.mode = position.at("mode").get<std::string>();
    quiz.pace = position.at("pace").get<std::string>();
    quiz.theme = position.at("theme").get<std::string>();
    quiz.chat = position.value("chat", Json());
    quiz.options = position.value("options", Json::object());
    quiz.status = position.at("status").get<std::string>();
    quiz.phase = position.at("phase").get<std::string>();
    if (const Json& reason = position.at("reason"); reason.is_string()) quiz.reason = reason.get<std::string>();
    quiz.round = position.at("round").get<int>();
    quiz.qIndex = position.at("q_index").get<int>();
    if (const Json& deadline = position.at("deadline_at"); !deadline.is_null()) quiz.deadline = deadline.get<std::int64_t>();
    quiz.present = flagsOf(position.at("present"));
    quiz.computers = flagsOf(position.at("computers"));
    quiz.rematch = flagsOf(position.at("rematch"));
    for (const Json& stored : position.at("all_questions")) {
        QuizQuestion question;
        question.id = stored.at("id").get<std::string>();
        question.custom = stored.at("custom").get<bool>();
        question.text = stored.at("text").get<std::string>();
        for (const Json& option : stored.at("options")) question.options.push_back(option.at("text").get<std::string>());
        if (const Json& subject = stored.at("subject"); !subject.is_null()) question.subject = subject.get<int>();
        quiz.questions.push_back(std::move(question));
    }
    for (const Json& row : position.at("all_answers")) {
        std::vector<Answer> answers;
        for (const Json& answer : row) answers.push_back(answerOf(answer));
        quiz.answers.push_back(std::move(answers));
    }
    quiz.nexts = flagsOf(position.at("nexts"));
    quiz.revealed = flagsOf(position.at("revealed"));
    const std::size_t seats = quiz.present.size();
    // Later code indexes by seat and by question without testing, so the sizes must agree here. A
    // quiz for three seats needs three flags in each list and three answers in each row. Without
    // questions the index is not checked, as such a quiz is already finished when it is made.
    if (seats < 2 || quiz.computers.size() != seats || quiz.rematch.size() != seats || quiz.nexts.size() != seats
        || quiz.answers.size() != quiz.questions.size() || quiz.revealed.size() != quiz.questions.size()
        || std::any_of(quiz.answers.begin(), quiz.answers.end(), [seats](const auto& row) { return row.size() != seats; })
        || (!quiz.questions.empty() && (quiz.qIndex < 0 || quiz.qIndex >= int(quiz.questions.size()))))
        throw RefusedAction("The position is not a quiz");
    return quiz;
}

// A missing member and one that is not a string are treated alike: both give the fallback.
std::string textOption(const Json& options, const char* key, const std::string& fallback)
{
    const Json* value = jsonMember(options, key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

// A player's question {"q": text, "options": [texts]}: its trimmed texts, or none when it is not one.
std::optional<QuizQuestion> customOf(const Json& value)
{
    // Text made only of white space counts as missing.
    const auto trimmed = [](const Json* text) -> std::optional<std::string> {
        if (!text || !text->is_string()) return std::nullopt;
        const QString plain = QString::fromStdString(text->get<std::string>()).trimmed();
        if (plain.isEmpty()) return std::nullopt;
        return plain.toStdString();
    };
    QuizQuestion question;
    question.custom = true;
    const std::optional<std::string> text = trimmed(jsonMember(value, "q"));
    const Json* options = jsonMember(value, "options");
    if (!text || !options || !options->is_array() || options->size() < 2 || options->size() > 4) return std::nullopt;
    question.text = *text;
    for (const Json& option : *options) {
        // One blank or non-text option rejects the whole question; dropping just that option would
        // shift the choices the player meant.
        const std::optional<std::string> optionText = trimmed(&option);
        if (!optionText) return std::nullopt;
        question.options.push_back(*optionText);
    }
    return question;
}

// Swaps each slot, from the last down to the second, with a drawn slot at or before it. Only
// pointers move, so the bank's entries stay untouched.
void shuffle(std::vector<const Json*>& items, GameRandom& random)
{
    for (std::size_t index = items.size(); index > 1; --index)
        std::swap(items[index - 1], items[std::size_t(random.below(std::int64_t(index)))]);
}

// The bank's questions of the theme first, then the others, each part in a shuffled order.
std::vector<QuizQuestion> drawQuestions(const Json& bank, const std::string& theme, std::size_t wanted, GameRandom& random)
{
    // Both lists point into the bank, which must stay unchanged until the drawn questions are
    // copied out.
    std::vector<const Json*> own;
    std::vector<const Json*> rest;
    if (const Json* list = jsonMember(bank, "questions"); list && list->is_array())
        for (const Json& entry : *list) {
            const std::string entryTheme = textOption(entry, "theme", std::string());
            (theme == "mixed" || entryTheme == theme ? own : rest).push_back(&entry);
        }
    // Each part is shuffled before they are joined. Shuffling the joined list would mix other
    // themes in before the chosen one is used up.
    shuffle(own, random);
    shuffle(rest, random);
    own.insert(own.end(), rest.begin(), rest.end());
    std::vector<QuizQuestion> drawn;
    for (const Json* entry : own) {
        if (drawn.size() == wanted) break;
        QuizQuestion question;
        question.id = textOption(*entry, "id", std::string());
        question.text = textOption(*entry, "text", std::string());
        if (const Json* options = jsonMember(*entry, "options"); options && options->is_array())
            for (const Json& option : *options)
                if (option.is_string()) question.options.push_back(option.get<std::string>());
        // Entries without two to four text options are passed over and the next one is tried. The
        // result is shorter than wanted when the bank runs out.
        if (question.options.size() >= 2 && question.options.size() <= 4) drawn.push_back(std::move(question));
    }
    return drawn;
}

// A computer seat's answer: any option.
void computerAnswers(Quiz& quiz, std::size_t q, GameRandom& random)
{
    // Answers already given are kept and seats that left are skipped, so a repeated call changes
    // nothing.
    for (std::size_t seat = 0; seat < quiz.computers.size(); ++seat)
        if (quiz.computers[seat] && quiz.present[seat] && !quiz.answers[q][seat])
            quiz.answers[q][seat] = random.below(std::int64_t(quiz.questions[q].options.size()));
}

// "at" is when the phase begins, which may lie before the current time when a timer fires late.
// Computers answer at once, so only people can hold the question open.
void openAnswering(Quiz& quiz, std::int64_t at, GameRandom& random)
{
    quiz.phase = "answering";
    quiz.deadline = at + answerMillis;
    computerAnswers(quiz, std::size_t(quiz.qIndex), random);
}

// The reason is none for a quiz played to its end, "left" when too few players remain and
// "expired" when it ran out or had no questions.
void finishQuiz(Quiz& quiz, std::optional<std::string> reason)
{
    quiz.status = "finished";
    quiz.phase = "finished";
    quiz.reason = std::move(reason);
    // With no deadline left, the quiz has no further timed step.
    quiz.deadline.reset();
    // Votes for another quiz count only from here on.
    std::fill(quiz.rematch.begin(), quiz.rematch.end(), false);
    // At one's own pace everything shows at the end.
    if (!quiz.live()) std::fill(quiz.revealed.begin(), quiz.revealed.end(), true);
}

// A question left unanswered stays none: revealing it closes it, since answer() accepts only the
// phase "answering" in a live quiz.
void beginReveal(Quiz& quiz, std::int64_t at)
{
    quiz.phase = "reveal";
    quiz.revealed[std::size_t(quiz.qIndex)] = true;
    quiz.deadline = at + revealMillis;
    // Writes every seat's flag, which clears the requests of the previous question. Computers
    // count as having asked already, so they never delay the next question.
    for (std::size_t seat = 0; seat < quiz.nexts.size(); ++seat) quiz.nexts[seat] = quiz.computers[seat];
}

void afterReveal(Quiz& quiz, std::int64_t at, GameRandom& random)
{
    // The index stays on the last question when the quiz ends: quizOf() requires it in range and
    // view() still shows that question. With ten questions it stops at 9.
    if (quiz.qIndex + 1 >= int(quiz.questions.size())) {
        finishQuiz(quiz, std::nullopt);
        return;
    }
    ++quiz.qIndex;
    openAnswering(quiz, at, random);
}

// Seats that left are not waited for. With nobody present the answer is true.
bool everyPresent(const Quiz& quiz, const std::function<bool(std::size_t)>& has)
{
    for (std::size_t seat = 0; seat < quiz.present.size(); ++seat)
        if (quiz.present[seat] && !has(seat)) return false;
    return true;
}

// A live phase ends early once every present seat has answered or asked for the next question.
void settleLive(Quiz& quiz, std::int64_t at, GameRandom& random)
{
    // A question changes phase at most twice, into its reveal and out of it, so ten questions need
    // at most 20 steps and one more to stop. Several steps happen in one call when only computers
    // are present: they play on to the end.
    for (std::size_t step = 0; step <= 2 * quiz.questions.size() && quiz.status == "playing"; ++step) {
        // Read again in each step, because afterReveal() moves the index on.
        const std::size_t q = std::size_t(quiz.qIndex);
        if (quiz.phase == "answering" && everyPresent(quiz, [&](std::size_t seat) { return quiz.answers[q][seat].has_value(); }))
            beginReveal(quiz, at);
        else if (quiz.phase == "reveal" && everyPresent(quiz, [&](std::size_t seat) { return bool(quiz.nexts[seat]); }))
            afterReveal(quiz, at, random);
        else
            return;
    }
}

// Counts seats that answered everything and then left as well, unlike settleAsync(), which asks
// only those present.
int doneSeats(const Quiz& quiz)
{
    int done = 0;
    for (int seat = 0; seat < quiz.seats(); ++seat) done += quiz.done(seat) ? 1 : 0;
    return done;
}

void settleAsync(Quiz& quiz)
{
    if (quiz.status == "playing" && everyPresent(quiz, [&](std::size_t seat) { return quiz.done(int(seat)); }))
        finishQuiz(quiz, std::nullopt);
}

// Builds the first quiz and every rematch. It never refuses: options it cannot use fall back to
// defaults, and without questions it returns a quiz that is already finished.
Quiz newQuiz(const Json& bank, const GameTable& table, const Json& options, GameRandom& random)
{
    Quiz quiz;
    quiz.mode = textOption(options, "mode", std::string()) == "guess" ? "guess" : "match";
    quiz.pace = textOption(options, "pace", std::string()) == "async" ? "async" : "live";
    const std::string theme = textOption(options, "theme", "general");
    quiz.theme = std::find(themeIds.begin(), themeIds.end(), theme) != themeIds.end() ? theme : "general";
    const Json* count = jsonMember(options, "count");
    const std::optional<std::int64_t> asked = count ? jsonInt64(*count) : std::nullopt;
    // Only 5 and 15 are taken as asked; any other count, or none, gives 10.
    const std::size_t wanted = asked == 5 || asked == 15 ? std::size_t(*asked) : 10;
    if (const Json* chat = jsonMember(options, "chat"); chat && chat->is_object()) {
        quiz.chat = *chat;
        // A one-to-one quiz names its other user among the chat's users, as play-again reads them.
        if (const Json* user = jsonMember(*chat, "user_id"); user && !chat->contains("users")) quiz.chat["users"] = Json::array({*user});
    }
    quiz.options = options.is_object() ? options : Json::object();
    quiz.round = table.round;
    // A table of one becomes two seats and a table of eight becomes six, so quizOf() finds its
    // minimum of two.
    const std::size_t seats = std::size_t(std::clamp(table.seats(), 2, 6));
    quiz.present.assign(seats, true);
    quiz.computers = table.computers;
    // Seats the table does not list are people; flags beyond the last seat are cut off.
    quiz.computers.resize(seats, false);
    quiz.rematch.assign(seats, false);
    quiz.nexts.assign(seats, false);

    std::vector<QuizQuestion> custom;
    // Entries that customOf() rejects are skipped and use up neither a number nor a place under
    // the limit.
    if (const Json* list = jsonMember(options, "custom"); list && list->is_array())
        for (const Json& entry : *list)
            if (std::optional<QuizQuestion> question = customOf(entry); question && custom.size() < std::min(mostCustom, wanted)) {
                question->id = "custom-" + std::to_string(custom.size() + 1);
                custom.push_back(std::move(*question));
            }
    // With ten wanted and two from players, eight are drawn here. The subtraction cannot go below
    // zero because the custom list is capped at the wanted number.
    quiz.questions = drawQuestions(bank, quiz.theme, wanted - custom.size(), random);
    for (QuizQuestion& question : custom) {
        // One more than the size lets a question land after the last one too. The position is
        // drawn anew after each insertion, which may move the vector's memory and end older
        // iterators.
        const auto at = quiz.questions.begin() + random.below(std::int64_t(quiz.questions.size()) + 1);
        quiz.questions.insert(at, std::move(question));
    }
    // Subjects are set after the mixing, so the turns follow the order of play: five questions at
    // three seats have the subjects 0, 1, 2, 0, 1.
    for (std::size_t q = 0; q < quiz.questions.size(); ++q)
        if (quiz.guess()) quiz.questions[q].subject = int(q % seats);
    quiz.answers.assign(quiz.questions.size(), std::vector<Answer>(seats));
    quiz.revealed.assign(quiz.questions.size(), false);
    // An empty bank with no usable custom question ends here, before later code looks up a current
    // question.
    if (quiz.questions.empty()) {
        finishQuiz(quiz, std::string("expired"));
        return quiz;
    }
    // Live, computers wait for openAnswering() to give their answers; at one's own pace they
    // answer everything at once below.
    if (quiz.live()) {
        quiz.phase = "intro";
        quiz.deadline = table.nowMillis + introMillis;
    } else {
        quiz.phase = "answering";
        quiz.deadline = table.nowMillis + asyncMillis;
        for (std::size_t q = 0; q < quiz.questions.size(); ++q) computerAnswers(quiz, q, random);
    }
    return quiz;
}

std::optional<std::int64_t> intAt(const Json& action, const char* key)
{
    const Json* value = jsonMember(action, key);
    return value ? jsonInt64(*value) : std::nullopt;
}

// All checks come before the answer is written, then the matching settle step closes the phase or
// the quiz if this was the last answer awaited.
void answer(Quiz& quiz, int seat, const Json& action, const GameMoment& moment)
{
    const std::optional<std::int64_t> q = intAt(action, "q");
    const std::optional<std::int64_t> choice = intAt(action, "choice");
    if (!q || !choice) throw RefusedAction("An answer needs a question and a choice");
    // The numbers come from the player, so their range is tested before they are used as indexes.
    if (*q < 0 || *q >= std::int64_t(quiz.questions.size())) throw RefusedAction("There is no such question");
    // At one's own pace any question may be answered in any order.
    if (quiz.live() && (quiz.phase != "answering" || *q != quiz.qIndex)) throw RefusedAction("That question is not open");
    // An answer at the exact deadline is too late. advance() treats that same moment as due, so
    // the two never both claim it.
    if (quiz.deadline && moment.nowMillis >= *quiz.deadline) throw RefusedAction("The time for that question is up");
    Answer& given = quiz.answers[std::size_t(*q)][std::size_t(seat)];
    // An answer is final; a repeated send is refused rather than replacing it.
    if (given) throw RefusedAction("That question is already answered");
    if (*choice < 0 || *choice >= std::int64_t(quiz.questions[std::size_t(*q)].options.size()))
        throw RefusedAction("That question has no such option");
    given = *choice;
    if (quiz.live()) settleLive(quiz, moment.nowMillis, moment.random);
    else settleAsync(quiz);
}

void next(Quiz& quiz, int seat, const Json& action, const GameMoment& moment)
{
    // The player must name the question shown. A late request for question 3 is refused while
    // question 4 is revealed, where it would otherwise count towards skipping it.
    if (!quiz.live() || quiz.phase != "reveal" || intAt(action, "q") != std::optional<std::int64_t>(quiz.qIndex))
        throw RefusedAction("That question is not being revealed");
    if (quiz.nexts[std::size_t(seat)]) throw RefusedAction("The next question is already asked for");
    quiz.nexts[std::size_t(seat)] = true;
    settleLive(quiz, moment.nowMillis, moment.random);
}

// The seat's answers stay and still count in the results. Its going can complete a phase, when it
// was the only one the others waited for, so the quiz is settled again.
void leave(Quiz& quiz, int seat, const GameMoment& moment)
{
    quiz.present[std::size_t(seat)] = false;
    if (quiz.presentCount() < 2) finishQuiz(quiz, std::string("left"));
    else if (quiz.live()) settleLive(quiz, moment.nowMillis, moment.random);
    else settleAsync(quiz);
}

} // namespace

// A file that cannot be opened or parsed gives an empty bank instead of an error. Quizzes can then
// hold only the players' own questions.
Json tacitQuestionBank()
{
    QFile file(QStringLiteral(KAVO_TACIT_QUESTIONS));
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    try {
        return parseJson(file.readAll());
    } catch (const std::exception&) {
        return Json::object();
    }
}

TacitQuizReferee::TacitQuizReferee(Json bank) : bank_(std::move(bank)) {}

// A table of people only, at time 0 and in round 1. A negative seat count is taken as 0, which
// newQuiz() raises to two.
Json TacitQuizReferee::start(int seats, const Json& options, GameRandom& random) const
{
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json TacitQuizReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    return quizJson(newQuiz(bank_, table, options, random));
}

// Plays without a clock: at time 0 the deadlines set by a quiz have not come. The round seeds the
// random numbers, so the same position and action give the same outcome.
GameReferee::Outcome TacitQuizReferee::apply(const Json& position, int seat, const Json& action) const
{
    GameRandom random(std::uint64_t(position.value("round", 1)));
    return applyAt(position, seat, action, GameMoment{0, random});
}

// Decodes the position, changes that copy and returns it whole. A refusal returns no position,
// only the reason, so the caller's position stays as it was.
GameReferee::Outcome TacitQuizReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    try {
        Quiz quiz = quizOf(position);
        const std::string type = textOption(action, "type", std::string());
        // Must precede every use of the seat as an index below.
        if (seat < 0 || seat >= quiz.seats()) throw RefusedAction("Only a player can play");
        // Handled before the test for a running quiz, since it is the one action that needs a
        // finished one.
        if (type == "rematch") {
            if (quiz.status != "finished") throw RefusedAction("The quiz is still running");
            if (quiz.presentCount() < 2) throw RefusedAction("Too few players remain for another quiz");
            quiz.rematch[std::size_t(seat)] = true;
            // Until every present person has voted, only the vote is stored. Computers agree
            // without voting.
            if (!everyPresent(quiz, [&](std::size_t other) { return quiz.rematch[other] || quiz.computers[other]; }))
                return {quizJson(quiz), {}};
            // The stored options give the same mode, pace, theme, count and custom questions,
            // while the bank is drawn from again. The current time sets the new deadline.
            Quiz again = newQuiz(bank_, GameTable{quiz.computers, moment.nowMillis, quiz.round + 1}, quiz.options, moment.random);
            // Who left stays away.
            for (std::size_t other = 0; other < again.present.size() && other < quiz.present.size(); ++other)
                if (!quiz.present[other]) again.present[other] = false;
            return {quizJson(again), {}};
        }
        if (quiz.status != "playing") throw RefusedAction("The quiz is over");
        if (!quiz.present[std::size_t(seat)]) throw RefusedAction("That seat has left the quiz");
        if (type == "answer") answer(quiz, seat, action, moment);
        else if (type == "next") next(quiz, seat, action, moment);
        else if (type == "leave") leave(quiz, seat, moment);
        else if (type == "settle") {
            // Players at their own pace need not wait for the slow ones: once two seats have
            // answered everything, a present player may end the quiz. view() offers this by the
            // same test as "can_settle".
            if (quiz.live() || doneSeats(quiz) < 2) throw RefusedAction("The quiz cannot be settled yet");
            finishQuiz(quiz, std::nullopt);
        } else {
            throw RefusedAction("Unknown action");
        }
        return {quizJson(quiz), {}};
    } catch (const RefusedAction& refused) {
        return {std::nullopt, refused.why()};
    } catch (const Json::exception&) {
        return {std::nullopt, QStringLiteral("The position is not a quiz")};
    }
}

Json TacitQuizReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    Quiz quiz;
    try {
        quiz = quizOf(position);
    } catch (const RefusedAction&) {
        return position;
    } catch (const Json::exception&) {
        return position;
    }
    // Any other seat number is an onlooker, who gets no answers of their own.
    const bool seated = seat >= 0 && seat < quiz.seats();
    // The stored options are left out along with the answers of all seats: they hold the custom
    // questions, which would give away those still to come in a live quiz.
    Json shown{{"family", "tacit"},
               {"mode", quiz.mode},
               {"pace", quiz.pace},
               {"theme", quiz.theme},
               {"count", quiz.questions.size()},
               {"chat", quiz.chat},
               {"status", quiz.status},
               {"phase", quiz.phase},
               {"reason", quiz.reason ? Json(*quiz.reason) : Json()},
               {"round", quiz.round},
               {"deadline_at", quiz.deadline ? Json(*quiz.deadline) : Json()},
               {"server_now", nowMillis},
               {"present", flagsJson(quiz.present)},
               {"rematch", flagsJson(quiz.rematch)}};
    // While a quiz at one's own pace runs, nothing is revealed, so scores and history stay empty
    // until the end.
    shown.update(resultsOf(quiz));
    if (quiz.questions.empty()) return shown;
    if (quiz.live()) {
        const std::size_t q = std::size_t(quiz.qIndex);
        const QuizQuestion& current = quiz.questions[q];
        shown["q_index"] = quiz.qIndex;
        shown["question"] = questionJson(current, q);
        shown["subject"] = current.subject ? Json(*current.subject) : Json();
        Json answered = Json::array();
        // Shows who has answered, not what they chose.
        for (const Answer& given : quiz.answers[q]) answered.push_back(given.has_value());
        shown["answered"] = answered;
        shown["my_answer"] = seated && quiz.answers[q][std::size_t(seat)] ? Json(*quiz.answers[q][std::size_t(seat)]) : Json();
        // A quiz that ends because players left during a question never reveals that question, so
        // its answers stay hidden here as well.
        if (quiz.revealed[q] && quiz.phase != "answering") {
            Json reveal{{"q", q}, {"answers", answersJson(quiz.answers[q])}};
            if (quiz.guess()) {
                Json correct = Json::array();
                for (const auto& right : correctOf(quiz, q)) correct.push_back(right ? Json(*right) : Json());
                reveal["correct"] = correct;
            }
            shown["reveal"] = reveal;
        }
        return shown;
    }
    // All questions are shown at once, so there is no current one.
    shown["q_index"] = Json();
    Json questions = Json::array();
    Json mine = Json::array();
    for (std::size_t q = 0; q < quiz.questions.size(); ++q) {
        questions.push_back(questionJson(quiz.questions[q], q));
        const Answer given = seated ? quiz.answers[q][std::size_t(seat)] : Answer();
        mine.push_back(given ? Json(*given) : Json());
    }
    shown["questions"] = questions;
    if (seated) shown["my_answers"] = mine;
    Json progress = Json::array();
    // A seat that left without answering shows as null; one that left after answering keeps its
    // progress.
    for (int other = 0; other < quiz.seats(); ++other)
        progress.push_back(quiz.present[std::size_t(other)] || quiz.answeredBy(other) > 0
                               ? Json{{"answered", quiz.answeredBy(other)}, {"done", quiz.done(other)}}
                               : Json());
    shown["progress"] = progress;
    shown["can_settle"] = quiz.status == "playing" && doneSeats(quiz) >= 2;
    return shown;
}

// Names the stretch of play a position is in. A question gives "answering", round 1, index 3, then
// "reveal" with the same numbers, then "answering" with index 4. The intro and a finished quiz
// give none.
std::optional<Json> TacitQuizReferee::sharedPhase(const Json& position) const
{
    if (!position.is_object() || position.value("status", std::string()) != "playing") return std::nullopt;
    const Json round = position.value("round", Json());
    // At one's own pace every answer is open until the end; live, each question's answers and its "next".
    if (position.value("pace", std::string("live")) != "live") return Json::array({"own_pace", round});
    const std::string phase = position.value("phase", std::string());
    if (phase != "answering" && phase != "reveal") return std::nullopt;
    return Json::array({phase, round, position.value("q_index", Json())});
}

std::optional<std::int64_t> TacitQuizReferee::wakeAt(const Json& position) const
{
    if (position.value("status", std::string()) != "playing") return std::nullopt;
    const Json* deadline = jsonMember(position, "deadline_at");
    return deadline ? jsonInt64(*deadline) : std::nullopt;
}

// Takes the one step that is due, or none if the deadline is still ahead, the quiz is over or the
// position cannot be read. After a long delay the new deadline may also have passed, and another
// call takes the next step.
std::optional<Json> TacitQuizReferee::advance(const Json& position, const GameMoment& moment) const
{
    try {
        Quiz quiz = quizOf(position);
        // With a deadline of 23,000 and a timer that fires at 23,400, the reveal still ends at
        // 28,000.
        if (quiz.status != "playing" || !quiz.deadline || *quiz.deadline > moment.nowMillis) return std::nullopt;
        // The step happens at the deadline itself, so later deadlines do not drift with a late timer.
        const std::int64_t at = *quiz.deadline;
        if (!quiz.live()) {
            // Counts seats with at least one answer, including computers and those who left. Fewer
            // than two leave nothing to compare, so the quiz ends as "expired".
            int played = 0;
            for (int seat = 0; seat < quiz.seats(); ++seat) played += quiz.answeredBy(seat) > 0 ? 1 : 0;
            finishQuiz(quiz, played < 2 ? std::optional<std::string>("expired") : std::nullopt);
        } else if (quiz.phase == "intro") {
            // The settling afterwards matters when only computers are present: their answers are
            // complete at once and nobody would send an action to move the quiz on.
            openAnswering(quiz, at, moment.random);
            settleLive(quiz, at, moment.random);
        } else if (quiz.phase == "answering") {
            beginReveal(quiz, at);
            settleLive(quiz, at, moment.random);
        } else {
            afterReveal(quiz, at, moment.random);
            settleLive(quiz, at, moment.random);
        }
        return quizJson(quiz);
    } catch (const RefusedAction&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace kavo::gameserver
