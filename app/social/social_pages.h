// What every circle screen shares: the circle texts, the short date, the yes-or-no question, the
// translated body of a post or comment, the placeholder of an empty or failed list, and a label drawn in
// a colour role of the theme it is shown in.
#pragma once

#include "base/json_fwd.h"
#include "texts/app_language.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kavo {

class AppState;

class AutoTranslatedText;
class SocialController;
class VeradTokens;

// The circle table's text of the key (Chinese for zh, Japanese for ja, English otherwise); a key the table
// lacks goes to socialText, which answers the key itself when it lacks it too.
[[nodiscard]] QString circleText(AppLanguage language, const QString& key);
[[nodiscard]] QString circleText(const AppState& state, const QString& key);
[[nodiscard]] int circleTextCount();

// "2025-03-07 09:05": the date and minute of an ISO 8601 time in the zone (the machine's by default); ""
// for a text that does not parse.
[[nodiscard]] QString socialDate(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The scrolling body of a circle page, added to the page's column: its layout is a vertical list.
QWidget* addSocialScrollBody(QWidget* page, QVBoxLayout* column);

// Asks the question with Cancel and Confirm; true only for Confirm (the veil and Esc answer false).
QCoro::Task<bool> socialConfirm(QWidget* context, SocialController& social, QString message);

// A label in one colour role of the theme scope it is shown in, again whenever that theme changes.
class SocialToneLabel final : public QLabel {
public:
    using Role = QRgb VeradTokens::*;
    SocialToneLabel(const QString& text, Role role, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();
    Role role_;
};

// The body of a post or comment with its offline translation ("social:" + the item id).
class SocialTranslatedText final : public QWidget {
public:
    SocialTranslatedText(SocialController& social, const Json& item, QWidget* parent = nullptr);
    [[nodiscard]] AutoTranslatedText* view() const { return view_; }

private:
    AutoTranslatedText* view_;
};

// The placeholder of an empty or failed social list: the mascot, the message and, only with a retry
// action, a Retry button.
class SocialEmpty final : public QWidget {
public:
    SocialEmpty(SocialController& social, const QString& message, std::function<void()> retry = {},
                QWidget* parent = nullptr);
};

} // namespace kavo
