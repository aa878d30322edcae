// A transcript of plain rows of known heights in a shown window, with animations on the virtual clock.
#pragma once

#include "conversation/chat_transcript_view.h"
#include "tests/verad/verad_widget_fixture.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <random>
#include <vector>

namespace kavo::test {

// A row whose height the test sets.
class FixedRow final : public QWidget {
public:
    int rowHeight = 40;
    int index = -1;
    [[nodiscard]] QSize sizeHint() const override { return {100, rowHeight}; }
};

class TranscriptTest : public VeradWidgetTest {
protected:
    // Rows "m0" … (m0 newest) of the given heights.
    void makeRows(std::vector<int> heights, QSize size = {360, 800})
    {
        heights_ = std::move(heights);
        window_ = std::make_unique<QWidget>();
        window_->resize(size);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new ChatTranscriptView(clock, [this](int index, QWidget* recycled) {
            auto* row = recycled != nullptr ? static_cast<FixedRow*>(recycled) : new FixedRow;
            ++built;
            row->index = index;
            row->rowHeight = heights_[static_cast<std::size_t>(index)];
            row->setObjectName(view->keys()[index]);
            row->updateGeometry();
            return row;
        });
        layout->addWidget(view);
        showExposed(*window_);
        view->setRows(keysFor(static_cast<int>(heights_.size())));
    }

    static QStringList keysFor(int count, int first = 0)
    {
        QStringList keys;
        keys.reserve(count);
        for (int i = 0; i < count; ++i) keys << QStringLiteral("m%1").arg(first + i);
        return keys;
    }

    static std::vector<int> randomHeights(int count, unsigned seed = 7)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> lines(1, 12);
        std::vector<int> heights;
        for (int i = 0; i < count; ++i) heights.push_back(20 + 18 * lines(random));
        return heights;
    }

    // The row's rectangle in the viewport, or an empty one when it is not built.
    [[nodiscard]] QRect rowRect(const QString& key) const
    {
        QWidget* row = view->rowWidget(key);
        return row ? row->geometry() : QRect();
    }

    std::vector<int> heights_;
    std::unique_ptr<QWidget> window_;
    ChatTranscriptView* view = nullptr;
    int built = 0;
};

} // namespace kavo::test
