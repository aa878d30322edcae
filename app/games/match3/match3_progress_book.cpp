// Loading and saving the shared solo progress.
#include "games/match3/match3_progress_book.h"

#include "platform/preferences.h"

#include <exception>

namespace kavo::match3 {

namespace {

QString progressKey() { return QString::fromLatin1(kMatch3ProgressKey.data(), static_cast<qsizetype>(kMatch3ProgressKey.size())); }

} // namespace

Match3ProgressBook::Match3ProgressBook(Store store, QObject* parent) : QObject(parent), store_(std::move(store)) {}

void Match3ProgressBook::load()
{
    if (loaded_) return;
    loaded_ = true;
    try {
        if (const auto text = store_().getString(progressKey())) progress_ = Match3Progress::fromStored(text->toStdString());
    } catch (const std::exception&) {
        // No store: the defaults stand.
    }
    emit changed();
}

bool Match3ProgressBook::record(std::int64_t level, std::int64_t score, std::int64_t stars, bool won)
{
    const bool newBest = progress_.record(level, score, stars, won);
    save();
    emit changed();
    return newBest;
}

void Match3ProgressBook::finishTutorial()
{
    if (!progress_.finishTutorial()) return;
    save();
    emit changed();
}

void Match3ProgressBook::save()
{
    try {
        store_().setString(progressKey(), QString::fromStdString(progress_.toStored()));
    } catch (const std::exception&) {
        // A failed write keeps the progress in memory; the next save stores all of it.
    }
}

} // namespace kavo::match3
