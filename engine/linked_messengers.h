// The two linked ends of the messenger: what one side sends, the other side's handlers receive.
#pragma once

#include <memory>

namespace kavo::engine {

class BinaryMessenger;

class LinkedMessengers final {
public:
    LinkedMessengers();
    ~LinkedMessengers();
    LinkedMessengers(const LinkedMessengers&) = delete;
    LinkedMessengers& operator=(const LinkedMessengers&) = delete;

    // The host's end (the runner) and the application program's end.
    [[nodiscard]] BinaryMessenger& hostSide();
    [[nodiscard]] BinaryMessenger& appSide();

private:
    class Endpoint;

    std::unique_ptr<Endpoint> host_;
    std::unique_ptr<Endpoint> app_;
};

} // namespace kavo::engine
