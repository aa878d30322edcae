// One cell of the classic match board: its gem on a plum tile that grows when picked or offered as a
// partner, shrinks and fades while cleared, and cross-fades when its kind changes; all of it in 100 ms,
// at once while motion is reduced. A button for assistive technology, disabled without a tap action.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class GameGemPictures;
class VeradAnimation;

struct MatchGemLook {
    int kind = 0;
    bool empty = false; // a cell the server sent no gem kind for
    bool selected = false;
    bool partner = false;
    bool clearing = false;
    bool reduceMotion = false;
    QString label;
    std::function<void()> onTap; // none whenever the player may not move
};

class MatchGem final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDuration{100};

    // The cell paints from the board's gem pictures, which outlive it (none: a set of its own).
    explicit MatchGem(MatchGemLook look, QWidget* parent = nullptr, GameGemPictures* pictures = nullptr);
    ~MatchGem() override;

    void setLook(MatchGemLook look);
    [[nodiscard]] const MatchGemLook& look() const { return look_; }
    // 0.2 clearing, else 1.08 selected, else 1.03 partner, else 1.
    [[nodiscard]] static double scaleTarget(const MatchGemLook& look);
    [[nodiscard]] double scale() const;
    [[nodiscard]] double opacity() const;
    // The kind shown before the last change while the cross-fade runs (none once it is over).
    [[nodiscard]] std::optional<int> fadingKind() const;
    // The new gem's share of the cross-fade, 0..1.
    [[nodiscard]] double swapProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void aim(bool jump);

    MatchGemLook look_;
    std::unique_ptr<GameGemPictures> ownPictures_;
    GameGemPictures* pictures_;
    std::optional<int> previousKind_;
    VeradAnimation* scale_;
    VeradAnimation* opacity_;
    VeradAnimation* swap_;
};

} // namespace kavo
