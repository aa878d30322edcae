// The card on top of the level map that starts an online score challenge: the rainbow gem, "Score
// challenge", the line under it and a chevron. A button: Tab reaches it, Enter or Space presses it.
#pragma once

#include "games/match3/match3_gems.h"

#include <QAbstractButton>

namespace kavo::match3 {

class Match3ChallengeBanner final : public QAbstractButton {
public:
    explicit Match3ChallengeBanner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    M3GemArt art_;
    QWidget* gem_;
};

} // namespace kavo::match3
