// The view scope: the adaptive layout of its host (width class, short flag, hinge) and the text scale,
// for every widget below; it follows the host's size and tells the widgets when the layout changes.
#pragma once

#include "verad/verad_adaptive_layout.h"
#include "verad/verad_scope.h"

#include <vector>

namespace kavo {

class VeradViewScope final : public VeradScope {
    Q_OBJECT
public:
    explicit VeradViewScope(QWidget* host);

    [[nodiscard]] const VeradAdaptiveLayout& layout() const { return layout_; }
    [[nodiscard]] double textScale() const { return textScale_; }

    void setDisplayFeatures(std::vector<VeradDisplayFeature> features);
    void setTextScale(double scale);

    // The nearest scope's layout, or the layout of the context's own window size when there is none.
    [[nodiscard]] static VeradAdaptiveLayout layoutOf(const QWidget* context);
    // The nearest scope's text scale; 1 when there is none.
    [[nodiscard]] static double textScaleOf(const QObject* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void resolve();

    std::vector<VeradDisplayFeature> features_;
    VeradAdaptiveLayout layout_;
    double textScale_ = 1;
};

} // namespace kavo
