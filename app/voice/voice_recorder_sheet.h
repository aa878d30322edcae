// The sheet a voice message is recorded in: record up to a minute into a private draft file, listen to the
// take, discard it and record again, and send it back to the conversation as a VoiceDraft. Every exit but
// Send deletes the take; a take that outlived a sign-out, a session clear or a wipe cannot be sent.
#pragma once

#include "verad/verad_overlay_host.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kavo {

class AppState;
class AudioRecorder;
class ClockTimer;
class VoiceIconButton;
class VoiceLevelMeter;
class VoiceMessageBar;

// The take Send hands back: the file (the caller owns it from then on) and what the stopwatch measured.
struct VoiceDraft {
    QString file;
    std::chrono::microseconds duration{0};
};

class VoiceRecorderSheet final : public VeradOverlay {
    Q_OBJECT
public:
    static constexpr std::chrono::microseconds kLimit{60'000'000};
    static constexpr std::chrono::microseconds kShortest{300'000};
    static constexpr std::chrono::milliseconds kTick{200};

    VoiceRecorderSheet(QWidget* context, AppState& state);
    ~VoiceRecorderSheet() override;

    // Opens the sheet in the context's overlay host; the draft after Send, none after Cancel or a dismissal.
    static QCoro::Task<std::optional<VoiceDraft>> show(QWidget* context, AppState& state);

    [[nodiscard]] bool recording() const { return recording_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool hasRecording() const { return hasRecording_; }
    [[nodiscard]] const std::optional<QString>& draftFile() const { return file_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] std::chrono::microseconds elapsed() const;
    // "m:ss" of the stopwatch.
    [[nodiscard]] QString clockText() const;
    // The result kept for show(); none until Send.
    [[nodiscard]] std::shared_ptr<std::optional<VoiceDraft>> outcome() const { return outcome_; }

    // The buttons' actions.
    void start();
    void stop();
    void retry();
    void send();

    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

private:
    static QCoro::Task<void> runStart(QPointer<VoiceRecorderSheet> self);
    static QCoro::Task<void> runStop(QPointer<VoiceRecorderSheet> self);
    [[nodiscard]] bool allowed() const;
    [[nodiscard]] bool sameTake(std::uint64_t generation) const;
    void visibility();
    void tick();
    void refresh();
    void applyTheme();
    void takeAndDeleteFile();
    void startStopwatch();
    void stopStopwatch();
    void resetStopwatch();

    QPointer<AppState> state_;
    std::unique_ptr<AudioRecorder> recorder_;
    std::unique_ptr<ClockTimer> ticker_;
    std::optional<QString> file_;
    bool recording_ = false;
    bool busy_ = false;
    bool hasRecording_ = false;
    bool sent_ = false;
    bool askingPermission_ = false;
    std::uint64_t capturedGeneration_ = 0;
    std::optional<QString> error_;
    // The stopwatch: what earlier runs measured, and the start of the running one.
    std::int64_t measuredMicros_ = 0;
    std::optional<std::int64_t> runningSince_;
    std::shared_ptr<std::optional<VoiceDraft>> outcome_ = std::make_shared<std::optional<VoiceDraft>>();

    QWidget* panel_;
    QVBoxLayout* column_;
    QLabel* title_;
    QLabel* clock_;
    VoiceLevelMeter* level_;
    QLabel* errorLine_;
    QWidget* barHolder_;
    VoiceMessageBar* bar_ = nullptr;
    VoiceIconButton* cancel_;
    VoiceIconButton* retry_;
    VoiceIconButton* record_;
    VoiceIconButton* send_;
};

} // namespace kavo
