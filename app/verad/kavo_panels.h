// Panels and the small blocks screens build from them: the bordered surface panel, the larger card, the
// empty-list message, the information banner, the section header, the round feature badge and the
// page backdrop.
#pragma once

#include "verad/verad_tokens.h"

#include <QMargins>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kavo {

// A surface box with a 1 px line, corner radius 8 and one soft shadow cast past it, drawn inside its margin; its
// layout holds the children inside margin + padding.
class KavoPanel : public QWidget {
public:
    explicit KavoPanel(QWidget* parent = nullptr, QMargins padding = {16, 16, 16, 16}, QMargins margin = {});

    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    // The painted box in the panel's coordinates.
    [[nodiscard]] QRectF box() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins margin_;
    QVBoxLayout* column_;
};

// The card of grids and lists: the theme's card colour, radius 24, the tokens' e1 shadows, no line.
class VeradCard final : public QWidget {
public:
    explicit VeradCard(QWidget* parent = nullptr);
    [[nodiscard]] QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* column_;
};

// The round feature badge: the feature icon of a toolkit icon at 42.
class CircleIcon final : public QWidget {
public:
    static constexpr int kSize = 42;
    explicit CircleIcon(const QString& iconName, QWidget* parent = nullptr);
    [[nodiscard]] QString iconName() const { return icon_; }

private:
    QString icon_;
};

// A panel with the feature badge, a bold title and a muted message, centred, 34 px clear above and below.
class EmptyState final : public QWidget {
public:
    EmptyState(const QString& iconName, const QString& title, const QString& message, QWidget* parent = nullptr);
};

// A warm, lightly tinted note with the information gem before its text.
class InfoBanner final : public QWidget {
public:
    static constexpr QRgb kTint = 0xFFF5B84B;
    explicit InfoBanner(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A gem icon at 19 in the accent and a one-line bold title that ends in an ellipsis.
class SectionHeader final : public QWidget {
public:
    SectionHeader(const QString& iconName, const QString& title, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString title_;
};

// The page's plain canvas behind its content.
class KavoBackdrop final : public QWidget {
public:
    explicit KavoBackdrop(QWidget* child, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kavo
