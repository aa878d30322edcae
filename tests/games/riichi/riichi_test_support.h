// Riichi test helpers: positions written as JSON text.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "games/riichi/riichi_model.h"

namespace kavo::riichi::testing {

inline RiichiView viewOf(const std::string& json, std::int64_t seat = 0)
{
    return RiichiView::parse(std::make_shared<const Json>(Json::parse(json)), seat);
}

} // namespace kavo::riichi::testing
