// The tables and caches that higher folders keep for one program: each folder makes its own on first use
// through its accessor (ConversationStyles::of, MediaCaches::of, ...) and the state owns it, so two programs
// in one process share none. They go before the rest of the state.
#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

namespace kavo {

class CallActivity;
class CallIntegration;
class ContactScreenServices;
class ConversationStyles;
class ExternalShareIntake;
class GameChatServices;
class GroupVideoIntegration;
class PlayingVoice;
class RegionCatalog;
class ShowcaseOriginalCache;
class ChatGalleryPicker;
class ChatWindowMetrics;
class SettingsActions;
class VoiceFeature;
struct CircleViewers;
struct ConversationNeighbours;
struct GroupPageNeighbours;
struct HomePorts;
struct HomeViews;
struct MediaBubbleServices;
struct MediaHandoffSlots;
struct VeradSettingsPages;

namespace media {
class ChatGallerySources;
class MediaCaches;
} // namespace media

struct StateTables {
    std::shared_ptr<ConversationStyles> conversationStyles;
    std::shared_ptr<media::MediaCaches> mediaCaches;
    std::shared_ptr<media::ChatGallerySources> gallerySources;
    // The media messages being saved to the device.
    std::shared_ptr<QSet<QString>> mediaSaves;
    std::shared_ptr<MediaHandoffSlots> mediaHandoffs;
    std::shared_ptr<CircleViewers> circleViewers;
    std::shared_ptr<GroupPageNeighbours> groupPage;
    // What the conversation's rows and bubbles take from the neighbouring features.
    std::shared_ptr<ConversationNeighbours> conversationNeighbours;
    // The views the screen folders give the home and the neighbour ports it reads.
    std::shared_ptr<HomeViews> homeViews;
    std::shared_ptr<HomePorts> homePorts;
    // What the media bubbles reach of the account's media; none: media messages show as text.
    std::shared_ptr<const MediaBubbleServices> mediaBubbles;
    std::shared_ptr<PlayingVoice> playingVoice;
    std::shared_ptr<VeradSettingsPages> settingsPages;
    // The showcase's full-size pictures of the session, emptied with the unlocked caches.
    std::shared_ptr<ShowcaseOriginalCache> showcaseOriginals;
    // The gallery the conversation features pick media from; none: the file dialog.
    std::shared_ptr<ChatGalleryPicker> galleryPicker;
    // The window's safe area and keyboard inset as the conversation pages see them.
    std::shared_ptr<ChatWindowMetrics> windowMetrics;
    // The countries and cities the personal details choose from, each file read once.
    std::shared_ptr<RegionCatalog> regionCatalog;
    // The features' objects that live as the state's children: each names itself here when it is made.
    QPointer<ContactScreenServices> contactScreens;
    QPointer<SettingsActions> settingsActions;
    QPointer<CallIntegration> calls;
    QPointer<GroupVideoIntegration> groupVideo;
    QPointer<VoiceFeature> voice;
    QPointer<CallActivity> voiceCalls;
    QPointer<GameChatServices> gameChat;
    // The video rooms of the games that follow the one-to-one call.
    QPointer<QObject> gameVideoRooms;
    // The intake of shared content, for the screens that drop what waits (the conversation list's banner).
    ExternalShareIntake* externalShare = nullptr;
    // The anchors of the showcase's updates and of the conversation tasks, the latest made.
    QPointer<QObject> showcaseAnchor;
    QPointer<QObject> tasksAnchor;
};

} // namespace kavo
