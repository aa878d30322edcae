// Orders the home's conversations (5,000 contacts, 200 groups, unread hints, activity and outbox times) for
// an empty and a two-letter query, beside the floor: a std::stable_sort of the same activity keys,
// precomputed, in the order the order starts from, in the same run. The order may cost at most three times
// the floor.
// HomeConversationsOrder asks an order prepared once, as the list does while a search is typed (the order
// and the search index are kept between calls). HomeConversationsOrderPrepared prepares the order anew for
// every call, as a change of the contacts, hints or times does: it walks every time source and, with a
// query, reads every contact's name, which the sort of precomputed keys leaves out by construction. Its
// floor is therefore the plain form of the same work: every listed peer's place in a QHash, each time
// source walked through it, a std::stable_sort of all the places, then with a query each contact's name
// searched with QString::contains. The prepared order may cost at most as much as its plain form.
#include <benchmark/benchmark.h>

#include "home/home_conversations.h"
#include "median_limit.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace kavo;

constexpr int kContacts = 5000;
constexpr int kGroups = 200;

const char* const kNames[] = {"Mara", "Jonas", "Aiko", "Wen", "Min-jun", "Lucía", "Élodie", "Henrik", "Ana", "Pavel",
                              "Tomás", "Yuki", "Omar", "Sofia", "Kemal", "Ines"};

// The same inputs for every run: ids as the server gives them, every fifth contact with a display name.
const HomeListInputs& inputs()
{
    static const HomeListInputs built = [] {
        HomeListInputs in;
        std::uint32_t seed = 12345;
        const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < kContacts; ++i) {
            Contact contact;
            contact.id = QStringLiteral("8f%1c2d-4b1e-4a7f-9c3d-%2").arg(next() % 100000, 5, 10, QLatin1Char('0')).arg(i, 12, 10, QLatin1Char('0'));
            contact.username = QString::fromUtf8(kNames[next() % 16]).toLower() + QString::number(i);
            if (i % 5 == 0) contact.displayName = QString::fromUtf8(kNames[next() % 16]) + QStringLiteral(" ") + QString::number(i);
            const Timestamp at = Timestamp::fromMicros(1'700'000'000'000'000 + std::int64_t(next() % 100'000'000) * 1000);
            in.activity[contact.id] = at;
            if (i % 10 == 0) in.hints[contact.id] = {contact.id, int(next() % 9) + 1, at};
            if (i % 5 == 1) in.outboxActivity[contact.id] = Timestamp::fromMicros(at.micros() + 1000);
            in.contacts.append(contact);
        }
        for (int g = 0; g < kGroups; ++g) {
            const HomeGroup group{QStringLiteral("g-%1").arg(g, 6, 10, QLatin1Char('0')),
                                  QString::fromUtf8(kNames[g % 16]) + QStringLiteral("'s group"), QStringLiteral("active")};
            in.groups.append(group);
            in.listedGroups.append(group);
            in.activity[homeGroupPeer(group.id)] = Timestamp::fromMicros(1'700'000'000'000'000 + std::int64_t(next() % 100'000'000) * 1000);
        }
        return in;
    }();
    return built;
}

struct Key {
    Timestamp activity;
    std::size_t position;
};

// The keys of the query's items as the order computes them, made once, in the order the order starts
// from: the matching contacts in their order, then the matching groups.
std::vector<Key> keysFor(const QString& query)
{
    const HomeListInputs& in = inputs();
    std::map<QString, std::size_t> inputPosition;
    for (const Contact& contact : in.contacts) inputPosition.emplace(contact.id, inputPosition.size());
    for (const HomeGroup& group : in.listedGroups) inputPosition.emplace(homeGroupPeer(group.id), inputPosition.size());
    std::vector<std::pair<std::size_t, Timestamp>> listed;
    for (const HomeListed& item : homeConversations(in, query)) {
        const QString peer = homeConversationPeer(item);
        Timestamp latest = Timestamp::fromMicros(0);
        if (auto found = in.activity.find(peer); found != in.activity.end()) latest = std::max(latest, found->second);
        if (auto found = in.outboxActivity.find(peer); found != in.outboxActivity.end()) latest = std::max(latest, found->second);
        listed.emplace_back(inputPosition.at(peer), latest);
    }
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Key> keys;
    for (const auto& [position, latest] : listed) keys.push_back({latest, keys.size()});
    return keys;
}

// The floor: the keys sorted newest first, equal ones kept in order.
std::size_t sortKeys(const std::vector<Key>& keys)
{
    std::vector<Key> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.activity > b.activity; });
    return sorted.size();
}

template <class Order>
void run(benchmark::State& state, const char* name, const QString& query, Order order)
{
    const std::vector<Key> keys = keysFor(query);
    const auto floor = [&keys] { return sortKeys(keys); };
    kavo::bench::timeRatioAgainstLimit(state, 3.0, floor, order);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["order_ms"] = state.counters["worst_ms"];
    state.counters["items"] = double(keys.size());
    std::printf("%s \"%s\": %.4f ms beside the floor's %.4f ms (%.2fx, aim at most 3x)\n", name, qPrintable(query),
                state.counters["order_ms"].value, state.counters["floor_ms"].value, state.counters["ratio"].value);
}

QString queryOf(const benchmark::State& state) { return state.range(0) == 0 ? QString() : QStringLiteral("ma"); }

void HomeConversationsOrderFloor(benchmark::State& state)
{
    const std::vector<Key> keys = keysFor(queryOf(state));
    kavo::bench::timeAgainstLimit(state, 50, [&keys] { return sortKeys(keys); });
}

void HomeConversationsOrder(benchmark::State& state)
{
    const QString query = queryOf(state);
    const HomeConversationOrder prepared(inputs());
    // The search index, made on the second search.
    for (int warm = 0; warm < 2; ++warm) benchmark::DoNotOptimize(prepared.conversations(query).size());
    run(state, "HomeConversationsOrder", query, [&] { return prepared.conversations(query).size(); });
}

// The plain form of preparing the order and asking it once; the number of conversations listed.
std::size_t plainPreparedOrder(const QString& search)
{
    const HomeListInputs& in = inputs();
    const QString query = search.trimmed().toLower();
    std::vector<const Contact*> contacts;
    std::vector<const HomeGroup*> groups;
    QHash<QString, std::size_t> places;
    for (const Contact& contact : in.contacts) {
        places.insert(contact.id, contacts.size());
        contacts.push_back(&contact);
    }
    for (const HomeGroup& group : in.listedGroups) {
        if (!group.active()) continue;
        places.insert(homeGroupPeer(group.id), contacts.size() + groups.size());
        groups.push_back(&group);
    }
    std::vector<Key> keys(contacts.size() + groups.size());
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = {Timestamp::fromMicros(0), i};
    const auto raise = [&](const QString& peer, Timestamp at) {
        if (const auto found = places.constFind(peer); found != places.cend()) keys[*found].activity = std::max(keys[*found].activity, at);
    };
    for (const auto& [peer, at] : in.activity) raise(peer, at);
    for (const auto& [peer, at] : in.outboxActivity) raise(peer, at);
    for (const auto& [peer, hint] : in.hints)
        if (hint.unreadCount > 0) raise(peer, hint.latestAt);
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.activity > b.activity; });
    if (query.isEmpty()) return keys.size();
    std::size_t listed = 0;
    for (const Key& key : keys) {
        const bool matches = key.position < contacts.size() ? contacts[key.position]->name().contains(query, Qt::CaseInsensitive)
                                                            : groups[key.position - contacts.size()]->title.toLower().contains(query);
        if (matches) ++listed;
    }
    return listed;
}

void HomeConversationsOrderPreparedFloor(benchmark::State& state)
{
    const QString query = queryOf(state);
    kavo::bench::timeAgainstLimit(state, 50, [&query] { return plainPreparedOrder(query); });
}

void HomeConversationsOrderPrepared(benchmark::State& state)
{
    const QString query = queryOf(state);
    const auto prepared = [&] { return HomeConversationOrder(inputs()).conversations(query).size(); };
    if (prepared() != plainPreparedOrder(query)) state.SkipWithError("the plain form lists other conversations");
    kavo::bench::timeRatioAgainstLimit(state, 1.0, [&query] { return plainPreparedOrder(query); }, prepared);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["order_ms"] = state.counters["worst_ms"];
    std::printf("HomeConversationsOrderPrepared \"%s\": %.4f ms beside its plain form's %.4f ms (%.2fx, aim at most 1x)\n",
                qPrintable(query), state.counters["order_ms"].value, state.counters["floor_ms"].value, state.counters["ratio"].value);
}

} // namespace

// Argument 0: the empty query; 1: "ma".
BENCHMARK(HomeConversationsOrderFloor)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(HomeConversationsOrder)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(HomeConversationsOrderPreparedFloor)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(HomeConversationsOrderPrepared)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
