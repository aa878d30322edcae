// The hall's cards: a game card with its cover, name and summary line; the quick cards (plain, or
// featured with orbs, an action pill and a thumbnail); and the room tile with its picture, name, state
// and invited pill. They hold no state: the hall builds them and gives them their callbacks.
#pragma once

#include "base/json.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_tokens.h"

#include <QAbstractButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QLabel;

namespace kavo {

class AppState;
class VeradPressScale;
struct VeradElidedLines;

// A pressable card that draws its own rounded surface and shrinks while pressed.
class HallCardBase : public QAbstractButton {
public:
    HallCardBase(double radius, double pressedScale, QWidget* parent);
    ~HallCardBase() override;
    // Without a tap the card neither reacts nor shrinks, and is announced as unavailable.
    void setTap(std::function<void()> tap);
    [[nodiscard]] bool hasTap() const { return bool(tap_); }
    [[nodiscard]] double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The card's fill.
    virtual void paintCard(QPainter& painter, const QRectF& card);
    // The shadows it casts in a light theme (the level-2 ones), and how far it is scaled down now.
    [[nodiscard]] virtual VeradShadowList shadows(const VeradTokens& tokens) const;
    [[nodiscard]] virtual double shadowScale() const;

    double radius_;
    VeradPressScale* press_;
    std::function<void()> tap_;
    QObject* shadowCast_ = nullptr;
};

class VeradGameCard final : public HallCardBase {
public:
    VeradGameCard(const AppState& state, const Json& game, double artHeight, std::function<void()> tap, bool creating,
                  QWidget* parent = nullptr);

    [[nodiscard]] bool creating() const { return creating_; }
    [[nodiscard]] double creatingScale() const { return creating_ ? 0.97 : 1.0; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] double shadowScale() const override;

private:
    double artHeight_;
    bool creating_;
    QWidget* art_;
    QLabel* name_;
    QLabel* detail_;
};

struct HallTint {
    QRgb fill = 0;
    QRgb ink = 0;
};

class VeradQuickCard final : public HallCardBase {
public:
    VeradQuickCard(QString title, QString subtitle, VeradGlyph glyph, std::function<void()> tap, bool featured,
                   std::optional<QString> actionLabel, QWidget* thumbnail, std::optional<HallTint> tint, const QString& key,
                   QWidget* parent = nullptr);

    [[nodiscard]] bool featured() const { return featured_; }
    [[nodiscard]] int endPadding() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // The lines the card draws at a width: at most two each, the second ending in an ellipsis after a whole word when the text goes on.
    [[nodiscard]] QStringList titleLines(int width) const;
    [[nodiscard]] QStringList subtitleLines(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintCard(QPainter& painter, const QRectF& card) override;
    [[nodiscard]] VeradShadowList shadows(const VeradTokens& tokens) const override;

private:
    [[nodiscard]] QFont titleFont() const;
    [[nodiscard]] QFont subtitleFont() const;
    [[nodiscard]] double textWidth(int width) const;
    [[nodiscard]] VeradElidedLines titleAt(int width) const;
    [[nodiscard]] VeradElidedLines subtitleAt(int width) const;
    // The title and the subtitle whole, one a line, those of them the card cuts at a width.
    [[nodiscard]] QString cutTextsAt(int width) const;

    QString title_;
    QString subtitle_;
    VeradGlyph glyph_;
    bool featured_;
    std::optional<QString> action_;
    QWidget* thumbnail_;
    std::optional<HallTint> tint_;
};

class VeradGameRoomTile final : public HallCardBase {
public:
    VeradGameRoomTile(const AppState& state, const Json& room, const Json* game, std::function<void()> tap, const QString& key,
                      QWidget* parent = nullptr);

    [[nodiscard]] QString nameText() const { return name_; }
    [[nodiscard]] QString stateText() const { return line_; }
    [[nodiscard]] bool invited() const { return invited_; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(280, 72); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintCard(QPainter& painter, const QRectF& card) override;
    [[nodiscard]] VeradShadowList shadows(const VeradTokens& tokens) const override;

private:
    QString name_;
    QString line_;
    bool invited_;
    QString invitedText_;
    QWidget* picture_ = nullptr;
};

} // namespace kavo
