// The interface engine behind the runner's embedding interface, as Kavos for Windows links it.
#include "runner/common/engine_embedding.h"

#include "base/errors.h"
#include "engine/engine.h"
#include "engine/view_controller.h"
#include "runner/embedding/engine_channel_messenger.h"
#include "runner/embedding/plugin_registrant.h"

#include <QSize>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <cstdio>

namespace kavo::runner {
namespace {

class QtEngineViewController final : public EngineViewController {
public:
    explicit QtEngineViewController(std::unique_ptr<engine::ViewController> controller)
        : controller_(std::move(controller)), messenger_(controller_->engine().messenger())
    {
    }

    [[nodiscard]] bool hasEngine() const override { return controller_->engine().isRunning(); }
    [[nodiscard]] NativeWindow viewWindow() const override
    {
        QWidget* view = controller_->view();
        return view ? reinterpret_cast<NativeWindow>(view->winId()) : nullptr;
    }
    [[nodiscard]] ChannelMessenger& messenger() override { return messenger_; }
    // The Qt view is a native window of its own and takes its messages there.
    [[nodiscard]] std::optional<std::intptr_t> handleTopLevelWindowMessage(NativeWindow, unsigned, std::uintptr_t,
                                                                           std::intptr_t) override
    {
        return std::nullopt;
    }
    // Qt follows font changes of the system by itself.
    void reloadSystemFonts() override {}
    void setNextFrameCallback(std::function<void()> callback) override
    {
        controller_->setNextFrameCallback(std::move(callback));
    }
    void forceRedraw() override
    {
        showInHostWindow();
        controller_->forceRedraw();
    }
    // The engine's plug-in services are built into it or linked into Kavos (offered when the engine is made);
    // no native library is loaded per name.
    void registerPlugin(std::string_view) override {}

private:
    // The runner puts the view's native window into a window of its own; Qt must learn of that parent,
    // or the view stays a hidden top-level that is never painted.
    void showInHostWindow()
    {
#ifdef Q_OS_WIN
        QWidget* view = controller_->view();
        if (!view || view->isVisible()) return;
        HWND host = GetAncestor(reinterpret_cast<HWND>(view->winId()), GA_PARENT);
        if (!host || host == GetDesktopWindow()) return;
        if (!hostWindow_) hostWindow_.reset(QWindow::fromWinId(reinterpret_cast<WId>(host)));
        view->windowHandle()->setParent(hostWindow_.get());
        view->move(0, 0);
        view->show();
#endif
    }

    std::unique_ptr<QWindow> hostWindow_;
    std::unique_ptr<engine::ViewController> controller_;
    EngineChannelMessenger messenger_;
};

class QtEngineEmbedding final : public EngineEmbedding {
public:
    std::unique_ptr<EngineViewController> createViewController(const engine::EngineProject& project, int width,
                                                               int height) override
    {
        try {
            auto engine = std::make_unique<engine::Engine>(project);
            // The plug-ins linked into Kavos (the call media stack, say) are offered before the program runs.
            registerPlugins(engine->pluginRegistrar());
            auto controller = std::make_unique<engine::ViewController>(std::move(engine), QSize(width, height));
            return std::make_unique<QtEngineViewController>(std::move(controller));
        } catch (const KavoError& error) {
            // The runner only learns that there is no view; the reason goes to the log.
            std::fprintf(stderr, "Kavos: cannot start the engine: %s\n", error.describe().c_str());
            return nullptr;
        }
    }

    void resyncOutputStreams() override { std::fflush(stdout); }
};

} // namespace

EngineEmbedding& engineEmbedding()
{
    static QtEngineEmbedding embedding;
    return embedding;
}

} // namespace kavo::runner
