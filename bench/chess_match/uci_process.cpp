// A UCI child process: spawned with its standard input and output on pipes, read with a deadline.
#include "uci_process.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the child
// inherits our environment.
extern char** environ;

namespace kavo::chess::match {

UciProcess::UciProcess(const std::vector<std::string>& command) : name_(command.empty() ? "" : command.front())
{
    // A child that dies must fail the next send, not end this program.
    std::signal(SIGPIPE, SIG_IGN);
    // In each pair, index 0 is the read end and 1 the write end. Commands travel through down to
    // the child, and its answers come back through up.
    int down[2];
    int up[2];
    if (command.empty() || pipe(down) != 0) throw EngineFailure("cannot start an engine");
    if (pipe(up) != 0) {
        close(down[0]);
        close(down[1]);
        throw EngineFailure("cannot start " + name_);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, down[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, up[1], STDOUT_FILENO);
    // The actions run in the order added, so the pipe ends are closed only after their copies are
    // in place as standard input and output. A write end of down left open in the child would keep
    // it from ever seeing the end of its input.
    for (const int fd : {down[0], down[1], up[0], up[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    // The pointers refer to the strings in command, which outlive the spawn call; the null added
    // afterwards ends the list.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    // Takes argv[0] as a path without searching PATH, and returns an error number instead of
    // setting errno.
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are of no use here. If this process kept up[1] open, reading would never
    // report end of file after the child died.
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    if (failed != 0) {
        pid_ = -1;
        throw EngineFailure("cannot start " + name_);
    }
}

UciProcess::~UciProcess()
{
    if (toChild_ >= 0) {
        constexpr std::string_view kQuit = "quit\n";
        (void)!write(toChild_, kQuit.data(), kQuit.size());
        close(toChild_);
    }
    if (fromChild_ >= 0) close(fromChild_);
    // Blocks until the child has exited and collects its status, so that no zombie remains.
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

void UciProcess::send(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t sent = 0;
    // A pipe may accept only part of the text, so the loop goes on from the first unsent byte.
    while (sent < text.size()) {
        const ssize_t n = write(toChild_, text.data() + sent, text.size() - sent);
        if (n <= 0) throw EngineFailure(name_ + " went away before \"" + line + "\"");
        sent += static_cast<std::size_t>(n);
    }
}

std::string UciProcess::readLine(std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The buffer is searched before reading, because one read can bring several lines. After
        // "a\nb\nc" the calls return a, then b, and c waits for its line end.
        if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        // The deadline is fixed on entry, so pieces of an unfinished line do not extend it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw EngineFailure(name_ + " kept silent past its time");
        pollfd waiting{fromChild_, POLLIN, 0};
        // A timeout or an interrupted wait goes back to the top, where the deadline check decides
        // whether to throw.
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        // Zero means the child closed its output; text without a line end is then not returned.
        if (n <= 0) throw EngineFailure(name_ + " went away");
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string UciProcess::readUntil(std::string_view prefix, std::chrono::milliseconds patience,
                                  std::vector<std::string>* skipped)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // All lines share one deadline: if skipped lines used 3000 of 7000 ms, the next may take
        // 4000. The wait passed on is never below 1 ms.
        std::string line = readLine(std::max(left, std::chrono::milliseconds(1)));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (line.rfind(prefix, 0) == 0) return line;
        if (skipped != nullptr) skipped->push_back(std::move(line));
    }
}

} // namespace kavo::chess::match
