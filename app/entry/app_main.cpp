// Start of the application program inside the engine's view: the root fills the view.
#include "entry/app_main.h"

#include "engine/app_host.h"
#include "entry/kavo_private_chat_app.h"
#include "platform/call_media_stack_service.h"
#include "session/native_password_kdf.h"
#include "store/sqlite_database.h"
#include "base/workers.h"
#include "voice/voice_draft_store.h"

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QVBoxLayout>

#include <utility>
#include <QWidget>

namespace kavo {

void startApp(engine::AppHost& host)
{
    // The SQLite library is made ready here, before any store opens its file on a worker.
    store::warmUpSqlite();
    KavoPrivateChatApp::Setup setup = KavoPrivateChatApp::productionSetup();
    // Drafts a crash or a closed window left behind go before anything is shown; the sweep never fails.
    QCoro::waitFor(recoverVoiceDrafts(StandardFolders(), setup.services.workers->pool("files")));
    QWidget& view = host.view();
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    setup.messenger = &host.messenger();
    // Where the runner does not serve the derivation, it answers "not implemented" and a worker derives.
    setup.passwordKdf = std::make_shared<NativePasswordKdf>(host.messenger());
    // The calls' media stack lives in the host program, which offers its maker.
    if (setup.features) setup.features->callMediaStack = offeredCallMediaStack(host.plugins());
    auto* root = new KavoPrivateChatApp(std::move(setup), &view);
    layout->addWidget(root);
    // At quit the features end their work before the view and the root go: the event loop has stopped,
    // so the shut-down runs in a loop of its own until it completes.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, root,
                     [root] { root->shutdownAndWait(); });
}

} // namespace kavo
