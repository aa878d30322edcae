// Keeps its child clear of an occluding fold or hinge of the view: the child takes the largest part of the
// box on one side of the band (the upper part for a horizontal one), else the whole box.
#pragma once

#include "verad/verad_adaptive_layout.h"

#include <QWidget>

#include <optional>

namespace kavo {

class VeradHingeAvoider final : public QWidget {
public:
    // The hinge comes from the view scope above (in the scope host's coordinates) unless one is set.
    explicit VeradHingeAvoider(QWidget* child, QWidget* parent = nullptr);

    void setHinge(std::optional<VeradHinge> hinge);
    [[nodiscard]] QWidget* child() const { return child_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void arrange();

    QWidget* child_;
    std::optional<VeradHinge> hinge_;
    bool hingeSet_ = false;
};

} // namespace kavo
