// Whether a face is painted from inside the paint of a widget around it: a face rendered by hand there
// re-enters Qt's paint of the window. The watch runs each ancestor's paint itself, so it knows when one is
// under way; the face counts the paints it gets meanwhile.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace kavo::test {

// A plain face of one colour.
class GameNestedPaintFace final : public QWidget {
public:
    explicit GameNestedPaintFace(QWidget* parent = nullptr) : QWidget(parent) {}

    // Watches the paints of the widgets the face stands in now, up to its window.
    void watchAncestors()
    {
        for (QWidget* around = parentWidget(); around != nullptr; around = around->parentWidget()) around->installEventFilter(&watch_);
    }
    [[nodiscard]] int paints() const { return paints_; }
    [[nodiscard]] int nestedPaints() const { return nested_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints_;
        if (watch_.depth > 0) ++nested_;
        QPainter(this).fillRect(rect(), Qt::darkCyan);
    }

private:
    class Watch final : public QObject {
    public:
        int depth = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint) return false;
            ++depth;
            watched->event(event);
            --depth;
            return true;
        }
    };
    Watch watch_;
    int paints_ = 0;
    int nested_ = 0;
};

} // namespace kavo::test
