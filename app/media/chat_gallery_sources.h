// Which media files the open galleries show, per AppState: a file an open gallery holds is deleted only
// when the last gallery that holds it lets it go. The table is a child of the state, so it never keeps
// the state alive and goes with it.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

namespace kavo {
class AppState;
class WorkerPools;
}

namespace kavo::media {

class ChatGallerySources final : public QObject {
    Q_OBJECT
public:
    // The state's table, made on the first call.
    [[nodiscard]] static ChatGallerySources& of(AppState& state);

    // True when an open gallery holds the file's path.
    [[nodiscard]] bool gallerySourceHeld(const QString& file) const;
    // When the path is held, records it for deletion at its last release and answers true (the caller
    // must not delete it); otherwise false (the caller deletes it itself).
    bool deferGallerySourceDeletion(const QString& file);

    // One more open gallery shows the path.
    void holdGallerySource(const QString& path);
    // One gallery less; when none is left the entry goes, and a deferred deletion runs in the background
    // (a failure of it is ignored).
    void releaseGallerySource(const QString& path);

    [[nodiscard]] int holds(const QString& path) const { return holds_.value(path); }
    [[nodiscard]] bool deletionDeferred(const QString& path) const { return deletions_.contains(path); }

private:
    explicit ChatGallerySources(AppState& state);

    // The state's: released files are deleted on its "media" pool.
    WorkerPools& workers_;
    QHash<QString, int> holds_;
    QSet<QString> deletions_;
};

} // namespace kavo::media
