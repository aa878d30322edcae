// The one error of the profile picture routines: a code ("invalid_image", "avatar_too_large",
// "image_too_large"). Users never see the code; the error text of the interface maps the kind to
// "Choose another image.".
#pragma once

#include "base/errors.h"

#include <string>

namespace kavo {

class ProfileImageException final : public KavoError {
public:
    explicit ProfileImageException(std::string code) : KavoError(std::move(code)) {}
    [[nodiscard]] const char* typeName() const noexcept override { return "ProfileImageException"; }
    [[nodiscard]] const std::string& code() const noexcept { return message(); }
};

} // namespace kavo
