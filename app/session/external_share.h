// The intake of content the system shares into the program ("com.kavo.privatechat/external_share"):
// files, a text or a contact card wait in the state until a screen takes or discards them. Shared files
// are copied into the program's own share folder first, so discarding them never touches the originals.
#pragma once

#include "base/life_guard.h"
#include "texts/app_language.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {
namespace engine {
class BinaryMessenger;
}

class AppState;

// Trimmed lines without blank ones, joined by line feeds, at most 4096 characters; none when nothing is left.
[[nodiscard]] std::optional<QString> normalizeExternalShareText(const QVariant& value);

// What the intake asks of the media and contact-card code.
struct ExternalSharePorts {
    // The account id of a contact-card link in the text, or none.
    std::function<std::optional<QString>(const QString& text)> contactCardAccountId;
    // "The shared files could not be opened or are in unsupported formats." in a language.
    std::function<QString(AppLanguage language)> unusableText;
    // The notice naming the files left out for their format.
    std::function<QString(AppLanguage language, const QStringList& names)> skippedNotice;
};

class ExternalShareIntake final {
public:
    // `shareFolder` is the program's own folder for shared copies; the messenger must outlive the intake.
    ExternalShareIntake(AppState& state, engine::BinaryMessenger& messenger, QString shareFolder, ExternalSharePorts ports);
    ~ExternalShareIntake();
    ExternalShareIntake(const ExternalShareIntake&) = delete;
    ExternalShareIntake& operator=(const ExternalShareIntake&) = delete;

    // Installs the channel handler and removes copies left by an earlier run (pending content lives in
    // memory only).
    void configure();
    // The handler's work for "externalShare": a map is a file share, anything else a text.
    QCoro::Task<void> acceptExternalShare(QVariant payload);
    // Takes the pending text, or none.
    std::optional<QString> consumePendingExternalShareText();
    void clearPendingExternalShareText();
    // Discards the pending files; with `deleteFiles` their copies are deleted (never anything outside the
    // share folder). The conversation screen passes false once it has taken the files for sending.
    void clearPendingExternalShareFiles(bool deleteFiles = true);
    // Drops the pending files (their copies deleted), text and contact card, and a file share still being
    // copied: nothing shared into one session is offered to the next.
    void dropPendingContent();

    [[nodiscard]] const QString& shareFolder() const { return shareFolder_; }
    // The intake of the state (the one made last for it), or none.
    [[nodiscard]] static ExternalShareIntake* of(const AppState& state);

private:
    QCoro::Task<void> acceptFiles(QVariantMap share);
    void acceptText(const QVariant& payload);
    void deleteCopies(const QStringList& paths);

    AppState& state_;
    engine::BinaryMessenger& messenger_;
    const QString shareFolder_;
    ExternalSharePorts ports_;
    bool configured_ = false;
    Generation fileShares_;
    LifeGuard life_;
};

} // namespace kavo
