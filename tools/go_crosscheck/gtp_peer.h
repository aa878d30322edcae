// A GTP engine run as a child process (GNU Go), asked one command at a time over pipes.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kavo::go {

class GtpPeer final {
public:
    // Starts the program (a path, or a name searched on PATH) with its arguments. Throws kavo::StateError when it cannot start.
    explicit GtpPeer(const std::vector<std::string>& command);
    ~GtpPeer();
    GtpPeer(const GtpPeer&) = delete;
    GtpPeer& operator=(const GtpPeer&) = delete;

    // The answer after "= ", its lines joined by newlines. Throws kavo::StateError for a "?" answer or
    // when the engine went away.
    std::string ask(const std::string& command);

    // The program's full path from PATH or /usr/games (where Debian puts GNU Go), or none.
    [[nodiscard]] static std::optional<std::string> find(const std::string& program);

private:
    int pid_ = -1;
    std::FILE* toEngine_ = nullptr;
    std::FILE* fromEngine_ = nullptr;
};

} // namespace kavo::go
