// The scrolling side column of a wide board page.
#include "games/shell/game_side_panel.h"

#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace kavo {
namespace {

// The content forwards its parts' requests for a new layout to the page's layout.
class SidePanelContent final : public QWidget {
public:
    SidePanelContent(std::function<void()> changed, QWidget* parent) : QWidget(parent), changed_(std::move(changed)) {}

protected:
    bool event(QEvent* event) override
    {
        // Qt sends this event when something in the content's layout has changed its size needs.
        // The callback is told first, then the event takes its normal course; an empty callback is
        // skipped.
        if (event->type() == QEvent::LayoutRequest && changed_) changed_();
        return QWidget::event(event);
    }

private:
    std::function<void()> changed_;
};

} // namespace

GameSidePanel::GameSidePanel(std::function<void()> changed, QWidget* parent)
    : QScrollArea(parent), content_(new SidePanelContent(std::move(changed), this))
{
    setObjectName(QStringLiteral("game-side-panel"));
    VeradStyle::applyToScrollBars(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content's size is set by setContentHeight; a resizable area would override it.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    veradSetSeeThroughWidget(this, content_);
}

// The policy is switched before the width is read, so the caller can measure its content for the
// view it will get.
int GameSidePanel::setScrolling(bool scrolling)
{
    setVerticalScrollBarPolicy(scrolling ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    return viewport()->width();
}

bool GameSidePanel::scrolls() const { return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

void GameSidePanel::setContentHeight(int height)
{
    // Call after setScrolling, whose bar changes the viewport's width. Content of 300 in a
    // viewport of 500 is stretched to 500, so it fills the view.
    content_->resize(viewport()->width(), std::max(height, viewport()->height()));
}

} // namespace kavo
