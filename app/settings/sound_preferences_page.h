// The sounds page: the overview of the message sound and the two call ringtones, and one page per
// category with the built-in sounds and their previews (and, for messages, the custom sound). The choices
// live on the native side of the sounds channel; the page reads, sets and previews them there, one
// action at a time, and stops a playing preview when the program leaves the front or the page goes.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class SoundsChannel;
class VeradSettingsGroup;
class VeradSettingsList;
class VeradSettingsParagraph;
class VeradSettingsRow;

class SoundPreferencesPage final : public QWidget {
    Q_OBJECT
public:
    // category: "message", "audio" or "video"; none for the overview.
    SoundPreferencesPage(const ScreenContext& context, std::optional<QString> category = std::nullopt,
                         QWidget* parent = nullptr);
    ~SoundPreferencesPage() override;

    [[nodiscard]] const std::optional<QString>& category() const { return category_; }
    // What "get" answered last (empty until then).
    [[nodiscard]] const QVariantMap& soundPreferences() const { return soundPreferences_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return errorText_; }
    [[nodiscard]] bool busy() const { return busy_; }
    // A one-to-one call rings, connects or runs: the choices wait.
    [[nodiscard]] bool calling() const;
    // The page may act: it is bound to the session of its first check, the program is in front, and the
    // app is not locked.
    [[nodiscard]] bool accessible();
    // The chosen sound's name for the category.
    [[nodiscard]] QString label(const QString& category) const;

private:
    using Action = std::function<QCoro::Task<void>()>;

    [[nodiscard]] QString current() const;
    void build();
    void refresh();
    void refreshCustomRow(bool disabled);
    void setErrorText(std::optional<QString> text);
    void foregroundChanged();
    void openCategory(const QString& category);

    static QCoro::Task<void> read(QPointer<SoundPreferencesPage> self);
    // `whatFailed`: the sound text key shown when the action fails without a reason of its own.
    static QCoro::Task<void> perform(QPointer<SoundPreferencesPage> self, Action action, QString whatFailed);
    static QCoro::Task<void> stop(std::shared_ptr<SoundsChannel> channel);
    static QCoro::Task<void> openAndReread(QPointer<SoundPreferencesPage> self, QString category);
    void select(const QString& id);
    void custom();
    void preview(const QString& id);

    ScreenContext context_;
    const std::optional<QString> category_;
    const std::shared_ptr<SoundsChannel> channel_;
    QVariantMap soundPreferences_;
    std::optional<QString> errorText_;
    bool busy_ = false;
    bool sessionTaken_ = false;
    std::optional<QString> session_;
    bool wasForeground_ = true;

    VeradSettingsList* list_ = nullptr;
    QPointer<VeradSettingsParagraph> errorLine_;
    // The overview's cards by category; a category page's rows and preview buttons by sound id.
    std::map<QString, VeradSettingsRow*> cards_;
    std::map<QString, VeradSettingsRow*> options_;
    std::map<QString, QWidget*> previews_;
    VeradSettingsGroup* customGroup_ = nullptr;
    QPointer<VeradSettingsRow> customRow_;
    QPointer<QWidget> customPreview_;
    QString customShape_;
};

} // namespace kavo
