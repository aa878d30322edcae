// The contact forms' bottom sheet.
#include "contacts/contact_bottom_sheet.h"

#include "verad/verad_scroll_content.h"
#include "verad/verad_sheet_card.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// Shows the given content in a panel at the bottom edge of an overlay, centred and scrolling when
// it is too tall. The constructor puts the content into a scroll area and watches it for layout
// requests; each request runs layoutPanel, which measures the content again and moves the panel.
constexpr int kMaxWidth = 560;

} // namespace

ContactBottomSheet::ContactBottomSheet(QWidget* content, const QString& key) : VeradOverlay(Options{}), content_(content)
{
    setObjectName(key);
    panel_ = new VeradSheetCard(this, true);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 12, 0, 0);
    scroll_ = new QScrollArea(panel_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    veradSetSeeThroughWidget(scroll_, content_);
    layout->addWidget(scroll_);
    // The content grows and shrinks with its views: the sheet follows.
    content_->installEventFilter(this);
}

bool ContactBottomSheet::isCurrent() const
{
    const VeradOverlayHost* host = VeradOverlayHost::find(this);
    return host && host->top() == this && !isDismissed();
}

// Only watches: the event goes on to the base class, so the content still handles its own layout
// request.
bool ContactBottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest) layoutPanel();
    return VeradOverlay::eventFilter(watched, event);
}

QRect ContactBottomSheet::panelRect() const
{
    return panel_->geometry();
}

// The extra 12 is the panel's top margin. In a 1000 by 800 overlay, content 300 high gives a panel
// 560 wide and 312 high at x 220, y 488; content of 900 is held to 788 and scrolls.
void ContactBottomSheet::layoutPanel()
{
    const int w = std::min(width(), kMaxWidth);
    const int wanted = content_->hasHeightForWidth() ? content_->heightForWidth(w) : content_->sizeHint().height();
    const int most = std::max(120, height() - 12);
    const int h = std::min(wanted + 12, most);
    panel_->setGeometry((width() - w) / 2, height() - h, w, h);
}

} // namespace kavo
