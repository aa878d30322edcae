// Layout arithmetic for a window that can be narrow, wide, short or split by a fold: width classes,
// hinges, navigation kind, the two-pane split, readable columns, board sides and hall columns.
#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QString;

namespace kavo {

enum class VeradWidthClass { compact, medium, expanded, large };
enum class VeradNavigationKind { rail, bar };

// A display feature of the view as the platform reports it, in view coordinates.
struct VeradDisplayFeature {
    enum class Type { fold, hinge, cutout, unknown };
    enum class Posture { flat, halfOpened, unknown };
    QRectF bounds;
    Type type = Type::unknown;
    Posture posture = Posture::unknown;
};

// One fold or hinge band across the whole view.
struct VeradHinge {
    QRectF bounds;
    bool vertical = false;  // splits the view into left and right
    bool occluding = false; // content must not sit on or across it
    friend bool operator==(const VeradHinge&, const VeradHinge&) = default;
    // "VeradHinge(vertical, QRectF(...), occluding: true)".
    [[nodiscard]] QString toString() const;
};

struct VeradAdaptiveLayout {
    QSizeF size;
    VeradWidthClass widthClass = VeradWidthClass::compact;
    bool isShort = false;
    std::optional<VeradHinge> hinge;

    [[nodiscard]] static VeradAdaptiveLayout resolve(QSizeF size,
                                                     const std::vector<VeradDisplayFeature>& displayFeatures = {});
    // A rail unless the window is compact and of normal height.
    [[nodiscard]] VeradNavigationKind navigation() const;
    friend bool operator==(const VeradAdaptiveLayout&, const VeradAdaptiveLayout&) = default;
};

struct VeradPaneSplit {
    double listWidth = 0; // from the left edge of the split area
    double gap = 0;       // the hinge's width when on a hinge, else 0
    bool onHinge = false;
    friend bool operator==(const VeradPaneSplit&, const VeradPaneSplit&) = default;
    [[nodiscard]] QString toString() const;
};

// The room around the board when no board space is published.
struct VeradViewInsets {
    double viewHeight = 0;
    double safeTop = 0;
    double safeBottom = 0;
    double keyboardBottom = 0;
};

struct VeradBoardOptions {
    double minExtent = 280;
    double reserved = 120;
    std::optional<double> maxExtent; // unbounded when unset
};

inline constexpr double kVeradReadableMaxWidth = 720;

[[nodiscard]] VeradWidthClass veradWidthClassOf(double width);
[[nodiscard]] QString veradWidthClassText(VeradWidthClass widthClass);
[[nodiscard]] QString veradNavigationKindText(VeradNavigationKind kind);

// The first fold or hinge that crosses the whole view, or none.
[[nodiscard]] std::optional<VeradHinge> veradHingeOf(QSizeF size, const std::vector<VeradDisplayFeature>& features);
// The largest part of rect that keeps clear of an occluding hinge (the upper part for a horizontal one).
[[nodiscard]] QRectF veradAvoidHinge(const QRectF& rect, const std::optional<VeradHinge>& hinge);
// Split of an area starting at left (view coordinates) of the given width into list and detail panes.
[[nodiscard]] VeradPaneSplit veradPaneSplit(const std::optional<VeradHinge>& hinge, double left, double width);
// Side padding that centres a column of at most 720 in the given width (0 when unbounded).
[[nodiscard]] double veradReadablePadding(double maxWidth);
// Side of a square board: from the published board space when there is one, else from the view.
[[nodiscard]] double veradBoardExtent(const std::optional<QSizeF>& boardSpace, const VeradViewInsets& view,
                                      const VeradBoardOptions& options = {});
// Columns of the game hall for a content width inside a window of the view width.
[[nodiscard]] int veradGameHallColumns(double contentWidth, double viewWidth);

} // namespace kavo
