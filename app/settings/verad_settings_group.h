// The rounded cards settings rows sit on: a group of rows with dividers (and an optional heading and
// footer), a panel holding one padded view, and a tile holding one row. Rows find the card they lie on,
// so their highlights follow its corners.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;
class QPainterPath;
class QVBoxLayout;

namespace kavo {

// The surface-filled card with the level-2 shadows (none in dark mode).
class VeradSettingsCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kGroupRadius = 24;
    static constexpr double kTileRadius = 20;

    // dividerIndent: none for a card of one child (a tile).
    VeradSettingsCard(double radius, std::optional<double> dividerIndent, QWidget* parent = nullptr);

    [[nodiscard]] double radius() const { return radius_; }
    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    // The card's rounded outline in the coordinates of the widget (which lies on it).
    [[nodiscard]] QPainterPath shapeIn(const QWidget* widget) const;
    // The card the widget lies on (itself included), or nullptr.
    [[nodiscard]] static VeradSettingsCard* enclosing(const QWidget* widget);

    // The same card for a widget that paints its own (a row outside any group).
    static void paintCard(QPainter& painter, const QRectF& box, double radius, const QObject* context);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double radius_;
    bool shadowCast_ = false;
    std::optional<double> dividerIndent_;
    QVBoxLayout* column_;
};

// Casts the level-2 shadows of a card-like widget (none in dark mode) from the first holder around it
// whose parent has room for them; the widget's first show is the time.
void veradCastSettingsShadow(QWidget* card, double radius);

class VeradSettingsGroup final : public QWidget {
    Q_OBJECT
public:
    // dividerIndent: 66 where the rows carry icons, 16 where they do not. The group takes the children.
    explicit VeradSettingsGroup(std::vector<QWidget*> children, std::optional<QString> title = std::nullopt,
                                QWidget* footer = nullptr, double dividerIndent = 66, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    [[nodiscard]] VeradSettingsCard* card() const { return card_; }
    // Whether the context lies in a group or a tile.
    [[nodiscard]] static bool contains(const QWidget* context);

private:
    VeradSettingsCard* card_;
};

// A group (indent 66) whose one child is padded by the padding, 16 on every side by default.
[[nodiscard]] VeradSettingsGroup* veradSettingsPanel(QWidget* child, std::optional<QMargins> padding = std::nullopt);

// One child on a card of radius 20.
class VeradSettingsTile final : public QWidget {
    Q_OBJECT
public:
    explicit VeradSettingsTile(QWidget* child, QWidget* parent = nullptr);
    [[nodiscard]] VeradSettingsCard* card() const { return card_; }

private:
    VeradSettingsCard* card_;
};

} // namespace kavo
