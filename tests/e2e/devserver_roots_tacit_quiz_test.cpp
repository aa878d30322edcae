// The road of a live tacit quiz that two production roots play through their screens against the
// development server run as a program: ana opens the setup sheet from her hall's quiz card, picks five
// questions, writes one question of her own with two options and creates the room; the waiting panel shows
// it, she invites ben, who opens the invitation from his hall, joins, and the quiz starts by itself. After
// the server's intro both tap the first option of every question as it opens and ask for the next one on
// every reveal; after the fifth both pages show the same result, with ana's question among those played.
#include "tests/e2e/devserver_roots_fixture.h"

#include "games/tacit_quiz/tacit_quiz_online_view.h"
#include "games/tacit_quiz/tacit_quiz_view.h"
#include "tests/support/pump_until.h"
#include "verad/verad_frames.h"

#include <QTest>

namespace kavo::test {
namespace {

using tacit::TacitQuizOnlineView;

using DevServerRootsTacitQuiz = DevServerRootsRoad;

TEST_F(DevServerRootsTacitQuiz, AnaAndBenPlayALiveQuizOfFiveToTheResultBothSee)
{
    // The sheet rebuilds on every keystroke: each character goes to the field of that key shown then (the
    // question's several-line box or an option's line).
    const auto typeInto = [&](const QString& key, const QString& text) {
        for (const QChar c : text) {
            auto* field = ana.shown(key);
            ASSERT_NE(field, nullptr) << key.toStdString();
            field->setFocus();
            QTest::keyClicks(field, QString(c));
            QCoreApplication::processEvents();
        }
    };
    ASSERT_NO_FATAL_FAILURE(installBoth());
    ASSERT_NO_FATAL_FAILURE(openGames(ana));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-tacit_quiz")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("tacit-count-5")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("tacit-custom-toggle")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tacit-draft-q-0"), QStringLiteral("Tea or coffee?")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tacit-draft-o-0-0"), QStringLiteral("Tea")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tacit-draft-o-0-1"), QStringLiteral("Coffee")));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("tacit-setup-go")));

    CommunityGameRoomPage* host = roomOf(ana);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(roomJson(host)["phase"], "waiting");
    const Json options = roomJson(host)["options"];
    EXPECT_EQ(options["mode"], "match");
    EXPECT_EQ(options["pace"], "live");
    EXPECT_EQ(options["players"], 2);
    EXPECT_EQ(options["count"], 5);
    EXPECT_EQ(options["custom"], Json::parse(R"([{"q":"Tea or coffee?","options":["Tea","Coffee"]}])"));
    EXPECT_TRUE(later([&] { return ana.shown(QStringLiteral("tacit-waiting")) != nullptr; }, 20)) << "the quiz's waiting panel";
    CommunityGameRoomPage* guest = nullptr;
    // Ben takes the second and last seat: the quiz starts by itself.
    ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));

    const auto viewOf = [](CommunityGameRoomPage* page) { return page->findChild<TacitQuizOnlineView*>(); };
    ASSERT_TRUE(later([&] { return viewOf(host) != nullptr && viewOf(guest) != nullptr; }, 20)) << printed.toStdString();
    const std::pair<const Person*, CommunityGameRoomPage*> players[] = {{&ana, host}, {&ben, guest}};
    // Every action carries the room's revision, and the program refuses one sent from an older one: each
    // taps once both pages read the same revision with nothing in flight, as two people would after a look.
    const auto caughtUp = [&] {
        for (CommunityGameRoomPage* page : {host, guest})
            if (page->session().busy()) return false;
        return roomJson(host)["revision"] == roomJson(guest)["revision"];
    };
    for (std::int64_t q = 0; q < 5; ++q) {
        // Each taps the first option once the question is open on the page.
        // Named apart: a lambda below takes them, and clang 14 captures no structured binding.
        for (const auto& player : players) {
            const Person* person = player.first;
            CommunityGameRoomPage* page = player.second;
            const QString key = QStringLiteral("tacit-option-%1-0").arg(q);
            QAbstractButton* option = nullptr;
            ASSERT_TRUE(soon([&] {
                option = person->shown<QAbstractButton>(key);
                return option != nullptr && viewOf(page)->state().view().phase == "answering" && caughtUp();
            })) << person->name.toStdString() << " " << q << "\n" << printed.toStdString();
            option->click();
            ASSERT_TRUE(soon(caughtUp)) << person->name.toStdString() << " " << q;
        }
        // Both pages reveal the two answers; each asks for the next question, unless the program's reveal
        // ran out first.
        // Named apart: a lambda below takes them, and clang 14 captures no structured binding.
        for (const auto& player : players) {
            const Person* person = player.first;
            CommunityGameRoomPage* page = player.second;
            const auto moved = [&] {
                const tacit::TacitView& view = viewOf(page)->state().view();
                return view.finished() || view.qIndex > q;
            };
            QAbstractButton* next = nullptr;
            ASSERT_TRUE(soon([&] {
                next = person->shown<QAbstractButton>(QStringLiteral("tacit-next"));
                const tacit::TacitView& view = viewOf(page)->state().view();
                const bool revealed = view.phase == "reveal" && view.reveal && view.reveal->q == q;
                return (revealed && next != nullptr && next->isEnabled() && caughtUp()) || moved();
            })) << person->name.toStdString() << " " << q << "\n" << printed.toStdString();
            if (moved()) continue;
            EXPECT_EQ(viewOf(page)->state().view().reveal->answers, (tacit::TacitAnswers{0, 0})) << person->name.toStdString() << " " << q;
            next->click();
            ASSERT_TRUE(soon(caughtUp)) << person->name.toStdString() << " " << q;
        }
    }

    for (const auto& [person, page] : players)
        ASSERT_TRUE(soon([&, page = page] { return viewOf(page)->state().view().finished(); }))
            << person->name.toStdString() << "\n" << printed.toStdString();
    const tacit::TacitView& anas = viewOf(host)->state().view();
    const tacit::TacitView& bens = viewOf(guest)->state().view();
    EXPECT_EQ(anas.history.size(), 5u);
    EXPECT_EQ(bens.history.size(), 5u);
    EXPECT_EQ(std::count_if(anas.history.begin(), anas.history.end(), [](const tacit::TacitHistoryItem& item) { return item.custom; }), 1)
        << "ana's own question was played";
    EXPECT_EQ(anas.sync, 100) << "both always took the first option";
    EXPECT_EQ(bens.sync, anas.sync);
    EXPECT_EQ(bens.scores, anas.scores);
    EXPECT_TRUE(soon([&] {
        return ana.shown(QStringLiteral("tacit-result-view")) != nullptr && ben.shown(QStringLiteral("tacit-result-view")) != nullptr;
    })) << "the result on both pages";
}

} // namespace
} // namespace kavo::test
