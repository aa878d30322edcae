// A UCI program run as a child process, spoken to line by line over two pipes.
#pragma once

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::chess::match {

// A child that did not start, went away or kept silent past its time.
struct EngineFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class UciProcess final {
public:
    // Starts the program (a path) with its arguments. Throws EngineFailure when it cannot start.
    explicit UciProcess(const std::vector<std::string>& command);
    // Sends "quit", closes the pipes and waits for the child.
    ~UciProcess();
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    void send(const std::string& line);
    // The next line the child writes, without its line end; throws EngineFailure when none comes in time.
    [[nodiscard]] std::string readLine(std::chrono::milliseconds patience);
    // Reads lines until one starts with prefix and returns it; lines before it go to skipped when given.
    std::string readUntil(std::string_view prefix, std::chrono::milliseconds patience,
                          std::vector<std::string>* skipped = nullptr);

    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
    int pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};

} // namespace kavo::chess::match
