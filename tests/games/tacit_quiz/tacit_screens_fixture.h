// The fixture of the quiz screen tests: the themed, shown window on the virtual clock, states parsed from
// JSON, seat records with plain labels, and recording actions.
#pragma once

#include "games/tacit_quiz/tacit_quiz_model.h"
#include "games/tacit_quiz/tacit_quiz_view.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <QWidget>

#include <string>
#include <vector>

namespace kavo::test {

class TacitScreenTest : public GameShellTest {
protected:
    static tacit::TacitView parsed(const char* json) { return tacit::TacitView::parse(Json::parse(json)); }
    static GameSeatInfo seat(tacit::TacitSeat index)
    {
        static const char* const names[] = {"Ana", "Ben", "Cleo", "Dev", "Eli", "Fay", "Gus", "Hal"};
        return GameSeatInfo{QString::fromLatin1(index >= 0 && index < 8 ? names[index] : "Seat"), {}};
    }
    // Every action records one line: "answer 2 1", "next 3", "select 0", "settle", ...
    tacit::TacitActions recording()
    {
        tacit::TacitActions actions;
        actions.answer = [this](std::int64_t q, std::int64_t o) { calls.push_back("answer " + std::to_string(q) + " " + std::to_string(o)); };
        actions.next = [this](std::int64_t q) { calls.push_back("next " + std::to_string(q)); };
        actions.select = [this](std::int64_t q) { calls.push_back("select " + std::to_string(q)); };
        actions.settle = [this] { calls.push_back("settle"); };
        actions.rematch = [this] { calls.push_back("rematch"); };
        actions.leave = [this] { calls.push_back("leave"); };
        actions.back = [this] { calls.push_back("back"); };
        actions.settings = [this] { calls.push_back("settings"); };
        return actions;
    }
    tacit::TacitQuizInputs inputs(const char* json, int mySeat)
    {
        tacit::TacitQuizInputs in;
        in.view = parsed(json);
        in.mySeat = mySeat;
        in.seatInfo = &TacitScreenTest::seat;
        in.title = QStringLiteral("Quiz night");
        in.actions = recording();
        in.ticker = &ticker;
        in.msLeft = [this] { return msLeft; };
        return in;
    }
    // The screen in the window at the size of its pane's space (the top bar's 56 added).
    tacit::TacitQuizView* screen(tacit::TacitQuizInputs in, QSize space = QSize(420, 760))
    {
        window.resize(space.width(), space.height() + 56);
        auto* view = new tacit::TacitQuizView(std::move(in), &window);
        view->setGeometry(0, 0, space.width(), space.height() + 56);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    template <typename T>
    static T* named(QWidget* root, const QString& name)
    {
        return root->findChild<T*>(name);
    }

    tacit::TacitTicker ticker;
    std::int64_t msLeft = 12000;
    std::vector<std::string> calls;
};

} // namespace kavo::test
