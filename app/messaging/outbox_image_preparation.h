// The picture preparation of a stored outbox entry that asks for it: a re-encoded copy without location
// data, bounded in time, falling back to a copy that only lacks location data and finally to the picture
// as picked. The prepared copy becomes the file that is sent; the picked one stays the one shown.
#pragma once

#include "base/life_guard.h"
#include "messaging/staging_sweep.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class ChatOutbox;
class ImageMetadataPort;
class MediaProcessingPort;
struct OutboxEntry;

class OutboxImagePreparation final {
public:
    // The limit of each of the two preparation steps.
    static constexpr std::chrono::seconds stepTimeout{60};

    OutboxImagePreparation(AppState& state, std::shared_ptr<MediaProcessingPort> processing,
                           std::shared_ptr<ImageMetadataPort> imageMetadata,
                           std::function<QString()> temporaryFolder = {});
    OutboxImagePreparation(const OutboxImagePreparation&) = delete;
    OutboxImagePreparation& operator=(const OutboxImagePreparation&) = delete;

    // The outbox whose entries are prepared (it owns this through its media port).
    void setOutbox(std::weak_ptr<ChatOutbox> outbox);

    // One preparation; true when the entry is still in the outbox of the same session and may be sent.
    // The outbox shares one preparation per entry among its callers.
    QCoro::Task<bool> prepareImage(std::shared_ptr<OutboxEntry> entry);

private:
    struct Mark {
        std::optional<QString> userId;
        std::uint64_t generation = 0;
        friend bool operator==(const Mark&, const Mark&) = default;
    };
    [[nodiscard]] Mark mark() const;
    [[nodiscard]] bool stillQueued(const std::shared_ptr<OutboxEntry>& entry, const Mark& started) const;
    [[nodiscard]] QString preparationFolder() const;

    AppState& state_;
    std::shared_ptr<MediaProcessingPort> processing_;
    std::shared_ptr<ImageMetadataPort> imageMetadata_;
    std::function<QString()> temporaryFolder_;
    std::weak_ptr<ChatOutbox> outbox_;
    StagingSweep staging_;
    LifeGuard life_;
};

} // namespace kavo
