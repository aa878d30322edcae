// Reads the tacit quiz state and grades its reveals.
#include "games/tacit_quiz/tacit_quiz_model.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"

namespace kavo::tacit {
namespace {

const Json& nullJson()
{
    static const Json value;
    return value;
}

// The value under key; null for a missing key or a value that is no map.
const Json& at(const Json& map, const char* key)
{
    if (!map.is_object()) return nullJson();
    const auto found = map.find(key);
    return found == map.end() ? nullJson() : *found;
}

std::optional<std::int64_t> number(const Json& value) { return games::numberAsInt64(value); }

TacitAnswers numbers(const Json& value)
{
    TacitAnswers list;
    if (value.is_array()) {
        list.reserve(value.size());
        for (const Json& entry : value) list.push_back(number(entry));
    }
    return list;
}

std::vector<bool> flags(const Json& value)
{
    std::vector<bool> list;
    if (value.is_array()) {
        for (const Json& entry : value) list.push_back(games::flagOf(entry));
    }
    return list;
}

std::string textForm(const Json& value, std::string fallback)
{
    if (value.is_null()) return fallback;
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A seat number as an index of a list of that size, or nothing outside it.
template <class List>
std::optional<std::size_t> indexIn(const List& list, TacitSeat seat)
{
    if (seat < 0 || static_cast<std::uint64_t>(seat) >= list.size()) return std::nullopt;
    return static_cast<std::size_t>(seat);
}

void readQuestion(const Json& value, TacitQuestion& question)
{
    question.q = number(at(value, "q")).value_or(0);
    question.id = textForm(at(value, "id"), "");
    question.custom = games::flagOf(at(value, "custom"));
    question.text = textForm(at(value, "text"), "");
    if (const Json& options = at(value, "options"); options.is_array()) {
        for (const Json& option : options) question.options.push_back(TacitOption::parse(option));
    }
    question.subject = number(at(value, "subject"));
}

} // namespace

std::string_view toText(TacitMatch match) noexcept
{
    switch (match) {
    case TacitMatch::all: return "TacitMatch.all";
    case TacitMatch::some: return "TacitMatch.some";
    case TacitMatch::none: return "TacitMatch.none";
    case TacitMatch::empty: return "TacitMatch.empty";
    }
    return "TacitMatch.empty";
}

std::string_view toText(TacitOutcome outcome) noexcept
{
    switch (outcome) {
    case TacitOutcome::allMatch: return "TacitOutcome.allMatch";
    case TacitOutcome::someMatch: return "TacitOutcome.someMatch";
    case TacitOutcome::noMatch: return "TacitOutcome.noMatch";
    case TacitOutcome::right: return "TacitOutcome.right";
    case TacitOutcome::wrong: return "TacitOutcome.wrong";
    case TacitOutcome::subjectAll: return "TacitOutcome.subjectAll";
    case TacitOutcome::subjectSome: return "TacitOutcome.subjectSome";
    case TacitOutcome::subjectNone: return "TacitOutcome.subjectNone";
    case TacitOutcome::skipped: return "TacitOutcome.skipped";
    case TacitOutcome::none: return "TacitOutcome.none";
    }
    return "TacitOutcome.none";
}

TacitOption TacitOption::parse(const Json& value)
{
    return TacitOption{number(at(value, "i")).value_or(0), textForm(at(value, "text"), "")};
}

TacitQuestion TacitQuestion::parse(const Json& value)
{
    TacitQuestion question;
    readQuestion(value, question);
    return question;
}

bool TacitQuestion::hasOption(std::int64_t i) const
{
    return std::any_of(options.begin(), options.end(), [i](const TacitOption& option) { return option.i == i; });
}

std::optional<std::string> TacitQuestion::optionText(std::optional<std::int64_t> i) const
{
    if (!i) return std::nullopt;
    for (const TacitOption& option : options) {
        if (option.i == *i) return option.text;
    }
    return std::nullopt;
}

TacitHistoryItem TacitHistoryItem::parse(const Json& value)
{
    TacitHistoryItem item;
    readQuestion(value, item);
    item.answers = numbers(at(value, "answers"));
    return item;
}

std::optional<TacitReveal> TacitReveal::parse(const Json& value)
{
    if (!value.is_object()) return std::nullopt;
    TacitReveal reveal{number(at(value, "q")).value_or(0), numbers(at(value, "answers")), std::nullopt};
    if (const Json& correct = at(value, "correct"); correct.is_array()) {
        std::vector<std::optional<bool>> graded;
        for (const Json& entry : correct) {
            graded.push_back(entry.is_boolean() ? std::optional<bool>(entry.get<bool>()) : std::nullopt);
        }
        reveal.correct = std::move(graded);
    }
    return reveal;
}

const TacitView& TacitView::unavailableView()
{
    static const TacitView view = [] {
        TacitView unavailable;
        unavailable.unavailable = true;
        return unavailable;
    }();
    return view;
}

TacitView TacitView::parse(const Json& state)
{
    if (games::roomTextIs(state, "error", "unavailable")) return unavailableView();
    TacitView view;
    view.mode = games::roomTextIs(state, "mode", "guess") ? "guess" : "match";
    view.pace = games::roomTextIs(state, "pace", "async") ? "async" : "live";
    view.theme = textForm(at(state, "theme"), "general");
    view.status = textForm(at(state, "status"), "playing");
    view.phase = textForm(at(state, "phase"), "answering");
    if (const Json& reason = at(state, "reason"); reason.is_string()) view.reason = reason.get<std::string>();
    view.count = std::clamp<std::int64_t>(number(at(state, "count")).value_or(0), 0, tacitMostQuestions);
    view.qIndex = number(at(state, "q_index"));
    view.deadlineAt = number(at(state, "deadline_at"));
    view.serverNow = number(at(state, "server_now"));
    if (const Json& chat = at(state, "chat"); chat.is_object()) view.chat = chat;
    view.present = flags(at(state, "present"));
    view.subject = number(at(state, "subject"));
    if (const Json& question = at(state, "question"); question.is_object()) view.question = TacitQuestion::parse(question);
    view.answered = flags(at(state, "answered"));
    view.myAnswer = number(at(state, "my_answer"));
    view.reveal = TacitReveal::parse(at(state, "reveal"));
    if (const Json& questions = at(state, "questions"); questions.is_array()) {
        std::vector<TacitQuestion> list;
        list.reserve(questions.size());
        for (const Json& question : questions) list.push_back(TacitQuestion::parse(question));
        view.questions = std::move(list);
    }
    if (const Json& mine = at(state, "my_answers"); mine.is_array()) view.myAnswers = numbers(mine);
    if (const Json& progress = at(state, "progress"); progress.is_array()) {
        for (const Json& entry : progress) {
            if (!entry.is_object()) {
                view.progress.emplace_back(std::nullopt);
                continue;
            }
            view.progress.emplace_back(
                TacitProgress{number(at(entry, "answered")).value_or(0), games::flagOf(at(entry, "done"))});
        }
    }
    view.scores = numbers(at(state, "scores"));
    view.sync = number(at(state, "sync"));
    if (const Json& pairs = at(state, "pairs"); pairs.is_array()) {
        for (const Json& pair : pairs) {
            if (!pair.is_array() || pair.size() < 3) continue;
            view.pairs.push_back(
                TacitPairScore{number(pair[0]).value_or(0), number(pair[1]).value_or(0), number(pair[2]).value_or(0)});
        }
    }
    if (const Json& top = at(state, "top_pair"); top.is_array() && top.size() >= 2) {
        view.topPair = std::pair{number(top[0]).value_or(0), number(top[1]).value_or(0)};
    }
    if (const Json& history = at(state, "history"); history.is_array()) {
        for (const Json& item : history) view.history.push_back(TacitHistoryItem::parse(item));
    }
    if (const Json& winners = at(state, "winners"); winners.is_array()) {
        for (const Json& winner : winners) {
            if (const std::optional<std::int64_t> seat = number(winner)) view.winners.push_back(*seat);
        }
    }
    view.canSettle = games::flagOf(at(state, "can_settle"));
    view.rematch = flags(at(state, "rematch"));
    return view;
}

bool TacitView::finished() const { return status == "finished" || phase == "finished"; }

bool TacitView::playing() const { return !finished() && !unavailable; }

bool TacitView::isPresent(TacitSeat seat) const
{
    const std::optional<std::size_t> index = indexIn(present, seat);
    return index && present[*index];
}

std::vector<TacitSeat> TacitView::presentSeats() const
{
    std::vector<TacitSeat> seats;
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (present[i]) seats.push_back(static_cast<TacitSeat>(i));
    }
    return seats;
}

std::vector<TacitSeat> TacitView::scoredSeats() const
{
    std::vector<TacitSeat> seats;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (scores[i]) seats.push_back(static_cast<TacitSeat>(i));
    }
    return seats;
}

int TacitView::seatCount() const
{
    return static_cast<int>(
        std::max({present.size(), rematch.size(), progress.size(), scores.size(), answered.size()}));
}

int TacitView::doneCount() const
{
    return static_cast<int>(std::count_if(progress.begin(), progress.end(), [](const auto& entry) {
        return entry && entry->done;
    }));
}

int TacitView::joinedCount() const
{
    return static_cast<int>(
        std::count_if(progress.begin(), progress.end(), [](const auto& entry) { return entry.has_value(); }));
}

std::optional<TacitSeat> TacitView::subjectOf(const TacitQuestion* of) const
{
    if (mode != "guess") return std::nullopt;
    if (of != nullptr && of->subject) return of->subject;
    return subject;
}

std::optional<TacitProgress> TacitView::progressOf(TacitSeat seat) const
{
    const std::optional<std::size_t> index = indexIn(progress, seat);
    return index ? progress[*index] : std::nullopt;
}

const TacitQuestion* TacitView::questionNumber(std::int64_t q) const
{
    if (questions) {
        for (const TacitQuestion& each : *questions) {
            if (each.q == q) return &each;
        }
    }
    if (question && question->q == q) return &*question;
    for (const TacitHistoryItem& item : history) {
        if (item.q == q) return &item;
    }
    return nullptr;
}

std::optional<std::int64_t> TacitView::firstUnanswered(const std::map<std::int64_t, std::int64_t>& picks) const
{
    if (!questions) return std::nullopt;
    for (const TacitQuestion& each : *questions) {
        const std::optional<std::size_t> index = myAnswers ? indexIn(*myAnswers, each.q) : std::nullopt;
        const bool answeredOnServer = index && (*myAnswers)[*index].has_value();
        if (!answeredOnServer && !picks.contains(each.q)) return each.q;
    }
    return std::nullopt;
}

std::string TacitView::toString() const
{
    return "TacitView(" + mode + "/" + pace + " " + phase + " q=" + (qIndex ? std::to_string(*qIndex) : "null") + ")";
}

TacitMatch tacitMatchOf(const TacitAnswers& answers, const std::optional<std::vector<TacitSeat>>& seats)
{
    std::vector<std::int64_t> collected;
    for (std::size_t seat = 0; seat < answers.size(); ++seat) {
        if (!answers[seat]) continue;
        if (seats && std::find(seats->begin(), seats->end(), static_cast<TacitSeat>(seat)) == seats->end()) continue;
        collected.push_back(*answers[seat]);
    }
    if (collected.size() < 2) return TacitMatch::empty;
    const std::size_t distinct = std::set<std::int64_t>(collected.begin(), collected.end()).size();
    if (distinct == 1) return TacitMatch::all;
    return distinct < collected.size() ? TacitMatch::some : TacitMatch::none;
}

std::vector<std::pair<std::int64_t, std::vector<TacitSeat>>> tacitGroups(const TacitAnswers& answers)
{
    std::vector<std::pair<std::int64_t, std::vector<TacitSeat>>> groups;
    for (std::size_t seat = 0; seat < answers.size(); ++seat) {
        if (!answers[seat]) continue;
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& each) { return each.first == *answers[seat]; });
        if (group == groups.end()) {
            groups.push_back({*answers[seat], {static_cast<TacitSeat>(seat)}});
        } else {
            group->second.push_back(static_cast<TacitSeat>(seat));
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        if (a.second.size() != b.second.size()) return a.second.size() > b.second.size();
        return a.second.front() < b.second.front();
    });
    return groups;
}

TacitOutcome tacitOutcome(const TacitView& view, TacitSeat seat)
{
    if (!view.reveal) return TacitOutcome::none;
    const TacitReveal& reveal = *view.reveal;
    if (view.mode != "guess") {
        switch (tacitMatchOf(reveal.answers)) {
        case TacitMatch::all: return TacitOutcome::allMatch;
        case TacitMatch::some: return TacitOutcome::someMatch;
        default: return TacitOutcome::noMatch;
        }
    }
    const std::optional<TacitSeat> subject = view.subjectOf(view.question ? &*view.question : nullptr);
    if (!subject) return TacitOutcome::none;
    const std::optional<std::size_t> subjectIndex = indexIn(reveal.answers, *subject);
    if (!subjectIndex || !reveal.answers[*subjectIndex]) return TacitOutcome::skipped;
    const std::vector<std::optional<bool>> correct = reveal.correct.value_or(std::vector<std::optional<bool>>{});

    int guessers = 0;
    int right = 0;
    for (std::size_t i = 0; i < correct.size(); ++i) {
        if (static_cast<TacitSeat>(i) == *subject || !correct[i]) continue;
        ++guessers;
        right += *correct[i] ? 1 : 0;
    }
    if (seat == *subject) {
        if (guessers == 0 || right == 0) return TacitOutcome::subjectNone;
        return right == guessers ? TacitOutcome::subjectAll : TacitOutcome::subjectSome;
    }
    if (const std::optional<std::size_t> index = indexIn(correct, seat); index && correct[*index]) {
        return *correct[*index] ? TacitOutcome::right : TacitOutcome::wrong;
    }
    const bool anyRight = std::any_of(correct.begin(), correct.end(), [](const auto& entry) { return entry == true; });
    return anyRight ? TacitOutcome::subjectSome : TacitOutcome::subjectNone;
}

} // namespace kavo::tacit
