// Putting the outcome of a finished room into words.
#include "games/chat/game_chat_outcome.h"

#include "base/json.h"
#include "games/chat/game_chat_texts.h"
#include "texts/list_join.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kavo {
namespace {

// Reads the position inside a room's JSON and produces a headline, an optional detail and a flag
// for a win of the viewer's own seat. gameChatOutcome checks the position, then hands the tacit,
// match3 and jigsaw families to their own functions and words the rest itself; a shared Wording
// carries the language, the seat names and the viewer's seat through all of them. Fields of a
// missing or unexpected type mostly read as absent, so a sparse position falls through to the
// "gameOver" text.
const QString partSeparator = QStringLiteral(" · ");

// The object must really be an object, as Json::value throws on other types; gameChatOutcome
// checks the position before any call.
QString member(const Json& object, const char* key) { return jsonString(object.value(key, Json())).value_or(QString()); }

const Json& field(const Json& object, const char* key)
{
    // One lasting null lets a missing key be returned by reference, so calls can be chained
    // without null checks. A found member is valid only while the object it came from lives.
    static const Json none;
    const Json* found = jsonMember(object, key);
    return found != nullptr ? *found : none;
}

// The integer elements of a list; anything else gives none.
std::vector<int> seatsOf(const Json& value)
{
    std::vector<int> seats;
    if (!value.is_array())
        return seats;
    for (const Json& element : value) {
        if (!element.is_number_integer())
            continue;
        const std::optional<std::int64_t> seat = jsonInt64(element);
        // Numbers beyond int are skipped, since a cast could turn them into some other seat.
        if (seat && *seat >= std::numeric_limits<int>::min() && *seat <= std::numeric_limits<int>::max())
            seats.push_back(int(*seat));
    }
    return seats;
}

std::optional<int> integerOf(const Json& value)
{
    // A number stored as a fraction, even 2.0, gives none: a seat or count must be a JSON integer.
    if (!value.is_number_integer())
        return std::nullopt;
    const std::optional<std::int64_t> number = jsonInt64(value);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

// A number made an integer by cutting its fraction, kept inside the 64-bit range.
std::int64_t truncated(double value)
{
    // The limit lies just under 2^63, about 9.22e18, because casting a double outside the target's
    // range is undefined. Cutting goes toward zero: 1234.9 gives 1234 and -3.7 gives -3.
    constexpr double limit = 9.2e18;
    return std::int64_t(std::trunc(std::clamp(value, -limit, limit)));
}

// Halves go away from zero, so 72.5 becomes "73".
QString rounded(double value) { return QString::number(std::round(value), 'f', 0); }

class Wording {
public:
    Wording(AppLanguage language, const std::function<QString(int)>& nameOf, int mySeat)
        : language_(language), nameOf_(nameOf), mySeat_(mySeat)
    {
    }

    [[nodiscard]] QString text(const char* key, const GameTextArgs& args = {}) const
    {
        return gameChatTextFor(language_, QString::fromLatin1(key), args);
    }

    [[nodiscard]] GameChatOutcome won(const std::vector<int>& winners, std::optional<QString> detail) const
    {
        // "You won" is for a sole winner. With winners 0 and 2 and the viewer in seat 2, the
        // headline names both, yet the flag is still true.
        if (winners.size() == 1 && winners.front() == mySeat_)
            return {text("youWon"), std::move(detail), true};
        QStringList names;
        for (int seat : winners)
            names << nameOf_(seat);
        const bool mine = std::find(winners.begin(), winners.end(), mySeat_) != winners.end();
        return {text("winner", {{QStringLiteral("name"), joinedList(language_, names)}}), std::move(detail), mine};
    }

    // Winners when there are any, else the detail itself as the headline (or "Game over").
    [[nodiscard]] GameChatOutcome wonOrDetail(const Json& position, const std::optional<QString>& detail) const
    {
        const std::vector<int> winners = seatsOf(field(position, "winners"));
        if (!winners.empty())
            return won(winners, detail);
        // The detail moves up into the headline and is left out below it, so it does not appear
        // twice.
        return {detail.value_or(text("gameOver")), std::nullopt, false};
    }

    [[nodiscard]] QString name(int seat) const { return nameOf_(seat); }
    [[nodiscard]] int mySeat() const { return mySeat_; }

private:
    AppLanguage language_;
    // Held by reference: the function passed in must outlive the Wording, which holds because
    // gameChatOutcome uses it only within its own call.
    const std::function<QString(int)>& nameOf_;
    int mySeat_;
};

GameChatOutcome tacitOutcome(const Wording& w, const Json& position)
{
    const std::optional<double> sync = jsonDouble(field(position, "sync"));
    // Guessing has winners, with the rate as detail. The other modes show the sync score as
    // headline and never set the win flag.
    if (member(position, "mode") == QLatin1String("guess")) {
        std::optional<QString> detail;
        if (sync)
            detail = w.text("guessRate", {{QStringLiteral("n"), rounded(*sync)}});
        return w.wonOrDetail(position, detail);
    }
    const QString headline = sync ? w.text("syncScore", {{QStringLiteral("n"), rounded(*sync)}}) : w.text("gameOver");
    std::optional<QString> detail;
    const std::vector<int> pair = seatsOf(field(position, "top_pair"));
    const Json& scores = field(position, "scores");
    const auto numeric = scores.is_array() ? std::count_if(scores.begin(), scores.end(), [](const Json& s) { return s.is_number(); }) : 0;
    // At least three numeric scores are needed, since among two the best pair would tell nothing.
    if (pair.size() == 2 && numeric >= 3)
        detail = w.text("topPair", {{QStringLiteral("a"), w.name(pair[0])}, {QStringLiteral("b"), w.name(pair[1])}});
    return {headline, detail, false};
}

GameChatOutcome match3Outcome(const Wording& w, const Json& position)
{
    std::vector<std::int64_t> finals;
    if (const Json& entries = field(position, "entries"); entries.is_array()) {
        for (const Json& entry : entries) {
            if (const std::optional<double> value = jsonDouble(field(entry, "final")))
                finals.push_back(truncated(*value));
        }
    }
    std::optional<QString> detail;
    // Exactly two finals are shown side by side in entry order, such as "12,400 : 9,800"; one, or
    // three and more, give just the highest. Entries without a numeric final are not counted, so
    // three entries with two finals still use the pair form.
    if (finals.size() == 2)
        detail = gameChatDigits(finals[0]) + QStringLiteral(" : ") + gameChatDigits(finals[1]);
    else if (!finals.empty())
        detail = w.text("topScore", {{QStringLiteral("n"), gameChatDigits(*std::max_element(finals.begin(), finals.end()))}});
    return w.wonOrDetail(position, detail);
}

GameChatOutcome jigsawOutcome(const Wording& w, const Json& position)
{
    std::optional<QString> time;
    if (const std::optional<double> elapsed = jsonDouble(field(position, "elapsed_ms")))
        time = w.text("timeUsed", {{QStringLiteral("t"), gameChatClock(truncated(*elapsed))}});
    const Json& winner = field(position, "winner");
    // The winner is either the text "team" or a seat number. Any other text falls through to the
    // "gameOver" headline with the time.
    if (winner.is_string() && winner.get_ref<const std::string&>() == "team") {
        QStringList parts;
        if (const std::optional<int> total = integerOf(field(position, "total")))
            parts << w.text("pieces", {{QStringLiteral("n"), *total}});
        if (time)
            parts << *time;
        return {w.text("teamDone"), parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(partSeparator)),
                w.mySeat() >= 0};
    }
    if (const std::optional<int> seat = integerOf(winner))
        return w.won({*seat}, time);
    return {w.text("gameOver"), time, false};
}

} // namespace

QString gameChatNumber(double value)
{
    // Whole values lose the decimal, others keep one: 7.0 gives "7", 6.5 gives "6.5" and 2.04
    // gives "2.0".
    if (value == std::round(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1);
}

QString gameChatDigits(std::int64_t value)
{
    const bool negative = value < 0;
    // The lowest 64-bit value has no positive counterpart, so negating it as signed would
    // overflow; the unsigned subtraction yields its magnitude, 2^63.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    QString digits = QString::number(magnitude);
    // Commas go in from the right, so positions further left stay valid. For 1234567 they land at
    // 4 and then 1, giving "1,234,567"; three digits start at 0 and get none.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString gameChatClock(std::int64_t milliseconds)
{
    // Part seconds are cut and negative times read as zero. 59,999 ms gives "0:59", and 3,725,000
    // ms is 3725 s, shown as "1:02:05".
    const std::int64_t seconds = std::max<std::int64_t>(0, milliseconds / 1000);
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = (seconds % 3600) / 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
    return QStringLiteral("%1:%2").arg(minutes).arg(secs);
}

std::optional<GameChatOutcome> gameChatOutcome(AppLanguage language, const Json& room,
                                               const std::function<QString(int)>& nameOf, int mySeat)
{
    const Json& position = field(room, "position");
    // No outcome at all, as opposed to "gameOver", is reserved for a position that is no object or
    // carries an error.
    if (!position.is_object() || jsonMember(position, "error") != nullptr)
        return std::nullopt;
    const Wording w(language, nameOf, mySeat);
    const QString family = member(position, "family");
    const QString reason = member(position, "reason");
    // Tested before the families are dispatched, so an expired game shows neither winners nor
    // scores.
    if ((family == QLatin1String("tacit") || family == QLatin1String("match3")) && reason == QLatin1String("expired"))
        return GameChatOutcome{w.text("expired"), std::nullopt, false};
    if (family == QLatin1String("tacit"))
        return tacitOutcome(w, position);
    if (family == QLatin1String("match3"))
        return match3Outcome(w, position);
    if (family == QLatin1String("jigsaw"))
        return jigsawOutcome(w, position);

    // The board scores, the card sides and the reason are alternatives for the detail.
    std::optional<QString> detail;
    const Json& scores = field(position, "scores");
    const Json& side = field(position, "winner_side");
    // Being first in the chain, scores win over the reason: a chess game ended by resignation with
    // scores 1 and 0 shows "1 : 0". Both must be numbers, because the optionals below are
    // dereferenced unchecked.
    if ((family == QLatin1String("board") || family == QLatin1String("chess") || family == QLatin1String("xiangqi"))
        && scores.is_array() && scores.size() == 2 && scores[0].is_number() && scores[1].is_number()) {
        detail = gameChatNumber(*jsonDouble(scores[0])) + QStringLiteral(" : ") + gameChatNumber(*jsonDouble(scores[1]));
    } else if (family == QLatin1String("cards") && side.is_string()) {
        // Any side text other than "landlord" is worded as the farmers.
        QString words = w.text(side.get_ref<const std::string&>() == "landlord" ? "sideLandlord" : "sideFarmers");
        if (field(position, "spring").is_string())
            words += partSeparator + w.text("spring");
        detail = words;
    } else if (reason == QLatin1String("resign")) {
        detail = w.text("byResign");
    } else if (reason == QLatin1String("timeout")) {
        detail = w.text("byTimeout");
    } else if (reason == QLatin1String("agreement")) {
        detail = w.text("byAgreement");
    }
    // The list goes before the single winner, and both before the draw status, so a position that
    // names a winner is never worded as a draw.
    if (const std::vector<int> winners = seatsOf(field(position, "winners")); !winners.empty())
        return w.won(winners, detail);
    if (const std::optional<int> winner = integerOf(field(position, "winner")))
        return w.won({*winner}, detail);
    if (member(position, "status") == QLatin1String("draw"))
        return GameChatOutcome{w.text("draw"), detail, false};
    return GameChatOutcome{w.text("gameOver"), detail, false};
}

} // namespace kavo
