// The full-page crop of a picked picture: the picture lies under a fixed frame (square for an avatar, of
// a chosen ratio for a cover), is dragged, wheeled, pinched or moved with the keys while it keeps covering
// the frame, and confirming crops the file at full resolution on a media worker.
#pragma once

#include "platform/folders.h"
#include "profile/profile_crop_framing.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QSlider;

namespace kavo {

class Clock;
class DelayedSpinner;
class VeradNavigator;
class VeradPaintedButton;
class VeradRoundButton;
class WorkerPools;

enum class ProfileCropKind { avatar, cover };
// "ProfileCropKind.avatar", "ProfileCropKind.cover".
[[nodiscard]] QString profileCropKindText(ProfileCropKind kind);

struct ProfileCropRequest {
    QString file;
    ProfileCropKind kind = ProfileCropKind::avatar;
    QString title;
    QString confirmLabel;
    // Shown when the picture cannot be read or cropped.
    QString failureText;

    [[nodiscard]] QVariant toVariant() const;
    [[nodiscard]] static ProfileCropRequest fromVariant(const QVariant& value);
};

class ProfileCropPage final : public QWidget {
    Q_OBJECT
public:
    // The crop goes into the folders' crop folder.
    // The picture is read and cut on the media queue of the program whose pools it is given.
    ProfileCropPage(ProfileCropRequest request, Clock& clock, StandardFolders folders, WorkerPools& workers,
                    QWidget* parent = nullptr);
    ~ProfileCropPage() override;

    [[nodiscard]] const ProfileCropFraming& framing() const { return framing_; }
    [[nodiscard]] double aspectRatio() const { return aspect_; }
    [[nodiscard]] bool busy() const { return busy_; }
    // Whether the picture's size is known (false while it is read and after it failed).
    [[nodiscard]] bool ready() const { return dimensions_.has_value(); }
    [[nodiscard]] bool failed() const { return failed_; }
    // The frame's rectangle in the page.
    [[nodiscard]] QRect frameRect() const;

    void setAspectRatio(double aspect);
    void setZoom(double zoom);
    void confirm();

    [[nodiscard]] QSize sizeHint() const override;

signals:
    // The picture's size was read or failed; the display picture came.
    void framingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class FrameView;
    class ChoiceButton;
    class SignButton;
    class ConfirmButton;

    QCoro::Task<void> readDimensions();
    QCoro::Task<void> decodeDisplay(int side);
    QCoro::Task<void> runCrop();
    void relayout();
    void syncControls();
    void dimensionsFailed();

    ProfileCropRequest request_;
    Clock& clock_;
    StandardFolders folders_;
    WorkerPools& workers_;
    ProfileCropFraming framing_;
    std::optional<QSize> dimensions_;
    bool failed_ = false;
    double aspect_;
    bool busy_ = false;
    QImage display_;
    int displaySide_ = 0;
    QRect bodyRect_;

    VeradRoundButton* back_;
    FrameView* view_;
    DelayedSpinner* spinner_;
    std::vector<ChoiceButton*> ratios_;
    SignButton* zoomOut_;
    QSlider* slider_;
    SignButton* zoomIn_;
    ConfirmButton* confirm_;
};

// The route's name on the root navigator.
[[nodiscard]] QString profileCropRoute();
// Pushes the page on the navigator (which holds the crop route) and completes with the cropped file, or
// none when the user left without confirming. The caller owns the file.
[[nodiscard]] QCoro::Task<std::optional<QString>> showProfileCrop(VeradNavigator& navigator, ProfileCropRequest request);

} // namespace kavo
