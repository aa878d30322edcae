// How the jigsaw makes itself known to the hall: its entry under "jigsaw", whose own sheet asks the mode
// and, for a room, the setup, and answers the new room's options, or opens the solo page.
#pragma once

#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_photo_pick.h"
#include "games/jigsaw/jigsaw_setup.h"
#include "platform/folders.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {
class GameServices;
class ImagePicker;
class Preferences;
class WorkerPools;
} // namespace kavo

namespace kavo::jigsaw {

// What the root gives the jigsaw: the installation's preferences (the solo record), the photos of its
// conversations, and the photo picker with the media access guard around every pick.
struct JigsawRootServices {
    std::function<Preferences&()> store;
    JigsawImages::ChatPort chatPhotos;
    // The picker of the moment a pick begins.
    std::function<std::shared_ptr<ImagePicker>()> picker;
    JigsawPickGuard guard;
    StandardFolders folders;
    // The program's pools the pictures are read, decoded and cut on.
    WorkerPools* workers = nullptr;
};

// The installation's puzzle pictures, shared by the solo page and the rooms, and the photo picker of its
// setup pages (none without a picker).
class JigsawGame final {
public:
    explicit JigsawGame(JigsawRootServices services);
    [[nodiscard]] JigsawImages& images() const { return *images_; }
    [[nodiscard]] const JigsawRootServices& services() const { return services_; }
    [[nodiscard]] std::function<QCoro::Task<std::optional<JigsawPhoto>>(QWidget* context)> photoPicker() const;

private:
    JigsawRootServices services_;
    std::shared_ptr<JigsawImages> images_;
};

// The hall entry under "jigsaw"; the game lives as long as the entry does.
void registerJigsawGame(GameServices& games, std::shared_ptr<JigsawGame> game);

// A conversation's launch: the mode sheet without the solo row, and the setup page of an online mode.
QCoro::Task<std::optional<QString>> askJigsawChatMode(QWidget* context);
QCoro::Task<std::optional<JigsawSetup>> askJigsawChatSetup(QWidget* context, QString mode, bool allowPhoto,
                                                           std::shared_ptr<JigsawGame> game);

} // namespace kavo::jigsaw
