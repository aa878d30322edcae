// The chooser of a conversation's background picture: a preview of the current one, "Take photo" and
// "Choose background", and the way back to the default. Shown as a modal sheet with its title, or inside
// the details page's editor without one; a new picture or a reset closes it.
#pragma once

#include "model/contact.h"
#include "platform/image_picker.h"

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class AppState;
class DelayedSpinner;
class VeradInkText;
class VeradSettingsRow;

// The two sources: the private camera, and one picture from the library under the media access guard (the
// platform's picker when none is given).
struct BackgroundPickers {
    std::function<QCoro::Task<std::optional<PickedMediaFile>>(QWidget* context, AppState& state)> takePhoto;
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, AppState& state)> choosePicture;
};

class ConversationBackgroundSheet final : public QWidget {
    Q_OBJECT
public:
    enum class Source { camera, library };

    // onClose hears the result: "chatBackgroundUpdated" or "chatBackgroundRemoved" as a modal sheet, none
    // inline (where closing pops the page the sheet lies in).
    ConversationBackgroundSheet(const ScreenContext& context, Contact contact, bool inlineShown, BackgroundPickers pickers,
                                std::function<void(std::optional<QString>)> onClose = {}, QWidget* parent = nullptr);

    QCoro::Task<void> chooseBackground(Source source);
    QCoro::Task<void> resetBackground();

    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    // Whether a preview picture could be read from the stored file.
    [[nodiscard]] bool previewShown() const;

private:
    class Preview;

    void refresh();
    void close(std::optional<QString> result);

    ScreenContext context_;
    Contact contact_;
    bool inline_;
    BackgroundPickers pickers_;
    std::function<void(std::optional<QString>)> onClose_;
    bool busy_ = false;
    bool closed_ = false;
    std::optional<QString> error_;
    Preview* preview_;
    VeradSettingsRow* camera_;
    VeradSettingsRow* gallery_;
    DelayedSpinner* spinner_;
    VeradInkText* errorLine_;
    VeradSettingsRow* reset_;
};

} // namespace kavo

namespace kavo {

// The sheet as the conversation screen shows it: modal at the bottom of the window with a drag handle and
// the sheet's title; the result once it closes ("chatBackgroundUpdated", "chatBackgroundRemoved" or none).
QCoro::Task<std::optional<QString>> showConversationBackgroundSheet(QWidget* from, ScreenContext context, Contact contact,
                                                                    BackgroundPickers pickers);

} // namespace kavo
