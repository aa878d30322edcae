// The circle privacy page: who does not see the user's posts, whose posts the user does not see, how far
// back friends may look and which circle notifications come. Loaded once from the server, changed here,
// and sent back whole (with every key the page does not know) by the confirm button.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class SocialController;
class SocialToneLabel;
class VeradSwitch;

class CirclePrivacyPage final : public QWidget {
    Q_OBJECT
public:
    static inline const std::vector<int> visibleDayChoices{0, 3, 30, 180};

    explicit CirclePrivacyPage(SocialController& social, QWidget* parent = nullptr);
    ~CirclePrivacyPage() override;

    [[nodiscard]] const std::optional<Json>& preferences() const { return preferences_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] bool saving() const { return saving_; }

    // The form's edits; each is refused while saving or before the preferences are loaded.
    void setVisibleDays(int days);
    void setNotification(const char* key, bool on);
    void setHidden(const char* key, const QStringList& ids);
    // A row of the hidden lists: the friends page in selection mode, then the list it answers.
    QCoro::Task<void> chooseHidden(const char* key);
    QCoro::Task<void> load();
    QCoro::Task<void> save();

signals:
    // The server took the preferences: the page closes with true.
    void saved();

private:
    void changed();
    void buildForm();
    void refresh();
    [[nodiscard]] bool visible() const;

    SocialController& social_;
    std::optional<Json> preferences_;
    std::optional<QString> error_;
    bool saving_ = false;
    std::uint64_t loadGeneration_ = 0;
    QPushButton* confirm_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QWidget* form_ = nullptr;
    QProgressBar* progress_ = nullptr;
    SocialToneLabel* errorLine_ = nullptr;
};

// Pushes the page on the context's navigator; true after a successful save, false after a back.
QCoro::Task<bool> openCirclePrivacy(QWidget* context, SocialController& social);

} // namespace kavo
