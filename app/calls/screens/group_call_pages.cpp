// The screens of group video.
#include "calls/screens/group_call_pages.h"

#include "base/async.h"
#include "calls/group_call_controller.h"
#include "calls/group_call_integration.h"
#include "session/app_state.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// Draws group video from the controller's state and sends the user's presses back to it. A change
// signal, or the page being shown, runs the page's rebuild, which reads phase, peers and switches,
// replaces the tiles and sets the controls; layoutTiles then places the tiles by groupCallGrid.
// The header button follows the same pattern on a smaller scale and reaches the page through an
// opener handed to the integration. Neither widget owns the controller, so both hold it by
// QPointer and start its operations as detached coroutines.
constexpr QRgb pageBackground = 0xFF0B0D10;
constexpr QRgb tileBackground = 0xFF1C2026;
constexpr QRgb callRed = 0xFFE5484D;
constexpr QRgb callGreen = 0xFF2F9E5B;
constexpr QRgb callGrey = 0xFF3A3F47;
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb dimWhite = 0xB3FFFFFF;
constexpr double gap = 8;
constexpr double minTileHeight = 96;

// A diagonal stroke over a glyph: its medium is off.
void paintCross(QPainter& painter, const QRectF& box, QRgb color, double width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor::fromRgba(color), width, Qt::SolidLine, Qt::RoundCap};
    painter.setPen(pen);
    // The ends are inset by 15 percent of the box. In a 16 px box the stroke runs from 2.4 to 13.6
    // on both axes, so its round caps stay inside.
    painter.drawLine(box.topLeft() + QPointF(box.width() * 0.15, box.height() * 0.15),
                     box.bottomRight() - QPointF(box.width() * 0.15, box.height() * 0.15));
    painter.restore();
}

QLabel* whiteLabel(const QString& text, double pointScale, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // The scale multiplies the label's own point size: 1.3 on a 10 point font gives 13.
    font.setPointSizeF(font.pointSizeF() * pointScale);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(white));
    label->setPalette(palette);
    return label;
}

// One participant: the camera's frame covering the tile, or a person outline on a dark ground, under a
// translucent bar with the name and, when the microphone is off, a crossed-out microphone.
class PeerTile final : public QWidget {
public:
    PeerTile(GroupCallPeer peer, QWidget* parent) : QWidget(parent), peer_(std::move(peer))
    {
        setObjectName(QStringLiteral("group-video-tile"));
        setAccessibleName(peer_.name);
        // New frames repaint the tile without the page's help. Other changes, such as a name or a
        // muted microphone, come with a new tile, because peer_ is this tile's own copy.
        if (peer_.videoTrack) connect(peer_.videoTrack.get(), &RoomTrack::frameChanged, this, [this] { update(); });
    }
    [[nodiscard]] const GroupCallPeer& peer() const { return peer_; }
    [[nodiscard]] bool showsVideo() const
    {
        // A camera can be on before its first frame has come; until then the outline is painted
        // instead of an empty picture.
        return peer_.cameraEnabled && peer_.videoTrack && !peer_.videoTrack->frame().isNull();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        QPainterPath clip;
        clip.addRoundedRect(box, 12, 12);
        // Set before the first fill, so that the ground, the video and the name bar are all cut to
        // the rounded corners.
        painter.setClipPath(clip);
        painter.fillRect(box, QColor::fromRgba(tileBackground));
        if (showsVideo()) {
            // Cover the tile, not mirrored.
            const QImage frame = peer_.videoTrack->frame();
            // A 640 by 480 frame on a 300 by 300 tile grows to 400 by 300. The target then starts
            // 50 px left of the tile, and the clip cuts 50 px off both sides.
            const QSizeF scaled = QSizeF(frame.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
            painter.drawImage(target, frame);
        } else {
            // Two fifths of the tile's height, at most 48 px: a 96 px tile gets 38.4. The further
            // 8 px in the translation lift the outline, as the bar takes the bottom 28.
            const double size = std::min(48.0, box.height() * 0.4);
            painter.save();
            painter.translate(box.center() - QPointF(size / 2, size / 2 + 8));
            paintVeradGlyph(painter, VeradGlyph::person, QSizeF(size, size), dimWhite, devicePixelRatioF());
            painter.restore();
        }
        const double barHeight = 28;
        const QRectF bar(box.left(), box.bottom() - barHeight, box.width(), barHeight);
        painter.fillRect(bar, QColor(0, 0, 0, 130));
        // The name normally ends 10 px before the bar's edge. With the crossed microphone it ends
        // 32 px before it, 6 px clear of the glyph, and is elided to what remains.
        double textRight = bar.right() - 10;
        if (!peer_.microphoneEnabled) {
            const QRectF mic(bar.right() - 26, bar.top() + 6, 16, 16);
            painter.save();
            painter.translate(mic.topLeft());
            paintVeradGlyph(painter, VeradGlyph::mic, mic.size(), white, devicePixelRatioF());
            painter.restore();
            paintCross(painter, mic, callRed, 2);
            textRight = mic.left() - 6;
        }
        painter.setPen(QColor::fromRgba(white));
        const QRectF textBox(bar.left() + 10, bar.top(), textRight - bar.left() - 10, bar.height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(peer_.name, Qt::ElideRight, static_cast<int>(textBox.width())));
    }

private:
    GroupCallPeer peer_;
};

} // namespace

// The texts fill the struct by position, so the three lists must keep the order of the fields in
// GroupCallLabels. A new field needs its text in all three; one missing at the end would stay
// empty without an error.
GroupCallLabels groupCallLabels(AppLanguage language)
{
    switch (language) {
    case AppLanguage::zh:
        return {QStringLiteral("群视频"), QStringLiteral("加入"), QStringLiteral("离开"), QStringLiteral("麦克风"),
                QStringLiteral("摄像头"), QStringLiteral("切换摄像头"), QStringLiteral("结束通话"),
                QStringLiteral("群视频不可用"), QStringLiteral("正在连接"), QStringLiteral("通话已结束"),
                QStringLiteral("解锁后接听")};
    case AppLanguage::ja:
        return {QStringLiteral("グループビデオ"), QStringLiteral("参加"), QStringLiteral("退出"), QStringLiteral("マイク"),
                QStringLiteral("カメラ"), QStringLiteral("カメラを切り替え"), QStringLiteral("通話を終了"),
                QStringLiteral("グループビデオは利用できません"), QStringLiteral("接続中"), QStringLiteral("通話が終了しました"),
                QStringLiteral("ロックを解除して応答")};
    default:
        return {QStringLiteral("Group Video"), QStringLiteral("Join"), QStringLiteral("Leave"), QStringLiteral("Microphone"),
                QStringLiteral("Camera"), QStringLiteral("Switch Camera"), QStringLiteral("End Call"),
                QStringLiteral("Group video unavailable"), QStringLiteral("Connecting"), QStringLiteral("Call ended"),
                QStringLiteral("Unlock to answer")};
    }
}

GroupCallGrid groupCallGrid(int peers, QSizeF stage)
{
    GroupCallGrid grid;
    // The defaults stay at one column and no rows. This avoids the division by zero rows below,
    // and the single column keeps the arithmetic of layoutTiles valid for an empty page.
    if (peers <= 0) return grid;
    // Up to two peers share one column, three or four take two, and more take three. The rows are
    // rounded up: 5 peers give (5 + 2) / 3 = 2 rows.
    grid.columns = peers <= 2 ? 1 : (peers <= 4 ? 2 : 3);
    grid.rows = (peers + grid.columns - 1) / grid.columns;
    // Four peers on a 400 by 600 stage get tiles of (600 - 24) / 2 = 288 by (400 - 24) / 2 = 188.
    // On a stage 150 high the share of 63 is raised to 96, and the grid becomes 216 high, so it
    // scrolls.
    const double height = std::max(minTileHeight, (stage.height() - (grid.rows + 1) * gap) / grid.rows);
    const double width = (stage.width() - (grid.columns + 1) * gap) / grid.columns;
    // Usually height times aspect just gives the width back. The floor counts on a very narrow
    // stage, where the gaps can even make the width negative: a tile stays at least a quarter as
    // wide as it is high.
    const double aspect = std::max(0.25, width / height);
    grid.tile = QSizeF(height * aspect, height);
    grid.height = grid.rows * height + (grid.rows + 1) * gap;
    return grid;
}

// The base starts with a default look, and restyle puts in the real one once danger_ is set.
GroupCallButton::GroupCallButton(VeradGlyph glyph, const QString& label, bool danger, QWidget* parent)
    : VeradRoundButton(glyph, label, VeradRoundLook{}, parent), danger_(danger)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(label);
    setAccessibleName(label);
    restyle();
}

void GroupCallButton::setState(bool selected, bool crossed)
{
    selected_ = selected;
    crossed_ = crossed;
    restyle();
}

// Builds the look afresh from the flags. Danger wins over selection, so a red button does not turn
// green and cannot be selected.
void GroupCallButton::restyle()
{
    VeradRoundLook look;
    look.diameter = 48;
    look.glyphSize = 22;
    look.fill = danger_ ? callRed : (selected_ ? callGreen : callGrey);
    look.glyphColor = white;
    setLook(look);
    setSelectable(!danger_);
    setSelected(selected_);
    update();
}

void GroupCallButton::paintButton(QPainter& painter)
{
    VeradRoundButton::paintButton(painter);
    if (!crossed_) return;
    const QRectF circle = this->circle();
    // The stroke goes over the glyph, so the base paints first. This 22 px box repeats glyphSize
    // from restyle; the two must change together.
    const QRectF glyph(circle.center() - QPointF(11, 11), QSizeF(22, 22));
    paintCross(painter, glyph, white, 2.2);
}

// Creates the widgets once, connects them and ends with rebuild. That call has to stay last, since
// it touches nearly all of the widgets made here.
GroupCallPage::GroupCallPage(const PlatformDevices& devices, GroupCallController& controller, GroupCallLabels labels, std::function<bool()> unlocked,
                             bool isOwner, QString groupId, QWidget* parent)
    : QWidget(parent), devices_(devices), controller_(&controller), labels_(std::move(labels)), unlocked_(std::move(unlocked)),
      isOwner_(isOwner), groupId_(std::move(groupId))
{
    setObjectName(QStringLiteral("group-video-page"));
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 20);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    title_ = whiteLabel(labels_.title, 1.3, true, this);
    title_->setObjectName(QStringLiteral("group-video-title"));
    end_ = new GroupCallButton(VeradGlyph::block, labels_.endCall, true, this);
    end_->setObjectName(QStringLiteral("group-video-end"));
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(end_);
    column->addLayout(titleRow);

    stage_ = new QScrollArea(this);
    stage_->setObjectName(QStringLiteral("group-video-stage"));
    stage_->setFrameShape(QFrame::NoFrame);
    stage_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stage_->setFocusPolicy(Qt::NoFocus);
    // The stage keeps the page's near-black whatever the theme scope around the page paints.
    QPalette dark = stage_->palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(pageBackground));
    dark.setColor(QPalette::Base, QColor::fromRgba(pageBackground));
    stage_->setPalette(dark);
    stage_->viewport()->setPalette(dark);
    stage_->viewport()->setAutoFillBackground(true);
    // Made without a parent, because setWidget below takes ownership.
    gridHost_ = new QWidget();
    gridHost_->setPalette(dark);
    gridHost_->setAutoFillBackground(true);
    stage_->setWidget(gridHost_);
    // The scroll area must leave the host's size alone: layoutTiles sets it, and a host higher
    // than the stage is what makes the grid scroll.
    stage_->setWidgetResizable(false);
    column->addWidget(stage_, 1);

    status_ = whiteLabel(QString(), 1.15, false, this);
    status_->setObjectName(QStringLiteral("group-video-status"));
    status_->setAlignment(Qt::AlignCenter);
    // Without tiles the status takes the stage's room, so the title stays at the top.
    column->addWidget(status_, 1);
    join_ = new VeradCircleButton(VeradGlyph::video, labels_.join, VeradCircleButton::Kind::filled, this);
    join_->setObjectName(QStringLiteral("group-video-answer"));
    column->addWidget(join_, 0, Qt::AlignHCenter);
    failure_ = whiteLabel(labels_.unavailable, 0.9, false, this);
    failure_->setObjectName(QStringLiteral("group-video-failure"));
    failure_->setAlignment(Qt::AlignCenter);
    column->addWidget(failure_);

    auto* controls = new QHBoxLayout();
    controls->setSpacing(18);
    controls->addStretch(1);
    microphone_ = new GroupCallButton(VeradGlyph::mic, labels_.microphone, false, this);
    camera_ = new GroupCallButton(VeradGlyph::camera, labels_.camera, false, this);
    switchCamera_ = new GroupCallButton(VeradGlyph::refresh, labels_.switchCamera, false, this);
    leave_ = new GroupCallButton(VeradGlyph::phone, labels_.leave, true, this);
    microphone_->setObjectName(QStringLiteral("group-video-microphone"));
    camera_->setObjectName(QStringLiteral("group-video-camera"));
    switchCamera_->setObjectName(QStringLiteral("group-video-switch-camera"));
    leave_->setObjectName(QStringLiteral("group-video-leave"));
    for (GroupCallButton* button : {microphone_, camera_, switchCamera_, leave_}) controls->addWidget(button);
    controls->addStretch(1);
    column->addLayout(controls);
    // Focus would otherwise follow the order of creation and reach the end button first. This
    // chain goes through the control row from left to right and puts the end button last.
    setTabOrder(microphone_, camera_);
    setTabOrder(camera_, switchCamera_);
    setTabOrder(switchCamera_, leave_);
    setTabOrder(leave_, end_);

    const QPointer<GroupCallController> calls = controller_;
    connect(end_, &QAbstractButton::clicked, this, [this, calls] {
        KavoFeedback::tap(devices_);
        if (calls) fireAndForget(calls->end(), "the group call's end");
    });
    connect(join_, &QAbstractButton::clicked, this, [this, calls] {
        KavoFeedback::tap(devices_);
        // The invitation is checked again at the press, since it may have changed after the button
        // was shown. An invitation for another group is not answered from this page.
        if (calls && calls->invitation().groupId() == groupId_) fireAndForget(calls->answer(groupId_), "the group call's answer");
    });
    connect(microphone_, &QAbstractButton::clicked, this, [this, calls] {
        KavoFeedback::tap(devices_);
        if (calls) fireAndForget(calls->controls().toggleMicrophone(), "the group call's microphone");
    });
    connect(camera_, &QAbstractButton::clicked, this, [this, calls] {
        KavoFeedback::tap(devices_);
        if (calls) fireAndForget(calls->controls().toggleCamera(), "the group call's camera");
    });
    connect(switchCamera_, &QAbstractButton::clicked, this, [this, calls] {
        KavoFeedback::tap(devices_);
        if (calls) fireAndForget(calls->controls().switchCamera(), "the group call's camera switch");
    });
    connect(leave_, &QAbstractButton::clicked, this, [this, calls] {
        KavoFeedback::tap(devices_);
        if (calls) fireAndForget(calls->leave(), "the group call's leave");
    });
    // The controller and its transport signal separately. Both lead to the same full rebuild, so
    // neither handler has to know what changed.
    connect(&controller, &GroupCallController::changed, this, [this] { rebuild(); });
    connect(&controller.transport(), &LiveKitGroupCallTransport::changed, this, [this] { rebuild(); });
    // Back (Esc, the mouse's back button) leaves the call with the page.
    new VeradPopScope(this, [self = QPointer<GroupCallPage>(this)]() -> QCoro::Task<bool> {
        // The leave is started but not awaited, so the page closes at once and does not wait for
        // the call to wind down.
        if (self) self->leave();
        co_return true;
    });
    rebuild();
}

// Covers a page that goes away without Back or the leave button. After either of those the
// controller is asked a second time, so its leave has to bear repetition.
GroupCallPage::~GroupCallPage()
{
    leave();
}

void GroupCallPage::leave()
{
    if (controller_) fireAndForget(controller_->leave(), "the group call's leave");
}

// Without an unlocked_ function the app counts as unlocked. While this is false, rebuild shows no
// peers and asks the user to unlock.
bool GroupCallPage::visibleMedia() const
{
    return controller_ && (!unlocked_ || unlocked_()) && !controller_->controls().privacyCovered();
}

bool GroupCallPage::pendingHere() const
{
    return controller_ && controller_->invitation().groupId() == groupId_;
}

QString GroupCallPage::statusText() const
{
    return status_->text();
}

bool GroupCallPage::statusShown() const
{
    // Asks for the label's own hidden flag, not isVisible, so the answer also holds while the page
    // itself is off screen. failureShown does the same.
    return !status_->isHidden();
}

bool GroupCallPage::failureShown() const
{
    return !failure_->isHidden();
}

int GroupCallPage::tileCount() const
{
    return static_cast<int>(tiles_.size());
}

// Recomputes the page from the controller instead of patching it, so a signal may call it at any
// moment and as often as it likes. With the controller gone, the page keeps what it last showed.
void GroupCallPage::rebuild()
{
    if (!controller_) return;
    const GroupCallController& calls = *controller_;
    const bool visible = visibleMedia();
    const GroupCallPhase phase = calls.phase();
    end_->setVisible(isOwner_ && phase == GroupCallPhase::connected);
    end_->setEnabled(calls.controls().mayControl());

    // Deletion waits for the event loop, so a signal still being delivered finds the old tiles
    // alive. Clearing tiles_ takes them out of the count and the layout at once.
    for (QWidget* tile : tiles_) tile->deleteLater();
    tiles_.clear();
    // While the app is locked or covered the list is empty, so no name or picture reaches a tile,
    // and the status text takes the stage's place.
    const QList<GroupCallPeer> peers = visible ? calls.controls().peers() : QList<GroupCallPeer>();
    for (const GroupCallPeer& peer : peers) {
        auto* tile = new PeerTile(peer, gridHost_);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        tiles_.push_back(tile);
    }
    stage_->setVisible(!tiles_.empty());
    QString status;
    if (!visible)
        status = labels_.unlockToJoin;
    else if (phase == GroupCallPhase::connecting)
        status = labels_.connecting;
    else if (phase == GroupCallPhase::ended)
        status = labels_.ended;
    else if (phase == GroupCallPhase::invited)
        status = pendingHere() ? labels_.title : labels_.ended;
    else
        status = labels_.unavailable;
    // Set even when tiles hide the label, so statusText means something to the user only together
    // with statusShown.
    status_->setText(status);
    status_->setVisible(tiles_.empty());
    // All conditions must hold together. A controller busy with an earlier press therefore hides
    // the button at the next rebuild.
    join_->setVisible(tiles_.empty() && visible && pendingHere() && phase == GroupCallPhase::invited && !calls.busy());
    failure_->setVisible(visible && calls.failureCode().has_value());

    // The right to control is not enough by itself: the media buttons are also disabled while the
    // page is locked or covered.
    const bool control = visible && calls.controls().mayControl();
    // The two flags are opposites: a running medium is green and plain, a stopped one grey and
    // crossed.
    microphone_->setState(calls.controls().microphoneEnabled(), !calls.controls().microphoneEnabled());
    camera_->setState(calls.controls().cameraEnabled(), !calls.controls().cameraEnabled());
    microphone_->setEnabled(control);
    camera_->setEnabled(control);
    switchCamera_->setEnabled(control && calls.controls().cameraEnabled());
    // Leaving stays possible in every phase, also when locked or without the right to control.
    leave_->setEnabled(true);
    // Comes after the tiles are made and the stage is shown or hidden, as new tiles have no place
    // until this runs.
    layoutTiles();
    update();
}

void GroupCallPage::layoutTiles()
{
    // Before the first layout the viewport can still be empty; the stage's own size then stands
    // in.
    const QSize area = stage_->viewport()->size().isEmpty() ? stage_->size() : stage_->viewport()->size();
    grid_ = groupCallGrid(static_cast<int>(tiles_.size()), QSizeF(area));
    const double rowWidth = grid_.columns * grid_.tile.width() + (grid_.columns - 1) * gap;
    // Centres the rows but keeps at least one gap at the left. Two tiles of 188 on a width of 400
    // make a row of 384, so left is 8 and the columns start at 8 and 204.
    const double left = std::max(gap, (area.width() - rowWidth) / 2);
    // At least as high as the stage, so the dark ground reaches its bottom, and rounded up so that
    // the last gap is not cut.
    gridHost_->resize(area.width(), static_cast<int>(std::ceil(std::max<double>(grid_.height, area.height()))));
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        // Tiles fill row by row: with three columns, index 4 lands in row 1, column 1. A short
        // last row stays at the left.
        const int row = static_cast<int>(index) / grid_.columns;
        const int column = static_cast<int>(index) % grid_.columns;
        const QRectF box(left + column * (grid_.tile.width() + gap), gap + row * (grid_.tile.height() + gap),
                         grid_.tile.width(), grid_.tile.height());
        // Rounds outward to whole pixels; the 8 px gap absorbs the difference between neighbours.
        tiles_[index]->setGeometry(box.toAlignedRect());
    }
}

void GroupCallPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(pageBackground));
}

void GroupCallPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

void GroupCallPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // unlocked_ has no signal and is asked during a rebuild, so showing the page again is a moment
    // to pick up a changed lock.
    rebuild();
}

GroupCallAction::GroupCallAction(const PlatformDevices& devices, GroupCallController& controller, std::function<void()> open, GroupCallLabels labels,
                                 QString groupId, QWidget* parent)
    : QWidget(parent), devices_(devices), controller_(&controller), open_(std::move(open)), labels_(std::move(labels)),
      groupId_(std::move(groupId))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    button_ = new VeradCircleButton(VeradGlyph::video, labels_.title, VeradCircleButton::Kind::quiet, this);
    button_->setObjectName(QStringLiteral("group-video-start"));
    row->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        KavoFeedback::tap(devices_);
        // Read at the press, not at construction, so setOpen can supply the function later; an
        // empty one does nothing.
        if (open_) open_();
    });
    connect(&controller, &GroupCallController::changed, this, [this] { rebuild(); });
    rebuild();
}

bool GroupCallAction::shown() const
{
    if (!controller_ || !controller_->capable() || controller_->controls().privacyCovered()) return false;
    // The invitation's group matters in the invited phase alone; in other phases it is not
    // compared.
    return !(controller_->phase() == GroupCallPhase::invited && controller_->invitation().groupId() != groupId_);
}

void GroupCallAction::rebuild()
{
    const bool show = shown();
    setVisible(show);
    // Past this line the controller is known to be alive, because shown is false without one.
    if (!show) return;
    // The phase is enough here: shown has already ruled out an invitation for another group.
    const bool invitedHere = controller_->phase() == GroupCallPhase::invited;
    const QString tip = invitedHere ? labels_.join : labels_.title;
    button_->setToolTip(tip);
    button_->setAccessibleName(tip);
    button_->setEnabled(!controller_->busy());
}

QCoro::Task<void> showGroupCallPage(AppState& state, QWidget* context, GroupCallPageRequest request)
{
    VeradNavigator* navigator = context ? VeradNavigator::of(context) : nullptr;
    // Without a navigator or a controller the task completes at once and no page is made.
    if (!navigator || !request.controller) co_return;
    auto* page = new GroupCallPage(state.devices(), *request.controller, groupCallLabels(state.config().language()), request.unlocked,
                                   request.isOwner, request.groupId);
    // The state is read before this wait and not after it, so the reference need not last as long
    // as the page.
    auto pushing = navigator->pushPage(page, QStringLiteral("/group-video/") + request.groupId);
    (void)co_await std::move(pushing);
}

GroupCallAction* makeGroupCallAction(AppState& state, const QString& groupId, QWidget* parent)
{
    GroupVideoIntegration* integration = GroupVideoIntegration::of(state);
    GroupCallController* controller = integration ? integration->groupVideo() : nullptr;
    if (!controller) return nullptr;
    const QPointer<GroupVideoIntegration> live(integration);
    AppState* app = &state;
    // Starts with an empty open function, because the real one needs a guarded pointer to the
    // finished action.
    auto* action = new GroupCallAction(state.devices(), *controller, {}, groupCallLabels(state.config().language()), groupId, parent);
    const QPointer<GroupCallAction> context(action);
    // The press opens group video from the header; the page goes on the header's navigator.
    auto open = [live, app, context, groupId] {
        if (!live || !context) return;
        // The screen is passed as a function of a widget and a request, so openGroupVideo needs to
        // know nothing of GroupCallPage.
        GroupCallPageOpener opener = [app](QWidget* from, GroupCallPageRequest request) {
            return showGroupCallPage(*app, from, std::move(request));
        };
        fireAndForget(live->openGroupVideo(QPointer<QWidget>(context.data()), groupId, std::move(opener)),
                      "the group video opening");
    };
    action->setOpen(std::move(open));
    integration->refreshAfterVisibleFrame();
    return action;
}

} // namespace kavo
