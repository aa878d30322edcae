// The decoded-image cache budget of the interface toolkit, normal or energy saving.
#pragma once

#include <cstdint>

namespace kavo::media {

struct ImageCacheBudget {
    std::int64_t maximumBytes = 0;
    int maximumImages = 0;
};

// 48 MiB and 256 images normally, 16 MiB and 128 images while saving energy.
[[nodiscard]] ImageCacheBudget imageCacheBudgetFor(bool conserveEnergy);

// Sets the toolkit's pixmap cache to the budget (bytes first, then the count of counted_pixmap_cache) and
// remembers it.
void configureImageCacheBudget(bool conserveEnergy = false);

// The budget set last (the normal one before any call). The toolkit's cache bounds bytes only: pictures go
// through counted_pixmap_cache, and loaders that keep their own decoded images read the count from here.
[[nodiscard]] ImageCacheBudget currentImageCacheBudget();

} // namespace kavo::media
