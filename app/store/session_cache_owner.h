// What the store's wipe of all local data asks of the crypto service: forget every key in memory.
#pragma once

namespace kavo::store {

class SessionCacheOwner {
public:
    virtual ~SessionCacheOwner() = default;
    // Ends the session; with suspend, nothing is cached until the owner resumes.
    virtual void clearSessionCache(bool suspend) = 0;
};

} // namespace kavo::store
