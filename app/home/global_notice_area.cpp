// The global notice area.
#include "home/global_notice_area.h"

#include "home/network_status_banner.h"
#include "home/notice_fill.h"
#include "home/v2_status.h"
#include "session/app_state.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_scope.h"
#include "verad/verad_show_if.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

// Stacks the network banner over the key notices and paints one fill behind both. A change of the
// session or key-notice slice, or of the scopes around the widget, runs refresh, which gives the
// fill its target, shows or hides the whole area and asks for a repaint. paintEvent then takes the
// colour the fill reports at that moment, which is read apart from the target.
GlobalNoticeArea::GlobalNoticeArea(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), banner_(new NetworkStatusBanner(state, false, this)),
      keyNotices_(new V2Status(state, true, this)), fill_(std::make_unique<NoticeFill>(this))
{
    setObjectName(QStringLiteral("global-notice-area"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner_);
    column->addWidget(keyNotices_);
    state_.whenChanged(StateSlice::session | StateSlice::keyNotices, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    refresh();
}

// Defined here, where NoticeFill is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
GlobalNoticeArea::~GlobalNoticeArea() = default;

bool GlobalNoticeArea::noticeVisible(const AppState& state)
{
    const KeyNoticeSlice& keys = state.keyNotices();
    return state.session().networkUnavailable || keys.ownKeyMismatch || keys.contactKeyChanged || keys.groupKeyChanged;
}

QRgb GlobalNoticeArea::fillTarget() const
{
    return fill_->target();
}

void GlobalNoticeArea::refresh()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    fill_->setTarget(state_.session().networkUnavailable ? noticeErrorColors(theme).fill : theme.tokens.canvas);
    veradShowIf(this, noticeVisible(state_));
    update();
}

void GlobalNoticeArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(fill_->color()));
}

} // namespace kavo
