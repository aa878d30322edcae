// The space a screen grants the board below it: a layout that knows how much room its board area has
// (the stage beside a side column) publishes it, and boards below size themselves from it rather than
// from the whole window.
#pragma once

#include "verad/verad_adaptive_layout.h"
#include "verad/verad_scope.h"

#include <QSizeF>

#include <optional>

namespace kavo {

class VeradBoardBounds final : public VeradScope {
    Q_OBJECT
public:
    VeradBoardBounds(QWidget* host, QSizeF bounds);
    void setBounds(QSizeF bounds);
    [[nodiscard]] QSizeF bounds() const { return bounds_; }

    // The bounds published nearest above the context, or none.
    [[nodiscard]] static std::optional<QSizeF> of(const QObject* context);

private:
    QSizeF bounds_;
};

// The board side for the context: from the published bounds above it, else from the view.
[[nodiscard]] double veradBoardExtent(const QObject* context, const VeradViewInsets& view,
                                      const VeradBoardOptions& options = {});

} // namespace kavo
