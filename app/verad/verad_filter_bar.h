// Filter chips and the filter bar: fully rounded pills, ink-filled when selected, in a horizontally
// scrolling row that glides the newly selected chip into its middle (or as far as the row goes).
#pragma once

#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <QScrollArea>

#include <map>
#include <utility>
#include <vector>

namespace kavo {

class VeradAnimation;

class VeradFilterChip final : public VeradPaintedButton {
    Q_OBJECT
public:
    explicit VeradFilterChip(const QString& label, bool selected = false, QWidget* parent = nullptr);

    // (fill, text): selected is ink on canvas (dark) or surface (light); else surface and inkSecondary.
    [[nodiscard]] static std::pair<QRgb, QRgb> colors(const VeradTokens& tokens, bool selected);

    void setSelected(bool selected);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintButton(QPainter& painter) override;

private:
    VeradAnimation* selection_;
};

struct VeradFilterChoice {
    QString id;
    QString label;
};

class VeradFilterBar final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kEndPadding = 20;
    static constexpr int kChipGap = 8;

    VeradFilterBar(std::vector<VeradFilterChoice> choices, QString selected, QString semanticLabel,
                   QString keyPrefix, QWidget* parent = nullptr);

    void setChoices(std::vector<VeradFilterChoice> choices);
    // A change of the selection is revealed once, after the frame that shows it.
    void setSelected(const QString& id);
    [[nodiscard]] const QString& selected() const { return selected_; }
    [[nodiscard]] VeradFilterChip* chip(const QString& id) const;
    [[nodiscard]] int scrollOffset() const;
    [[nodiscard]] QSize sizeHint() const override;

signals:
    void selectedChanged(const QString& id); // a chip was tapped; the owner calls setSelected

private:
    void rebuild();
    void reveal(const QString& id);

    std::vector<VeradFilterChoice> choices_;
    QString selected_;
    QString keyPrefix_;
    QWidget* row_;
    std::map<QString, VeradFilterChip*> chips_;
    VeradAnimation* scroll_;
};

} // namespace kavo
