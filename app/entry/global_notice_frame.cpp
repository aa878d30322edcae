// The global notice frame.
#include "entry/global_notice_frame.h"

#include "home/global_notice_area.h"

#include <QVBoxLayout>

namespace kavo {

GlobalNoticeFrame::GlobalNoticeFrame(AppState& state, QWidget* screen, QWidget* parent)
    : QWidget(parent), area_(new GlobalNoticeArea(state, this)), screen_(screen)
{
    setObjectName(QStringLiteral("global-notice-frame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The area takes the top of the window while it shows; the screen below gets it back when it goes.
    column->addWidget(area_);

    // The framed screen is one container for accessibility services.
    screen_->setParent(this);
    screen_->setAccessibleName(screen_->accessibleName().isEmpty() ? screen_->objectName() : screen_->accessibleName());
    column->addWidget(screen_, 1);
}

bool GlobalNoticeFrame::noticeVisible(const AppState& state)
{
    return GlobalNoticeArea::noticeVisible(state);
}

} // namespace kavo
