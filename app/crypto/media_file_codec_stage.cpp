// The media codec's stage thread, taken from a pool of its own so that media jobs never wait on each other.
#include "crypto/media_file_codec_stage.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace kavo::crypto {

MediaCodecStage::~MediaCodecStage() { running_.waitForFinished(); }

void MediaCodecStage::start(std::function<void()> job)
{
    finish();
    running_ = QtConcurrent::run(&pool_, [this, job = std::move(job)] {
        try {
            job();
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
}

void MediaCodecStage::finish()
{
    running_.waitForFinished();
    if (failure_) std::rethrow_exception(failure_);
}

} // namespace kavo::crypto
