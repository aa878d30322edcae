/*
 * Builds the services that one installation's games share, has each game register with them, and
 * publishes the results through the state's features. The constructor does this in one pass: the
 * feedback gets its store and haptics, the games and the chat setups are registered, and the two
 * pointers are set last. Callbacks that need the state hold a guarded pointer and check it on each
 * call, since they can run after the state is gone. The destructor withdraws the pointers again.
 */
#include "games/module/games_module.h"

#include "base/errors.h"
#include "games/chat/game_chat_card_bodies.h"
#include "games/chat/game_chat_photos.h"
#include "games/chat/game_chat_setups.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_results.h"
#include "games/chess/chess_ai_page.h"
#include "games/chinese_checkers/chinese_checkers_registration.h"
#include "games/classic/classic_games.h"
#include "games/connect4/connect4_registration.h"
#include "games/doudizhu/ddz_registration.h"
#include "games/draughts/draughts_registration.h"
#include "games/go/go_registration.h"
#include "games/gomoku/gomoku_registration.h"
#include "games/guandan/gd_registration.h"
#include "games/hex/hex_registration.h"
#include "games/jigsaw/jigsaw_registration.h"
#include "games/ludo/ludo_registration.h"
#include "games/match3/match3_chat_card.h"
#include "games/match3/match3_registration.h"
#include "games/paodekuai/pdk_rules_sheet.h"
#include "games/reversi/reversi_registration.h"
#include "games/riichi/riichi_registration.h"
#include "games/shell/game_services.h"
#include "games/tacit_quiz/tacit_quiz_registration.h"
#include "games/xiangqi/xiangqi_ai_page.h"
#include "media/external_media_access.h"
#include "net/api_client.h"
#include "platform/image_picker.h"
#include "platform/platform_devices.h"
#include "platform/preferences.h"
#include "session/app_kernel.h"
#include "session/app_state.h"
#include "session/session_client.h"

#include <QPointer>

namespace kavo {

namespace {

// The conversation launch's copy of the jigsaw setup; the room's options come from the setup itself.
GameChatJigsawSetup gameChatJigsawSetupOf(const jigsaw::JigsawSetup& setup)
{
    GameChatJigsawSetup chat;
    chat.mode = setup.mode;
    chat.players = setup.players;
    chat.options = setup.roomOptions();
    // The photo travels as its bytes paired with the width and height of its aspect; without one
    // the field stays unset.
    if (setup.photo) chat.photo = std::make_pair(setup.photo->bytes, std::make_pair(double(setup.photo->aspect.width), double(setup.photo->aspect.height)));
    return chat;
}

} // namespace

GamesModule::GamesModule(const AppKernel& kernel, GamesNeighbours neighbours)
    : state_(kernel.state), games_(std::make_unique<GameServices>(kernel.clock, kernel.workers(), std::move(neighbours.sounds))),
      chat_(std::make_unique<GameChatRegistries>())
{
    AppState* state = &kernel.state;
    // The switches and the games' choices and records are kept in this installation's preferences.
    const QPointer<AppState> live(state);
    // Looks the preferences up on every call instead of holding a reference. It returns a
    // reference and so cannot answer "none", which is why a missing state throws.
    const auto preferences = [live]() -> Preferences& {
        if (!live) throw StateError("The installation is gone");
        return live->requirePreferences();
    };
    games_->feedback.attachStore(preferences);
    // The haptics are read from the devices once, here, while the image picker further down is
    // looked up at each use.
    games_->feedback.attachHaptics(state->devices().haptics);

    chess::ChessAiServices chessServices;
    chessServices.store = preferences;
    chess::registerChessGame(*games_, std::move(chessServices));
    xiangqi::XiangqiAiServices xiangqiServices;
    xiangqiServices.store = preferences;
    xiangqi::registerXiangqiGame(*games_, std::move(xiangqiServices));
    gomoku::registerGomokuGame(*games_, preferences);
    connect4::registerConnect4Game(*games_, preferences);
    draughts::registerDraughtsGame(*games_, preferences);
    go::registerGoGame(*games_, preferences);
    hex::registerHexGame(*games_, preferences);
    reversi::registerReversiGame(*games_, preferences);
    chinese_checkers::registerChineseCheckersGame(*games_, preferences);
    ludo::registerLudoGame(*games_, ludo::LudoAiServices{preferences, nullptr, {}});
    doudizhu::registerDoudizhuGame(*games_, preferences);
    paodekuai::registerPaodekuaiGame(*games_, preferences);
    guandan::registerGuandanGame(*games_, preferences);
    riichi::registerRiichiGame(*games_, preferences);
    jigsaw::JigsawRootServices jigsawServices;
    jigsawServices.store = preferences;
    jigsawServices.folders = kernel.state.folders();
    // A borrowed pointer: the kernel's workers must outlive the jigsaw game.
    jigsawServices.workers = &kernel.workers();
    // With the state gone this reads as no photo, not as an error.
    jigsawServices.chatPhotos = [live](QString mediaId, QString messageId) -> QCoro::Task<std::optional<QByteArray>> {
        if (!live) co_return std::nullopt;
        auto reading = gameChatPhotoBytes(*live, std::move(mediaId), std::move(messageId));
        co_return co_await std::move(reading);
    };
    jigsawServices.picker = [live]() -> std::shared_ptr<ImagePicker> { return live ? live->devices().imagePicker : nullptr; };
    // Runs the pick inside withExternalMediaAccess. If the state is gone, pick is not called at
    // all and the answer is none.
    jigsawServices.guard = [live](std::function<QCoro::Task<std::optional<QString>>()> pick) -> QCoro::Task<std::optional<QString>> {
        if (!live) co_return std::nullopt;
        auto guarded = media::withExternalMediaAccess<std::optional<QString>>(*live, std::move(pick));
        co_return co_await std::move(guarded);
    };
    // Shared by the registration and the chat setup below, so both work on the same game object
    // and its services.
    const auto jigsawGame = std::make_shared<jigsaw::JigsawGame>(std::move(jigsawServices));
    jigsaw::registerJigsawGame(*games_, jigsawGame);
    chat_->setups.jigsawMode = [](QWidget* context) { return jigsaw::askJigsawChatMode(context); };
    chat_->setups.jigsawSetup = [jigsawGame](QWidget* context, QString mode,
                                             bool allowPhoto) -> QCoro::Task<std::optional<GameChatJigsawSetup>> {
        // The captured game is used before the wait. Captures belong to the lambda object, not to
        // the coroutine, so using one after co_await would need that object to be alive still.
        auto asking = jigsaw::askJigsawChatSetup(context, std::move(mode), allowPhoto, jigsawGame);
        const std::optional<jigsaw::JigsawSetup> setup = co_await std::move(asking);
        // No setup chosen is passed on as none, so nothing is converted.
        if (!setup) co_return std::nullopt;
        co_return gameChatJigsawSetupOf(*setup);
    };
    // The classic rooms' stages and the game-turn push row read through the session's own client.
    SessionClient* session = &kernel.session;
    // The session is captured as a plain pointer, so it must outlive every use the classic games
    // make of this callback.
    registerClassicGames(*games_, *state, [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); });
    tacit::registerTacitQuizGame(*games_);
    // Points into games_, while the lambda below is stored in chat_. Members are destroyed in
    // reverse order, so chat_ goes first and the pointer does not outlast the feedback; swapping
    // the two declarations would break that.
    GameFeedback* tacitFeedback = &games_->feedback;
    chat_->setups.tacitSetup = [tacitFeedback](QWidget* context, Json chat, std::optional<int> groupSize) {
        return tacit::tacitChatSetup(context, tacitFeedback, std::move(chat), groupSize);
    };
    chat_->setups.tacitText = [](const QString& language, const QString& key) { return tacit::tacitChatText(language, key); };
    match3::registerMatch3Game(*games_, {preferences, {}});
    registerGameChatCardBodies(chat_->cardBodies);
    match3::registerMatch3ChatCard(chat_->cardBodies);
    registerGameChatRoomObserver(games_->roomObservers);

    // Set last, so whoever finds these pointers finds filled registries. If a registration throws,
    // the destructor does not run, but no pointer has been left behind either.
    state->features().games = games_.get();
    state->features().gameChat = chat_.get();
}

// Clears only pointers that are still this module's own, so those of a module installed since then
// survive. This body runs before the members are destroyed, so the state stops naming the objects
// while they still exist.
GamesModule::~GamesModule()
{
    FeatureServices& features = state_.features();
    if (features.games == games_.get()) features.games = nullptr;
    if (features.gameChat == chat_.get()) features.gameChat = nullptr;
}

// The caller owns the module, and destroying it takes the games out of the state.
std::unique_ptr<GamesModule> installGames(const AppKernel& kernel, GamesNeighbours neighbours)
{
    return std::make_unique<GamesModule>(kernel, std::move(neighbours));
}

} // namespace kavo
