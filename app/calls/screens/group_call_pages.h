// The screens of group video: the video button of a group chat's header (GroupCallAction) and the
// full-screen call page (GroupCallPage) with its peer grid, status, failure line and control row, and the
// built-in labels of both.
#pragma once

#include "calls/group_call_integration.h"
#include "platform/platform_devices.h"
#include "texts/app_language.h"
#include "verad/verad_buttons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;

namespace kavo {

class AppState;
class GroupCallController;
class VeradCircleButton;
struct GroupCallPeer;

struct GroupCallLabels {
    QString title;
    QString join;
    QString leave;
    QString microphone;
    QString camera;
    QString switchCamera;
    QString endCall;
    QString unavailable;
    QString connecting;
    QString ended;
    QString unlockToJoin;
};

// English, Chinese for zh, Japanese for ja, English for every other language.
[[nodiscard]] GroupCallLabels groupCallLabels(AppLanguage language);

// The grid of n peers on a stage of the given size: columns, rows and one tile's size.
struct GroupCallGrid {
    int columns = 1;
    int rows = 0;
    QSizeF tile;
    // The grid's whole height, gaps included; above the stage's height it scrolls.
    double height = 0;
};
[[nodiscard]] GroupCallGrid groupCallGrid(int peers, QSizeF stage);

// A circular 48 px control of the call page: red for danger, green while selected, grey otherwise, the
// glyph crossed out when its medium is off.
class GroupCallButton final : public VeradRoundButton {
    Q_OBJECT
public:
    GroupCallButton(VeradGlyph glyph, const QString& label, bool danger, QWidget* parent = nullptr);
    void setState(bool selected, bool crossed);
    [[nodiscard]] bool crossed() const { return crossed_; }

protected:
    void paintButton(QPainter& painter) override;

private:
    void restyle();

    bool danger_;
    bool selected_ = false;
    bool crossed_ = false;
};

class GroupCallPage final : public QWidget {
    Q_OBJECT
public:
    GroupCallPage(const PlatformDevices& devices, GroupCallController& controller, GroupCallLabels labels, std::function<bool()> unlocked, bool isOwner,
                  QString groupId, QWidget* parent = nullptr);
    ~GroupCallPage() override;

    // What the page shows now.
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool statusShown() const;
    [[nodiscard]] bool failureShown() const;
    [[nodiscard]] int tileCount() const;
    [[nodiscard]] GroupCallGrid grid() const { return grid_; }
    [[nodiscard]] const QString& groupId() const { return groupId_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] bool visibleMedia() const;
    [[nodiscard]] bool pendingHere() const;
    void rebuild();
    void layoutTiles();
    void leave();

    PlatformDevices devices_;
    QPointer<GroupCallController> controller_;
    GroupCallLabels labels_;
    std::function<bool()> unlocked_;
    bool isOwner_;
    QString groupId_;
    QLabel* title_;
    GroupCallButton* end_;
    QScrollArea* stage_;
    QWidget* gridHost_;
    QLabel* status_;
    VeradCircleButton* join_;
    QLabel* failure_;
    GroupCallButton* microphone_;
    GroupCallButton* camera_;
    GroupCallButton* switchCamera_;
    GroupCallButton* leave_;
    std::vector<QWidget*> tiles_;
    GroupCallGrid grid_;
    bool left_ = false;
};

// The video button of a group chat's header: hidden without group video here, while the privacy cover
// is up or while another group's invitation is pending; its press opens group video for the group.
class GroupCallAction final : public QWidget {
    Q_OBJECT
public:
    GroupCallAction(const PlatformDevices& devices, GroupCallController& controller, std::function<void()> open, GroupCallLabels labels, QString groupId,
                    QWidget* parent = nullptr);

    [[nodiscard]] VeradCircleButton* button() const { return button_; }
    [[nodiscard]] bool shown() const;
    void setOpen(std::function<void()> open) { open_ = std::move(open); }

private:
    void rebuild();

    PlatformDevices devices_;
    QPointer<GroupCallController> controller_;
    std::function<void()> open_;
    GroupCallLabels labels_;
    QString groupId_;
    VeradCircleButton* button_;
};

// The header's group video button for the group, over the app state's group video; none without it. It
// also schedules the invitation poll after the next visible frame.
[[nodiscard]] GroupCallAction* makeGroupCallAction(AppState& state, const QString& groupId, QWidget* parent);

// Pushes the call page beside the context's navigator and completes when it is closed.
QCoro::Task<void> showGroupCallPage(AppState& state, QWidget* context, GroupCallPageRequest request);

} // namespace kavo
