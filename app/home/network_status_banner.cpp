// The network status banner.
#include "home/network_status_banner.h"

#include "home/notice_fill.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_show_if.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

// The crossed-out Wi-Fi mark: three arcs and a dot, struck through from top left to bottom right.
class NetworkStatusBanner::Mark final : public QWidget {
public:
    explicit Mark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(20, 20);
        veradHideFromAccessibility(this);
    }
    // Zero is fully transparent. Setting this plain field repaints nothing, so whoever sets it
    // must call update() too.
    QRgb color = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgba(color), 1.8, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const QPointF base(10, 16);
        for (double radius : {4.5, 8.5, 12.5}) {
            // Each box is centred on the dot, which makes the arcs concentric. The largest reaches
            // up to y = 16 - 12.5 = 3.5, so with half the pen's width it still fits the 20 px
            // square.
            const QRectF box(base.x() - radius, base.y() - radius, 2 * radius, 2 * radius);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // this starts at 45 degrees and spans 90, a quarter circle centred on straight up.
            painter.drawArc(box, 45 * 16, 90 * 16);
        }
        painter.setBrush(QColor::fromRgba(color));
        painter.drawEllipse(base, 1.2, 1.2);
        painter.drawLine(QPointF(3, 3), QPointF(17, 17));
    }
};

NetworkStatusBanner::NetworkStatusBanner(AppState& state, bool always, QWidget* parent)
    : QWidget(parent), state_(state), always_(always), mark_(new Mark(this)), text_(new QLabel(this)),
      fill_(std::make_unique<NoticeFill>(this))
{
    setObjectName(QStringLiteral("network-status-banner"));
    text_->setObjectName(QStringLiteral("network-status-text"));
    text_->setWordWrap(true);
    QFont font = text_->font();
    font.setWeight(QFont::DemiBold);
    text_->setFont(font);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 1);
    state_.whenChanged(StateSlice::session | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    // Run once by hand, so that text, colours and visibility are set before any change arrives.
    refresh();
}

// Defined here, where NoticeFill is a complete type, because unique_ptr needs that to delete it.
NetworkStatusBanner::~NetworkStatusBanner() = default;

bool NetworkStatusBanner::shows() const
{
    // With always_ set the network state has no say in visibility; refresh() still updates the
    // text and colours.
    return always_ || state_.session().networkUnavailable;
}

QRgb NetworkStatusBanner::fillTarget() const
{
    // The colour last set in refresh(). Painting uses fill_->color() instead, so the two need not
    // be equal at a given moment.
    return fill_->target();
}

void NetworkStatusBanner::refresh()
{
    veradShowIf(this, shows());
    const NoticeErrorColors colors = noticeErrorColors(VeradThemeScope::of(this));
    fill_->setTarget(colors.fill);
    mark_->color = colors.ink;
    mark_->update();
    veradSetTextColor(text_, colors.ink);
    // Only an account on this computer has local history to promise.
    const bool localHistory = state_.session().user.has_value();
    text_->setText(state_.t().call(localHistory ? QStringLiteral("offline") : QStringLiteral("serverUnavailable")));
    // The alert in showEvent() is raised for the banner and not for its label, so the banner needs
    // the same words as its own name.
    setAccessibleName(text_->text());
}

void NetworkStatusBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted by the parent, so the fill lies beneath the mark and the label.
    painter.fillRect(rect(), QColor::fromRgba(fill_->color()));
}

// Runs at each showing, so a banner that was hidden and comes back raises the alert again, while a
// refresh() that leaves it visible does not.
void NetworkStatusBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A live region: assistive technology reads the banner as soon as it shows.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace kavo
