// The engine embedding of the cross-compiled check build, which has no Qt for Windows: no engine starts.
#include "runner/common/engine_embedding.h"

namespace kavo::runner {
namespace {

class EngineUnavailable final : public EngineEmbedding {
public:
    std::unique_ptr<EngineViewController> createViewController(const engine::EngineProject&, int, int) override
    {
        return nullptr;
    }
    void resyncOutputStreams() override {}
};

} // namespace

EngineEmbedding& engineEmbedding()
{
    static EngineUnavailable embedding;
    return embedding;
}

} // namespace kavo::runner
