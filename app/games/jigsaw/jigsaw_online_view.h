// The screen of an online jigsaw room, co-operative or race: the puzzle in the jigsaw frame with the player
// strip and the status banner, announcements of who joined, left and finished, the result sheet once per
// puzzle, rematch and leave; a race spectator's watch page; and the unavailable page for a position this
// client cannot read or a picture a room may not name.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_online_model.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_room_reading.h"
#include "games/jigsaw/jigsaw_result.h"
#include "games/jigsaw/jigsaw_seat_chip.h"
#include "games/shell/game_online_views.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {
class GameFeedback;
class Preferences;
} // namespace kavo

namespace kavo::jigsaw {

class JigsawFrame;
class JigsawNotices;
class JigsawSprites;
class JigsawSpritesBuilder;

struct JigsawOnlineServices {
    JigsawImages* images = nullptr;
    Clock* clock = nullptr;
    GameFeedback* feedback = nullptr;
    std::function<Preferences&()> store;
    // Opens the rules sheet; none leaves its button out.
    std::function<void(QWidget* context)> onRules;
};

// What the view opened its result sheet with.
struct JigsawResultOpened {
    JigsawOutcome outcome = JigsawOutcome::team;
    QString message;
    std::optional<std::int64_t> drops;
    std::vector<JigsawResultRow> rows;
    int total = 0;
};

class JigsawOnlineView final : public GameOnlineView {
    Q_OBJECT

public:
    JigsawOnlineView(const GameOnlineContract& contract, JigsawOnlineServices services, QWidget* parent = nullptr);
    ~JigsawOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;

    [[nodiscard]] JigsawOnlineModel& model() const { return *model_; }
    [[nodiscard]] JigsawNotices& notices() const { return *notices_; }
    // The page shown: the puzzle (with its frame once the sprites exist), the watch page or the unavailable page.
    [[nodiscard]] JigsawFrame* frame() const;
    [[nodiscard]] QWidget* watchPage() const { return kind_ == Kind::watch ? page_ : nullptr; }
    [[nodiscard]] QWidget* unavailablePage() const { return kind_ == Kind::unavailable ? page_ : nullptr; }
    [[nodiscard]] JigsawPlayerStrip* strip() const { return strip_; }
    [[nodiscard]] QWidget* banner() const { return banner_; }
    [[nodiscard]] JigsawProgressBar* watchProgress() const { return watchProgress_; }
    [[nodiscard]] bool resultShown() const { return resultShown_; }
    [[nodiscard]] bool solvedShown() const { return solvedShown_; }
    [[nodiscard]] bool rematchSent() const { return rematchSent_; }
    // Every result sheet opened so far, the last one last.
    [[nodiscard]] const std::vector<JigsawResultOpened>& results() const { return results_; }
    // The subtitle: mode, picture, piece count and "Rotating".
    [[nodiscard]] QString subtitle() const;

    // What the banner's buttons and the leave button do.
    void rematch();
    void viewResult();
    void leave();
    // The play field's solved celebration is over.
    void solvedCelebrated();

private:
    enum class Kind { none, unavailable, watch, puzzle };

    void takeContract(const GameOnlineContract& contract);
    void fillHolders();
    void rebuild();
    void refreshRows();
    void refreshBanner();
    void refreshWatch();
    QWidget* buildFrame(std::shared_ptr<JigsawSprites> sprites, QWidget* parent);
    QWidget* buildWatchPage();
    QWidget* buildUnavailablePage();
    void announce(const std::vector<std::optional<Json>>& before);
    void onFinished();
    void showResult();
    void refused(const std::string& type);
    QCoro::Task<bool> send(Json action);
    QCoro::Task<void> askRematch();
    QCoro::Task<void> askLeave();
    [[nodiscard]] bool valid() const { return valid_; }
    [[nodiscard]] QString seatName(int seat) const;
    [[nodiscard]] QString leaveText() const;
    void cue(int cue, double volume);

    GameOnlineContract contract_;
    JigsawOnlineServices services_;
    std::unique_ptr<JigsawNotices> notices_;
    std::unique_ptr<JigsawOnlineModel> model_;
    bool valid_ = false;
    Kind kind_ = Kind::none;
    QWidget* page_ = nullptr;
    JigsawSpritesBuilder* builder_ = nullptr;
    QPointer<JigsawPlayerStrip> strip_;
    QPointer<QWidget> banner_;
    QPointer<JigsawProgressBar> watchProgress_;
    QPointer<JigsawThumbnail> watchPicture_;
    QPointer<QWidget> watchVeil_;
    ClockTimer watchTicker_;
    std::shared_ptr<JigsawSprites> sprites_;
    bool resultShown_ = false;
    bool solvedShown_ = false;
    bool rematchSent_ = false;
    std::vector<std::optional<Json>> lastPlayers_;
    std::vector<JigsawResultOpened> results_;
    LifeGuard life_;
};

// The view under the game's id, "jigsaw".
void registerJigsawOnlineView(GameOnlineViews& views, JigsawOnlineServices services);

} // namespace kavo::jigsaw
