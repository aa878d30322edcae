// The plain form of a widget frame: every shown widget of a window painted once alone into a prepared image
// at pixel ratio 2 (the window with its background), drawn by a plain painter in the window's painting order.
// A piece with no clear pixel is prepared opaque (drawn as a copy); each piece keeps only its part inside the
// window that no opaque piece above it hides, as a plain painter would draw it.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kavo::bench {

class WidgetFloor {
public:
    explicit WidgetFloor(QWidget& window)
    {
        prepare(window, window, QWidget::DrawWindowBackground);
        const std::function<void(QWidget&)> walk = [&](QWidget& parent) {
            for (QObject* child : parent.children()) {
                auto* widget = qobject_cast<QWidget*>(child);
                if (!widget || !widget->isVisible() || widget->isWindow()) continue;
                prepare(window, *widget, {});
                walk(*widget);
            }
        };
        walk(window);
        // Each piece keeps only the part inside the window that no opaque piece above it hides (its bounding
        // rectangle), as a plain painter would draw it.
        const QRect inside(QPoint(), window.size());
        std::vector<std::pair<QPoint, QImage>> kept;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            const auto& [at, image] = pieces_[i];
            QRegion shown = QRegion(QRect(at, image.deviceIndependentSize().toSize()) & inside);
            for (std::size_t j = i + 1; j < pieces_.size(); ++j)
                if (!pieces_[j].second.hasAlphaChannel())
                    shown -= QRect(pieces_[j].first, pieces_[j].second.deviceIndependentSize().toSize());
            if (shown.isEmpty()) continue;
            const QRect part = shown.boundingRect();
            QImage cut = image.copy(QRect((part.topLeft() - at) * 2, part.size() * 2));
            cut.setDevicePixelRatio(2);
            kept.emplace_back(part.topLeft(), std::move(cut));
        }
        pieces_ = std::move(kept);
    }

    // One more prepared piece over the others (an effect painted beside the widgets).
    void add(QPoint at, QImage image) { pieces_.emplace_back(at, std::move(image)); }

    void paint(QPainter& painter) const
    {
        for (const auto& [at, image] : pieces_) painter.drawImage(at, image);
    }

    [[nodiscard]] std::size_t pieces() const { return pieces_.size(); }

private:
    // The least and the most alpha of any pixel.
    static std::pair<int, int> alphaRange(const QImage& image)
    {
        int least = 255;
        int most = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                least = std::min(least, qAlpha(line[x]));
                most = std::max(most, qAlpha(line[x]));
            }
        }
        return {least, most};
    }

    void prepare(QWidget& window, QWidget& widget, QWidget::RenderFlags flags)
    {
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            widget.render(&painter, QPoint(), QRegion(), flags);
        }
        const auto [least, most] = alphaRange(image);
        if (most == 0) return;
        if (least == 255) image = image.convertToFormat(QImage::Format_RGB32);
        pieces_.emplace_back(widget.mapTo(&window, QPoint()), std::move(image));
    }

    std::vector<std::pair<QPoint, QImage>> pieces_;
};

} // namespace kavo::bench
