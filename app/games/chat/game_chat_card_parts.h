// The pieces every game card body is made of: the data a body is given, texts in a colour role, the
// status pill, the progress bar, the setting chip, the row of overlapping seat chips with its label, the
// outcome box and the per-seat progress row.
#pragma once

#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_card_state.h"
#include "games/chat/game_chat_outcome.h"
#include "games/shell/game_line_text.h"
#include "verad/verad_tokens.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class AppState;

// The game description a cover is drawn from: a family the catalogue knows stays; else the jigsaw, match-3
// and tacit quiz take the "puzzle", "match" and "quiz" families, and other games keep theirs.
[[nodiscard]] Json gameChatCoverGame(Json game, const QString& gameId);

// What a body builder is given; made anew for every build of a full card.
struct GameChatCardData {
    AppState* state = nullptr;
    GameCardLink link;
    GameChatRoomStatus status = GameChatRoomStatus::loading;
    std::optional<Json> room;
    int mySeat = -1;
    std::function<QString(int seat)> seatName;
    std::function<QWidget*(int seat, double size, QWidget* parent)> seatAvatar;

    // The room's "position" when an object without an "error" value, else none.
    [[nodiscard]] std::optional<Json> position() const;
    [[nodiscard]] Json seats() const { return gameChatSeats(room); }
    // Seats that are not null, and all seats.
    [[nodiscard]] int occupied() const;
};

// Text in a colour role of the theme it is shown in, wrapped into at most maxLines lines, the last cut
// with an ellipsis.
class GameChatText final : public QWidget {
    Q_OBJECT
public:
    GameChatText(QString text, double size, int weight, GameLineText::Role role, int maxLines, QWidget* parent = nullptr);
    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);
    // A text too long for one line is drawn smaller, down to this size, to keep it on one line; past that it
    // wraps at its own size onto its lines before it is cut (0: never smaller).
    void setLeastSize(double least);
    // The whole text does not show at the width: its last line ends in "…".
    [[nodiscard]] bool isCutAt(int width) const;
    [[nodiscard]] QRgb color() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;
    // Its own font, or a smaller one down to the least size in which the whole text shows at the width.
    [[nodiscard]] QFont fontAt(int width) const;

    QString text_;
    double size_;
    int weight_;
    GameLineText::Role role_;
    int maxLines_;
    double least_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeading;
};

// A fully rounded pill; with dot, a 6 px disc in the foreground colour before the text.
class GameChatPill final : public QWidget {
    Q_OBJECT
public:
    GameChatPill(QString text, GameLineText::Role background, GameLineText::Role foreground, bool dot, QWidget* parent = nullptr);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QRgb backgroundColor() const;
    [[nodiscard]] QRgb foregroundColor() const;
    [[nodiscard]] bool hasDot() const { return dot_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    GameLineText::Role background_;
    GameLineText::Role foreground_;
    bool dot_;
};

// A 6 px progress bar; a value that is no number shows empty. Without a colour the fill is the accent.
class GameChatBar final : public QWidget {
    Q_OBJECT
public:
    GameChatBar(double value, std::optional<GameLineText::Role> color = std::nullopt, QWidget* parent = nullptr);
    // The value clamped to 0..1 (0 for no number).
    [[nodiscard]] double shown() const { return value_; }
    [[nodiscard]] QRgb fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_;
    std::optional<GameLineText::Role> color_;
};

// A fully rounded chip on the raised surface.
class GameChatChip final : public QWidget {
    Q_OBJECT
public:
    explicit GameChatChip(QString text, QWidget* parent = nullptr);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// The first 6 seats as overlapping 28 px chips (each named by its tooltip), then the label.
class GameChatSeatsRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxChips = 6;
    static constexpr double chipSize = 28;
    GameChatSeatsRow(const GameChatCardData& data, std::optional<QString> label, QWidget* parent = nullptr);
    [[nodiscard]] int chips() const { return chips_; }
    [[nodiscard]] std::optional<QString> label() const;

private:
    int chips_ = 0;
    GameChatText* label_ = nullptr;
};

// The trophy beside the headline and detail; soft accent and a gold trophy for the viewer's win. Without
// an outcome the headline is "Game over".
class GameChatOutcomeBox final : public QWidget {
    Q_OBJECT
public:
    GameChatOutcomeBox(const AppState& state, std::optional<GameChatOutcome> outcome, QWidget* parent = nullptr);
    [[nodiscard]] bool highlighted() const { return highlight_; }
    [[nodiscard]] QString headline() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlight_ = false;
    GameChatText* headline_ = nullptr;
};

// One seat's progress: its 20 px avatar, its name in 56 px, a bar of done ÷ total and "done/total".
[[nodiscard]] QWidget* gameChatProgressRow(const GameChatCardData& data, int seat, int done, int total,
                                           GameLineText::Role barColor, QWidget* parent);

// A progress ring: an arc of three quarters in a role, with the stroke given.
class GameChatSpinner final : public QWidget {
    Q_OBJECT
public:
    GameChatSpinner(double size, double stroke, GameLineText::Role role, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double stroke_;
    GameLineText::Role role_;
};

} // namespace kavo
