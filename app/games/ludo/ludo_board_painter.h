// The still layer of the ludo board: frame, hangars, the 52-cell track, the home lanes, the centre and,
// under "flight", the flight lines and take-off pads; with the four colour roles of a seat colour and the
// board's light and dark look. Drawn in board units (a cell is 1) and turned by whole quarter turns.
#pragma once

#include <QColor>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QPainter;

namespace kavo {
class BoardRaster;
}

namespace kavo::ludo {

struct LudoHue {
    QRgb base;
    QRgb deep;
    QRgb light;
    QRgb pale;
    // Text in the hue on the page: the deep shade on a light page, the light one on a dark page.
    [[nodiscard]] QRgb ink(bool dark) const { return dark ? light : deep; }
};

// The hue of a colour name; an unknown name gives "red".
[[nodiscard]] const LudoHue& ludoHue(const QString& name);

// Channel-wise a + (b − a)·t, alpha included.
[[nodiscard]] QColor ludoLerp(QColor a, QColor b, double t);
// The colour with its opacity replaced by alpha (0..1).
[[nodiscard]] QColor ludoAlpha(QColor colour, double alpha);

struct LudoBoardTheme {
    bool dark = false;

    [[nodiscard]] QColor rim() const;
    [[nodiscard]] QColor frameTop() const;
    [[nodiscard]] QColor laneFill(const LudoHue& hue) const;
    [[nodiscard]] QColor neutral() const;
    [[nodiscard]] QColor mutingTarget() const;
    [[nodiscard]] static QColor ground();
};

// A rectangle given for colour index 0 turned by turns quarter turns clockwise about (7.5, 7.5).
[[nodiscard]] QRectF ludoTurnRect(const QRectF& rect, int turns);

class LudoBoardPainter final {
public:
    LudoBoardPainter(std::string rule, QStringList colours, std::set<int> active, LudoBoardTheme theme, int quarterTurns,
                     bool legacy = false, BoardRaster* raster = nullptr, std::optional<double> devicePixelRatio = {});

    void paint(QPainter& canvas, QSizeF size) const;
    [[nodiscard]] bool shouldRepaint(const LudoBoardPainter& old) const;
    // The raster cache's content key of this board.
    [[nodiscard]] QString layerKey() const;

    [[nodiscard]] const LudoHue& hueOf(int k) const;
    [[nodiscard]] QColor muted(QColor colour, int k) const;
    [[nodiscard]] const QStringList& colours() const { return colours_; }

private:
    void drawBoard(QPainter& p, double side) const;
    void frame(QPainter& p) const;
    void hangar(QPainter& p, int k) const;
    void track(QPainter& p) const;
    void lane(QPainter& p, int k) const;
    void centre(QPainter& p) const;
    void flightLine(QPainter& p, int k) const;
    void takeoff(QPainter& p, int k) const;
    void tile(QPainter& p, const QRectF& rect, QColor colour) const;
    [[nodiscard]] bool inPlay(int k) const { return active_.count(k) != 0; }
    [[nodiscard]] bool flightDecor() const { return rule_ == "flight" && !legacy_; }

    std::string rule_;
    QStringList colours_;
    std::set<int> active_;
    LudoBoardTheme theme_;
    int quarterTurns_;
    bool legacy_;
    BoardRaster* raster_;
    std::optional<double> devicePixelRatio_;
};

// Shared shapes of the board, in board units.
void paintLudoStar(QPainter& p, QPointF centre, QColor colour);
void paintLudoArrow(QPainter& p, QPointF tail, QPointF head, QColor colour);

} // namespace kavo::ludo
