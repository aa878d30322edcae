// The solo puzzle page: an empty area while it looks for a saved game, then the setup with the card that
// continues it, or the puzzle in the jigsaw frame; the clock stands while the app is not in front.
#pragma once

#include "base/life_guard.h"
#include "games/jigsaw/jigsaw_local_game.h"
#include "games/jigsaw/jigsaw_setup.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kavo {
class Clock;
class GameFeedback;
class Preferences;
} // namespace kavo

namespace kavo::jigsaw {

class JigsawImages;
class JigsawSprites;
class JigsawSpritesBuilder;

struct JigsawSoloServices {
    JigsawImages* images = nullptr;
    Clock* clock = nullptr;
    GameFeedback* feedback = nullptr;
    std::function<Preferences&()> store;
    // The photo tile of the setup is offered only with a picker.
    std::function<QCoro::Task<std::optional<JigsawPhoto>>(QWidget* context)> pickPhoto;
    StandardFolders folders;
};

// "{name} · {n} pieces" and " · Rotating" for a turning puzzle.
[[nodiscard]] QString jigsawSoloSubtitle(const QWidget* context, const JigsawLocalGame& game);
// "Continue · placed/total pieces · m:ss"'s second line: minutes not limited to 59.
[[nodiscard]] QString jigsawResumeLine(const QWidget* context, const JigsawLocalGame& game);

class JigsawSoloPage final : public QWidget {
    Q_OBJECT

public:
    explicit JigsawSoloPage(JigsawSoloServices services, QWidget* parent = nullptr);
    ~JigsawSoloPage() override;

    [[nodiscard]] JigsawLocalGame* game() const { return game_.get(); }
    [[nodiscard]] JigsawLocalGame* saved() const { return saved_.get(); }
    [[nodiscard]] bool loading() const { return loading_; }
    // The app left or came back to the foreground.
    void setForeground(bool foreground);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A page taken off the screen (closed or covered) stops the clock and saves at once, not when it is
    // deleted later; shown again, the clock goes on while the app is in front.
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> findSaved();
    QCoro::Task<void> startFrom(JigsawSetup setup);
    void play(std::unique_ptr<JigsawLocalGame> game);
    QCoro::Task<void> newPuzzle(bool ask);
    void finished(std::shared_ptr<JigsawSprites> sprites);
    void again();
    void retire();
    void rebuild();
    [[nodiscard]] Preferences* store() const;

    JigsawSoloServices services_;
    std::unique_ptr<JigsawLocalGame> game_;
    std::unique_ptr<JigsawLocalGame> saved_;
    bool loading_ = true;
    QWidget* shown_ = nullptr;
    LifeGuard life_;
};

} // namespace kavo::jigsaw
