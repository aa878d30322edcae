// The text-scale clamp of game screens: boards and bars are laid out for at most 1.3 times the text size.
#pragma once

#include <QWidget>

namespace kavo {

class VeradViewScope;

class GameTextScale final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxTextScale = 1.3;

    // Takes the child over; the text scale seen inside is the one above, at most 1.3 (no lower bound).
    explicit GameTextScale(QWidget* child, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return child_; }

private:
    void follow();

    QWidget* child_;
    VeradViewScope* scope_;
};

// The game screen wrapped in the clamp (the room page wraps every game screen so).
[[nodiscard]] GameTextScale* gameTextScale(QWidget* child);

} // namespace kavo
