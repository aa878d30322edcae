// Two programs in one process: each root owns its tables, caches and features' services, so what one
// makes or changes the other never sees, and one goes without taking anything of the other along.
#include "appearance/conversation_appearance.h"
#include "calls/call_integration.h"
#include "calls/calls_module.h"
#include "contacts/contact_screen_services.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/media_message_bubble.h"
#include "conversation/verad_conversation.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_ports.h"
#include "home/home_views.h"
#include "media/chat_gallery_picker.h"
#include "media/chat_gallery_sources.h"
#include "media/media_caches.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "session/media_handoff.h"
#include "settings/settings_actions.h"
#include "settings/verad_settings_destinations.h"
#include "store/local_store.h"
#include "social/circle_viewers.h"
#include "social/showcase_presentation.h"
#include "tests/entry/root_fixture.h"
#include "tests/support/run_sync.h"
#include "voice/voice_feature.h"
#include "voice/voice_message_bar.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {
namespace {

// Looks up services, caches and ports through each root's AppState and compares what the two roots
// hold. The usual path makes both roots, checks that the second has a thing, changes the first's
// and reads the second's again; some tests then end the first root and read once more. The roots
// still share the fixture's virtual clock and dark preference, and their folders lie under its one
// test folder, so they have to be gone before RootTest's own TearDown runs.
class TwoRoots : public RootTest {
protected:
    // Ends the roots while the clock, the preference and the folders they were made with still
    // stand. A root that the test has already ended is null and is passed over.
    void TearDown() override
    {
        for (auto* root : {&second, &first}) endRoot(*root);
        RootTest::TearDown();
    }

    // A root over the production services of its own folders, past init.
    std::unique_ptr<KavoPrivateChatApp> makeProduction(const QString& name)
    {
        // The name becomes the sub-folder that holds the root's files. Two names give two roots
        // side by side; the same name used again gives a new root over the same folder.
        KavoPrivateChatApp::Setup setup =
            KavoPrivateChatApp::productionSetup(clock, StandardFolders(QDir(folder()).filePath(name)));
        setup.darkPreference = dark;
        // With the root's own start of init turned off, the runSync below runs it instead, and the
        // root is returned only once that has finished.
        setup.startInit = false;
        auto root = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        root->resize(480, 640);
        root->show();
        QCoreApplication::processEvents();
        runSync(root->state().init());
        return root;
    }

    // Takes the pointer by reference, so the fixture's field is null afterwards and a second call
    // does nothing. The shut-down needs a living root and so comes before the reset; the turn of
    // the event loop then runs what the root left queued, before the test goes on.
    static void endRoot(std::unique_ptr<KavoPrivateChatApp>& root)
    {
        if (!root) return;
        runSync(root->shutdown());
        root.reset();
        QCoreApplication::processEvents();
    }

    // Fields and not locals of a test, so that TearDown ends the roots in order even when a failed
    // ASSERT leaves the test early.
    std::unique_ptr<KavoPrivateChatApp> first;
    std::unique_ptr<KavoPrivateChatApp> second;
};

TEST_F(TwoRoots, EachRootHasItsOwnTablesAndServicesAndOneGoesWithoutTheOther)
{
    first = makeProduction(QStringLiteral("first"));
    second = makeProduction(QStringLiteral("second"));
    AppState& one = first->state();
    AppState& two = second->state();

    // The features' services are each root's own.
    ASSERT_NE(SettingsActions::of(one), nullptr);
    // Both sides have to exist before they are compared: a null on one side would also differ from
    // the other and pass.
    ASSERT_NE(SettingsActions::of(two), nullptr);
    EXPECT_NE(SettingsActions::of(one), SettingsActions::of(two));
    // Compared with the object the root's own features hold, which says more than that the two
    // differ: two lookups that were swapped would differ as well.
    EXPECT_EQ(CallIntegration::of(one), &first->features()->calls().integration());
    EXPECT_EQ(CallIntegration::of(two), &second->features()->calls().integration());
    ASSERT_NE(VoiceFeature::of(one), nullptr);
    EXPECT_NE(VoiceFeature::of(one), VoiceFeature::of(two));
    ASSERT_NE(ContactScreenServices::of(one), nullptr);
    EXPECT_NE(ContactScreenServices::of(one), ContactScreenServices::of(two));
    ASSERT_NE(mediaBubbleServices(one), nullptr);
    EXPECT_NE(mediaBubbleServices(one), mediaBubbleServices(two));

    // A table or cache changed in one is not changed in the other.
    EXPECT_NE(&media::MediaCaches::of(one), &media::MediaCaches::of(two));
    media::ChatGallerySources::of(one).holdGallerySource(QStringLiteral("/shown.png"));
    EXPECT_EQ(media::ChatGallerySources::of(two).holds(QStringLiteral("/shown.png")), 0);
    ConversationStyles::of(one).store(conversationStyleKey(QStringLiteral("peer"), true), ConversationStyle{});
    // The second's whole table has to be empty, so a style that leaked under some other key would
    // show too.
    EXPECT_TRUE(ConversationStyles::of(two).keys().isEmpty());
    PlayingVoice::of(one)->set(QStringLiteral("m1"));
    EXPECT_FALSE(PlayingVoice::of(two)->id().has_value());
    // Checked before the first's is cleared, since the check after it only means something if the
    // second had a document to lose. The brand mark below is handled the same way.
    ASSERT_TRUE(CircleViewers::of(two).document);
    CircleViewers::of(one).document = {};
    EXPECT_TRUE(CircleViewers::of(two).document);
    mediaHandoffSlots(one).nativeLockGeneration = 7;
    EXPECT_FALSE(mediaHandoffSlots(two).nativeLockGeneration.has_value());
    EXPECT_NE(chatGalleryPicker(one), chatGalleryPicker(two));
    ChatWindowMetrics::of(one).setBottomViewInset(300);
    EXPECT_EQ(ChatWindowMetrics::of(two).bottomViewInset(), 0);
    showcaseOriginals(one).remember(QStringLiteral("token"), QStringLiteral("p1"), QByteArray("picture"), 10);
    EXPECT_EQ(showcaseOriginals(two).size(), 0);
    ASSERT_TRUE(VeradSettingsPages::of(two).brandMark);
    VeradSettingsPages::of(one).brandMark = {};
    EXPECT_TRUE(VeradSettingsPages::of(two).brandMark);

    // The first goes; the second keeps all of its own.
    endRoot(first);
    // The reference one dangles from here on, as its root is destroyed, so the remaining checks go
    // through two alone.
    EXPECT_NE(SettingsActions::of(two), nullptr);
    EXPECT_EQ(CallIntegration::of(two), &second->features()->calls().integration());
    EXPECT_NE(VoiceFeature::of(two), nullptr);
    EXPECT_NE(mediaBubbleServices(two), nullptr);
    EXPECT_TRUE(VeradSettingsPages::of(two).brandMark);
}

TEST_F(TwoRoots, EachHomeReadsTheViewsAndPortsOfItsOwnRootAndKeepsThemWhenTheOtherGoes)
{
    first = makeProduction(QStringLiteral("first"));
    second = makeProduction(QStringLiteral("second"));
    HomeViews& oneViews = HomeViews::of(first->state());
    HomeViews& twoViews = HomeViews::of(second->state());
    ASSERT_TRUE(oneViews.conversation && oneViews.hallTab && oneViews.settingsTab);
    ASSERT_TRUE(twoViews.conversation && twoViews.hallTab && twoViews.settingsTab);
    oneViews.hallTab = {};
    EXPECT_TRUE(twoViews.hallTab);

    // A copy of the shared pointer keeps this port alive through the test. The comparison after
    // the first root has gone therefore cannot be met by a new port that happens to lie at the
    // same address.
    const std::shared_ptr<HomeGroupsPort> twoGroups = HomePorts::of(second->state()).groups;
    ASSERT_NE(HomePorts::of(first->state()).groups, nullptr);
    ASSERT_NE(twoGroups, nullptr);
    EXPECT_NE(HomePorts::of(first->state()).groups, twoGroups);

    endRoot(first);
    EXPECT_EQ(HomePorts::of(second->state()).groups, twoGroups);
    EXPECT_TRUE(HomePorts::of(second->state()).makeSocial);
    EXPECT_TRUE(HomePorts::of(second->state()).refreshContacts);
    // hallTab was read above, after the first's was cleared; these two are read after the first
    // root has gone. oneViews must not be used any more here.
    EXPECT_TRUE(twoViews.conversation && twoViews.settingsTab);
}

TEST_F(TwoRoots, EachRootKeepsItsFilesInItsOwnFoldersAndItsOwnConversationNeighbours)
{
    first = makeProduction(QStringLiteral("first"));
    second = makeProduction(QStringLiteral("second"));
    AppState& one = first->state();
    AppState& two = second->state();

    // The second root made after the first moves none of the first's files into its own folders.
    const QString firstRoot = QDir::cleanPath(QDir(folder()).filePath(QStringLiteral("first")));
    const QString secondRoot = QDir::cleanPath(QDir(folder()).filePath(QStringLiteral("second")));
    EXPECT_EQ(one.folders().root(), firstRoot);
    EXPECT_EQ(two.folders().root(), secondRoot);
    // The added slash makes the match end at a folder's name: without it, a path in a sibling
    // folder such as "first2" would also start with the first root's path.
    EXPECT_TRUE(first->features()->kernel().store.databasePath().startsWith(firstRoot + QLatin1Char('/')));
    EXPECT_TRUE(second->features()->kernel().store.databasePath().startsWith(secondRoot + QLatin1Char('/')));

    // What one root's features give the conversation is not the other's.
    ASSERT_TRUE(conversationNeighbours(one).translate);
    ASSERT_TRUE(conversationNeighbours(two).translate);
    amendConversationNeighbours(one, [](ConversationNeighbours& neighbours) { neighbours.translate = {}; });
    // Shows that the amendment took hold in the first, without which the next check would prove
    // nothing.
    EXPECT_FALSE(conversationNeighbours(one).translate);
    EXPECT_TRUE(conversationNeighbours(two).translate);
}

TEST_F(TwoRoots, ARootMadeAgainStartsFromNothingOfTheOneBefore)
{
    first = makeProduction(QStringLiteral("again"));
    PlayingVoice::of(first->state())->set(QStringLiteral("m1"));
    media::ChatGallerySources::of(first->state()).holdGallerySource(QStringLiteral("/shown.png"));
    // Ended before the next one is made, because the assignment below builds the new root before
    // it lets go of the old: without this line, both would be open over the same folder at once.
    endRoot(first);

    first = makeProduction(QStringLiteral("again"));
    AppState& state = first->state();
    EXPECT_FALSE(PlayingVoice::of(state)->id().has_value());
    EXPECT_EQ(media::ChatGallerySources::of(state).holds(QStringLiteral("/shown.png")), 0);
    EXPECT_NE(SettingsActions::of(state), nullptr);
    EXPECT_EQ(CallIntegration::of(state), &first->features()->calls().integration());
    EXPECT_TRUE(VeradSettingsPages::of(state).brandMark);
}

TEST_F(TwoRoots, ARootDestroyedWithoutItsShutDownTakesNothingOfTheOther)
{
    first = makeProduction(QStringLiteral("first"));
    second = makeProduction(QStringLiteral("second"));
    AppState& two = second->state();
    // The addresses are kept so that the checks at the end ask for the very same objects, not
    // merely for some that are not null.
    VoiceFeature* voice = VoiceFeature::of(two);
    ContactScreenServices* contacts = ContactScreenServices::of(two);

    // The destructor runs the shut-down itself, then its members and the features' links go in reverse.
    first.reset();
    // Work left queued by the destruction runs before the checks, so any effect on the second root
    // shows in them. TearDown later finds first null and ends only the second.
    QCoreApplication::processEvents();

    EXPECT_NE(SettingsActions::of(two), nullptr);
    EXPECT_EQ(VoiceFeature::of(two), voice);
    EXPECT_EQ(ContactScreenServices::of(two), contacts);
    EXPECT_NE(mediaBubbleServices(two), nullptr);
    EXPECT_EQ(CallIntegration::of(two), &second->features()->calls().integration());
}

} // namespace
} // namespace kavo::test
