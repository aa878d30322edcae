// The small views round a xiangqi board: the strip of moves in the reader's notation (Chinese for a
// Chinese interface, WXF otherwise) with red's moves in red, the first-play hint, the tray of captured
// pieces; which notation a language gets and the text of a result reason.
#pragma once

#include "games/shell/game_coach_tip.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <string_view>
#include <vector>

namespace kavo {
class GameMoveStrip;
}

namespace kavo::xiangqi {

// Only a Chinese interface reads Chinese notation; every other language, Japanese included, reads WXF.
[[nodiscard]] bool xiangqiUsesChineseNotation(const QWidget* context);

// The text of a finished game's reason word; inCheck is whether the final side to move stands in check.
// Empty for a word this version does not know.
[[nodiscard]] QString xiangqiReasonText(const QWidget* context, std::optional<std::string_view> reason, bool isDraw,
                                        bool inCheck);

class XiangqiMoveList final : public QWidget {
    Q_OBJECT
public:
    explicit XiangqiMoveList(QWidget* parent = nullptr);
    // Every move played, in Chinese and in WXF notation, from red's first move on.
    void setTexts(QStringList chinese, QStringList wxf);
    [[nodiscard]] GameMoveStrip* strip() const { return strip_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTexts();

    QStringList chinese_;
    QStringList wxf_;
    GameMoveStrip* strip_;
};

// How to move, shown once until "games.xiangqi.hint_seen" is stored: on "Got it", or when the caller
// marks it done while it shows. A hint done from the start never shows and stores nothing.
class XiangqiFirstHint final : public GameCoachTip {
    Q_OBJECT
public:
    static constexpr const char* kPreference = "games.xiangqi.hint_seen";
    XiangqiFirstHint(bool done, StoreOpener store, QWidget* context, QWidget* parent = nullptr);
};

// The first 16 captured pieces in a wrapping row of 18-point icons; nothing for none.
class XiangqiCapturedTray final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShown = 16;
    static constexpr int kExtent = 18;

    explicit XiangqiCapturedTray(std::vector<Piece> pieces, QWidget* parent = nullptr);
    [[nodiscard]] int shownCount() const { return shown_; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int shown_;
};

} // namespace kavo::xiangqi
