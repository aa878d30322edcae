// The segmented selector: two or more side-by-side segments on one rounded track, the chosen one raised
// on the surface colour; equally wide while every label fits its share, else each label whole. It reads as a radio group: Tab stops at the chosen segment, the arrow keys (and
// Home, End) move to a neighbour and ask for it, Space and Enter ask for the focused one. Like the switch
// it only asks: the owner answers with setSelected.
#pragma once

#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_tokens.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace kavo {

class VeradAnimation;

struct VeradSegmentChoice {
    QString id;
    QString label;
    std::optional<VeradGlyph> glyph;
};

// One segment; its label is its accessible name, its selection the radio button's checked state.
class VeradSegment final : public VeradPaintedButton {
    Q_OBJECT
public:
    VeradSegment(VeradSegmentChoice choice, bool selected, QWidget* parent);

    // (fill, ink): chosen is ink on the surface; else no fill and inkSecondary.
    [[nodiscard]] static std::pair<QRgb, QRgb> colors(const VeradTokens& tokens, bool selected);

    void setChosen(bool chosen);
    [[nodiscard]] const QString& id() const { return choice_.id; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    // Arrow keys: a step in reading order (+1 toward the end); Home and End: to the first or last.
    void stepRequested(int steps);
    void endRequested(bool last);

protected:
    void paintButton(QPainter& painter) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VeradSegmentChoice choice_;
    VeradAnimation* selection_;
};

class VeradSegmented final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTrackInset = 3;  // between the track's edge and a raised segment
    static constexpr double kTrackRadius = 14;

    // The segments' keys are keyPrefix followed by their ids; the name is the group's accessible name.
    VeradSegmented(std::vector<VeradSegmentChoice> choices, QString selected, QString accessibleName,
                   QString keyPrefix, QWidget* parent = nullptr);

    void setSelected(const QString& id);
    [[nodiscard]] const QString& selected() const { return selected_; }
    [[nodiscard]] VeradSegment* segment(const QString& id) const;
    [[nodiscard]] int count() const { return int(segments_.size()); }

    // The segments' widths across the given width, in reading order.
    [[nodiscard]] std::vector<int> widthsFor(int width) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void selectedChanged(const QString& id); // a segment was asked for; the owner calls setSelected

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();
    // Moves the focus to the segment and asks for it; the index wraps around the ends.
    void moveTo(int index);
    void keepTabStop();

    std::vector<VeradSegment*> segments_;
    QString selected_;
};

} // namespace kavo
