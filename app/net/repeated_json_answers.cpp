// The insertion-ordered memory of large answers.
#include "net/repeated_json_answers.h"

#include <algorithm>

namespace kavo {

void RepeatedJsonAnswers::clear()
{
    generation_.advance();
    entries_.clear();
}

const RepeatedJsonAnswers::Entry* RepeatedJsonAnswers::find(const QString& key) const
{
    // The pointer leads into the vector, so it holds only until the next remember(), forget() or
    // clear().
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    return it == entries_.end() ? nullptr : &it->second;
}

void RepeatedJsonAnswers::forget(const QString& key)
{
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
}

void RepeatedJsonAnswers::remember(const QString& key, Entry entry)
{
    // Erasing first keeps keys unique and moves a repeated key to the newest end; a ninth distinct
    // key then pushes out the front entry.
    forget(key);
    entries_.emplace_back(key, std::move(entry));
    while (entries_.size() > maxEntries) entries_.erase(entries_.begin());
}

} // namespace kavo
