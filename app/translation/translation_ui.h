// The translated text of a message or circle post: the plain body until the user asks for a translation
// of that source, then the on-device translation in the body's place (with a switch back to the original
// and the engine's attribution), a loading line, a note that there is no translation, or a retry button.
// Every view of one source follows the same request on the state; the body is hidden altogether while the
// app is in the background or locked.
#pragma once

#include "texts/app_language.h"
#include "translation/offline_translation.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace kavo {

class AppState;
class ChatMessage;
class VeradTokens;

// The texts of the translation views ("translate", "loading", "retry", "none"): Japanese and Chinese have
// their own, every other language reads English; an unknown key reads as itself.
[[nodiscard]] QString manualTranslationText(AppLanguage language, const QString& key);

// What the engine's attribution reads, in its picture and to screen readers.
[[nodiscard]] QString translationAttributionText();

// The text style of the body the view stands in for; the colour is read in the theme the view shows in.
struct TranslatedTextStyle {
    std::function<QRgb(const VeradTokens&)> color;
    double pixelSize = 16;
    int weight = 400;
    std::optional<QString> family;
};

// Everything a shown translation depends on; a change of any part starts the view over.
struct TranslationSignature {
    const AppState* state = nullptr;
    QString sourceId;
    QString body;
    AppLanguage language = AppLanguage::en;
    std::uint64_t lockGeneration = 0;
    std::uint64_t sessionGeneration = 0;
    QString userId;
    std::int64_t sequence = 0;

    [[nodiscard]] bool operator==(const TranslationSignature&) const = default;
};

// The signature of a view of this source and body, or none while the view shows the plain body.
[[nodiscard]] std::optional<TranslationSignature> translationSignature(const AppState& state, const QString& sourceId,
                                                                       const QString& body, bool disabled);
// The app is in the background, or an app password is set and not entered.
[[nodiscard]] bool translationPrivacyHidden(const AppState& state);

class AutoTranslatedText : public QWidget {
    Q_OBJECT
public:
    enum class Display { hidden, body, loading, translated, none, retry };

    // The source is a message id, or "social:" and a post id; a disabled view never translates.
    AutoTranslatedText(AppState& state, QString sourceId, QString body, bool disabled, TranslatedTextStyle style,
                       QWidget* parent = nullptr);
    // Withdraws the view's interest in its translation.
    ~AutoTranslatedText() override;

    // New arguments; another state takes the view's listener.
    void setSource(AppState& state, QString sourceId, QString body, bool disabled);

    [[nodiscard]] Display display() const { return display_; }
    [[nodiscard]] bool showsOriginal() const { return showOriginal_; }
    // The text in the body's place: the body, or the translation.
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] const QString& sourceId() const { return sourceId_; }

private:
    struct Outcome {
        bool failed = false;
        TranslationRequest::Result text;
    };

    // Notes the privacy state and the signature; a new signature drops the request and makes the next.
    void prepare();
    void stateChanged();
    // Shows what the current state, request and outcome call for.
    void present();
    static QCoro::Task<void> awaitOutcome(QPointer<AutoTranslatedText> self, std::uint64_t generation,
                                          SharedTask<TranslationRequest::Result> result);
    void listenTo(AppState& state);
    void retry();
    void toggleOriginal();

    [[nodiscard]] QWidget* attribution();
    [[nodiscard]] QWidget* toggle();
    [[nodiscard]] QWidget* retryButton();
    [[nodiscard]] QWidget* noteRow(bool loading);

    AppState* state_;
    QString sourceId_;
    QString body_;
    bool disabled_;
    TranslatedTextStyle style_;
    QMetaObject::Connection listener_;

    std::optional<TranslationRequest> request_;
    std::optional<Outcome> outcome_;
    std::optional<TranslationSignature> signature_;
    bool showOriginal_ = false;
    bool privacyHidden_ = false;
    std::uint64_t generation_ = 0;
    Display display_ = Display::body;

    QVBoxLayout* column_;
    QLabel* text_;
    QWidget* toggle_ = nullptr;
    QAbstractButton* toggleButton_ = nullptr;
    QWidget* attribution_ = nullptr;
    QWidget* retry_ = nullptr;
    QWidget* none_ = nullptr;
    QWidget* loading_ = nullptr;
};

// A message body in its bubble: the message id as the source, never translated once recalled.
class TranslatedMessageText final : public AutoTranslatedText {
    Q_OBJECT
public:
    TranslatedMessageText(AppState& state, const ChatMessage& message, TranslatedTextStyle style, QWidget* parent = nullptr);
};

} // namespace kavo
