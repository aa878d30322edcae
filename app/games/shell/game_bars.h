// The bars every game screen is framed by: the top bar (back, title, the extras of the enclosing scope,
// rules, settings), one player bar per seat, the row of actions, and for someone who watches without a
// seat the spectator bar or chip. Each takes its content and callbacks from the game screen, paints in
// the theme's colours and keeps no state of the game.
#pragma once

#include "verad/verad_buttons.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace kavo {

class GameGlyph;
class GameInitialsFace;
class GameLineText;
class GameThinkingDots;
class VeradAnimation;

// Makes one element for the bar that asks (each top bar gets its own widgets).
using GameElementBuilder = std::function<QWidget*(QWidget* parent)>;

// The scope through which an enclosing screen adds buttons to every top bar below it. Dependants are
// told only when the scope carries another list object.
class GameTopBarExtras final : public VeradScope {
    Q_OBJECT
public:
    using List = std::shared_ptr<const std::vector<GameElementBuilder>>;

    GameTopBarExtras(QWidget* host, List extras);
    void setExtras(List extras);
    [[nodiscard]] const List& extras() const { return extras_; }

    // The extras of the nearest scope above the context; an empty list when there is none.
    [[nodiscard]] static List of(const QObject* context);

private:
    List extras_;
};

// A round icon button whose glyph takes a colour role of the theme; its tooltip is its accessible name.
class GameIconButton final : public VeradRoundButton {
    Q_OBJECT
public:
    using Role = std::function<QRgb(const VeradTokens&)>;
    GameIconButton(VeradGlyph glyph, const QString& tooltip, Role role, std::function<void()> action,
                   QWidget* parent = nullptr);

protected:
    void themeChanged() override;

private:
    [[nodiscard]] VeradRoundLook lookIn(const VeradTokens& tokens) const;
    Role role_;
};

// The card tables' auto-play button: the icon face's robot (the device glyph where the face cannot be read).
[[nodiscard]] GameIconButton* gameAutoPlayButton(const QString& tooltip, GameIconButton::Role role,
                                                 std::function<void()> action, QWidget* parent = nullptr);

class GameTopBar final : public QWidget {
    Q_OBJECT
public:
    // Without rules or settings actions their buttons are left out.
    GameTopBar(QString title, QString subtitle = {}, std::function<void()> onRules = {},
               std::function<void()> onSettings = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Shown without its " · " parts that read as the title (a room named after its game over the game's name).
    void setSubtitle(const QString& subtitle);
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] const std::vector<QWidget*>& extraWidgets() const { return extraWidgets_; }

private:
    void syncExtras();
    void showSubtitle();

    QHBoxLayout* row_;
    QString askedSubtitle_;
    GameLineText* title_;
    GameLineText* subtitle_;
    QWidget* extrasHost_;
    QHBoxLayout* extrasRow_;
    GameTopBarExtras::List shownExtras_;
    std::vector<QWidget*> extraWidgets_;
};

// One seat: its avatar in a circle (its initials when it has none), the name (and the thinking dots), the subtitle, an element below
// and a trailing element (usually the seat's clock). The active seat is tinted; its colours change over
// 180 ms.
class GamePlayerBar final : public QWidget {
    Q_OBJECT
public:
    GamePlayerBar(QString name, QWidget* avatar, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setSubtitle(const QString& subtitle);
    void setActive(bool active);
    void setThinking(bool thinking);
    // The bar takes the widgets; nullptr removes one.
    void setBelow(QWidget* below);
    void setTrailing(QWidget* trailing);

    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool isActive() const { return active_; }
    [[nodiscard]] bool isThinking() const { return thinking_; }
    [[nodiscard]] GameLineText* nameText() const { return name_; }
    [[nodiscard]] GameThinkingDots* dots() const { return dots_; }
    // The colours shown now, mid-change included.
    [[nodiscard]] QRgb fillColor() const;
    [[nodiscard]] QRgb borderColor() const;

    static constexpr double kRadius = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QRgb fill = 0;
        QRgb border = 0;
    };
    [[nodiscard]] Look targetLook() const;

    bool active_ = false;
    bool thinking_ = false;
    Look from_;
    VeradAnimation* change_;
    QWidget* avatarHolder_;
    GameInitialsFace* initials_ = nullptr; // the face shown when the seat brought none
    GameLineText* name_;
    GameThinkingDots* dots_;
    GameLineText* subtitle_;
    QVBoxLayout* column_;
    QHBoxLayout* row_;
    QWidget* below_ = nullptr;
    QWidget* trailing_ = nullptr;
};

struct GameAction {
    VeradGlyph icon = VeradGlyph::flag;
    QString label;
    std::function<void()> action; // empty: shown disabled
    bool danger = false;
    QString key;                  // the button's object name
    std::optional<char32_t> facePoint; // an icon of the filled icon face drawn instead of the glyph
};

// A flat button with its icon above its label.
class GameActionButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    GameActionButton(GameAction action, QWidget* parent = nullptr);

    [[nodiscard]] QRgb foreground() const;
    [[nodiscard]] double foregroundOpacity() const { return isEnabled() ? 1.0 : 0.5; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The font its label is drawn in: 12 px, or smaller down to 10 px where a narrow share needs it to show whole.
    [[nodiscard]] QFont labelFont() const;
    // The filled face's icon it shows instead of its glyph; none where the face cannot be read.
    [[nodiscard]] std::optional<char32_t> facePoint() const { return action_.facePoint; }

    static constexpr double kGlyphSize = 22;

protected:
    void paintButton(QPainter& painter) override;

private:
    GameAction action_;
};

// One row; every action an equal share of the width.
class GameActionBar final : public QWidget {
    Q_OBJECT
public:
    explicit GameActionBar(std::vector<GameAction> actions, QWidget* parent = nullptr);
    void setActions(std::vector<GameAction> actions);
    [[nodiscard]] const std::vector<GameActionButton*>& buttons() const { return buttons_; }

private:
    QHBoxLayout* row_;
    std::vector<GameActionButton*> buttons_;
};

// An icon button in the secondary ink with a tooltip.
[[nodiscard]] GameIconButton* gameSpectatorAction(VeradGlyph icon, const QString& tooltip, std::function<void()> action,
                                                  QWidget* parent = nullptr);

// A bordered box: an eye, the label, the trailing actions; one labelled container for screen readers.
class GameSpectatorBar final : public QWidget {
    Q_OBJECT
public:
    GameSpectatorBar(QString label, std::vector<QWidget*> trailing = {}, QWidget* parent = nullptr);
    [[nodiscard]] GameLineText* labelText() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GameLineText* label_;
};

// The line under a seat's player bar: the icon of the seat's piece, a 4-point gap and one line of 12.5-point
// secondary text cut with an ellipsis. It takes the icon; the text is named `name`.
[[nodiscard]] QWidget* gamePlayerPieceLine(QWidget* icon, const QString& text, const QString& name);

// A pill in the soft accent with an eye and the label; only as wide as it needs.
class GameSpectatorChip final : public QWidget {
    Q_OBJECT
public:
    explicit GameSpectatorChip(QString label, QWidget* parent = nullptr);
    [[nodiscard]] GameLineText* labelText() const { return label_; }
    [[nodiscard]] QRgb fillColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GameLineText* label_;
};

} // namespace kavo
