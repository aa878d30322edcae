// The online views' contract fixture.
#include "tests/games/support/online_contract_fixture.h"

#include "base/errors.h"
#include "verad/verad_navigator.h"

#include <QCoreApplication>

#include <map>

namespace kavo::test {

// Plays the server's part for an online game view: it hands the view a contract whose callbacks
// record actions, leaves and reloads, and answers each action from a script. A test opens a view
// by name, then pushes new positions or a changed live flag through the stored contract. Answers
// can be held back at a gate to test what the view does while one is pending.
OnlineContractFixture::OnlineContractFixture(QSize size) : driver(size) {}

OnlineContractFixture::~OnlineContractFixture()
{
    // Answers still waiting end before the view goes.
    release();
}

void OnlineContractFixture::hold() { gate_ = std::make_shared<Gate>(); }

void OnlineContractFixture::release()
{
    if (gate_ == nullptr) return;
    // The member is cleared before the gate opens, so an action sent by a resumed answer is not
    // held again.
    const std::shared_ptr<Gate> gate = std::exchange(gate_, nullptr);
    gate->open();
    // Runs the events the resumed answers have posted, so their effects are there when release()
    // returns.
    QCoreApplication::processEvents();
}

// A static coroutine with its parameters by value: they live in its frame, so the action outlasts
// the call that sent it.
QCoro::Task<bool> OnlineContractFixture::answer(OnlineContractFixture* fixture, Json action)
{
    fixture->actions.push_back(action);
    Answer scripted = Answer::accept;
    // The script is taken before the wait, so held actions get their answers in the order they
    // were sent. An empty script accepts: with one raise queued, the first action fails and the
    // second succeeds.
    if (!fixture->answers.empty()) {
        scripted = fixture->answers.front();
        fixture->answers.pop_front();
    }
    if (const std::shared_ptr<Gate> gate = fixture->gate_) co_await gate->wait();
    if (scripted == Answer::raise) throw StateError("the scripted action failed");
    co_return scripted == Answer::accept;
}

GameOnlineContract OnlineContractFixture::contract(Json position, Json revision, int mySeat)
{
    GameOnlineContract made;
    made.position = std::move(position);
    made.revision = std::move(revision);
    made.mySeat = mySeat;
    made.seats = {GameSeatInfo{QStringLiteral("Ann"), {}}, GameSeatInfo{QStringLiteral("Bob"), {}}};
    made.onAction = [this](Json action) { return answer(this, std::move(action)); };
    made.title = QStringLiteral("Room");
    made.onLeave = [this] { ++leaves; };
    made.onReload = [this] { ++reloads; };
    return made;
}

GameOnlineView* OnlineContractFixture::openView(const QString& name, GameOnlineContract made)
{
    const GameOnlineViewFactory* factory = views.find(name);
    if (factory == nullptr) return nullptr;
    current_ = std::move(made);
    // A revision that is not an integer leaves the counter as it was.
    if (const std::optional<std::int64_t> number = jsonInt64(current_.revision)) revision_ = *number;
    view_ = (*factory)(current_, nullptr);
    (void)driver.navigator().pushPage(view_, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
    driver.flush();
    return view_;
}

void OnlineContractFixture::update(Json position, Json revision)
{
    current_.position = std::move(position);
    current_.revision = std::move(revision);
    if (view_ != nullptr) view_->setContract(current_);
    driver.flush();
}

// Numbers the position one above the counter: after opening at revision 7 the first call sends 8.
// update() does not move the counter.
void OnlineContractFixture::next(Json position)
{
    driver.clock.advance(std::chrono::milliseconds(50));
    update(std::move(position), ++revision_);
}

void OnlineContractFixture::setLive(bool live)
{
    current_.live = live;
    if (view_ != nullptr) view_->setContract(current_);
    driver.flush();
}

std::vector<std::pair<GameCue, double>> OnlineContractFixture::cues() const
{
    static const std::map<QString, GameCue> byName = [] {
        std::map<QString, GameCue> names;
        // A cue may have several sound variants, and each leads back to it.
        for (int i = 0; i < kGameCueCount; ++i)
            for (const QString& variant : gameCueVariants(GameCue(i))) names.emplace(variant, GameCue(i));
        return names;
    }();
    std::vector<std::pair<GameCue, double>> played;
    for (std::size_t i = 0; i < std::size_t(driver.sounds().size()); ++i) {
        const auto found = byName.find(driver.sounds()[qsizetype(i)]);
        // Sounds and volumes are paired by index; a sound that belongs to no cue is left out.
        if (found != byName.end()) played.emplace_back(found->second, driver.volumes()[i]);
    }
    return played;
}

std::vector<GameCue> OnlineContractFixture::cueNames() const
{
    std::vector<GameCue> names;
    for (const auto& [cue, volume] : cues()) names.push_back(cue);
    return names;
}

} // namespace kavo::test
