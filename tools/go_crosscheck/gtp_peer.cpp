// A GTP engine run as a child process over two pipes.
#include "gtp_peer.h"

#include "base/errors.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavo::go {

// Runs a GTP engine as a child process and talks to it over two pipes, one in each direction. The
// constructor forks, puts the pipes in place of the child's standard input and output, and keeps
// the other ends as stdio streams. Each ask sends one line and blocks until the blank line that
// ends the reply, so the next ask starts on a fresh answer. The destructor says quit, closes the
// streams and waits for the child.
GtpPeer::GtpPeer(const std::vector<std::string>& command)
{
    // A peer that dies must fail the next ask, not kill this process.
    std::signal(SIGPIPE, SIG_IGN);
    // Close-on-exec, so engines started at once from other threads do not inherit this one's pipes.
    int down[2];
    int up[2];
    if (command.empty() || pipe2(down, O_CLOEXEC) != 0) throw StateError("cannot start a GTP engine");
    if (pipe2(up, O_CLOEXEC) != 0) {
        close(down[0]);
        close(down[1]);
        throw StateError("cannot start a GTP engine");
    }
    pid_ = fork();
    if (pid_ < 0) throw StateError("cannot start " + command.front());
    if (pid_ == 0) {
        // Descriptors made by dup2 do not carry close-on-exec, so these two stay open through
        // execvp while the originals do not.
        dup2(down[0], STDIN_FILENO);
        dup2(up[1], STDOUT_FILENO);
        close(down[0]);
        close(down[1]);
        close(up[0]);
        close(up[1]);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent. The parent
        // notices the failure when it next asks.
        _exit(127);
    }
    close(down[0]);
    // If the parent kept this write end open, reading would never reach end of file after the
    // engine died.
    close(up[1]);
    toEngine_ = fdopen(down[1], "w");
    fromEngine_ = fdopen(up[0], "r");
}

GtpPeer::~GtpPeer()
{
    if (toEngine_ != nullptr) {
        std::fputs("quit\n", toEngine_);
        std::fclose(toEngine_);
    }
    if (fromEngine_ != nullptr) std::fclose(fromEngine_);
    // Waits only after the streams are closed, so the engine has seen both quit and the end of its
    // input.
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::string GtpPeer::ask(const std::string& command)
{
    if (std::fputs((command + "\n").c_str(), toEngine_) < 0 || std::fflush(toEngine_) != 0)
        throw StateError("the GTP engine went away before \"" + command + "\"");
    std::string answer;
    std::string line;
    bool started = false;
    for (int ch = std::fgetc(fromEngine_);; ch = std::fgetc(fromEngine_)) {
        if (ch == EOF) throw StateError("the GTP engine went away during \"" + command + "\"");
        if (ch != '\n') {
            line.push_back(static_cast<char>(ch));
            continue;
        }
        // Blank lines before the answer are skipped; the first one after some text ends it.
        if (!started && line.empty()) continue;
        if (started && line.empty()) break;
        answer += (started ? "\n" : "") + line;
        started = true;
        line.clear();
    }
    if (answer.empty() || (answer[0] != '=' && answer[0] != '?'))
        throw StateError("the GTP engine answered \"" + answer + "\" to \"" + command + "\"");
    const bool failed = answer[0] == '?';
    // "= B+3.5" loses two characters, while a bare "=" loses one and gives an empty answer.
    answer.erase(0, answer.size() > 1 && answer[1] == ' ' ? 2 : 1);
    if (failed) throw StateError("the GTP engine refused \"" + command + "\": " + answer);
    return answer;
}

std::optional<std::string> GtpPeer::find(const std::string& program)
{
    const char* path = std::getenv("PATH");
    const std::string paths = std::string(path != nullptr ? path : "") + ":/usr/games";
    std::size_t start = 0;
    while (start <= paths.size()) {
        // The last entry has no colon after it, so npos is cut down to the length of the text.
        const std::size_t end = std::min(paths.find(':', start), paths.size());
        const std::string file = paths.substr(start, end - start) + "/" + program;
        struct stat info {};
        // An empty entry, as in "/bin::/usr/bin", is passed over and not read as the current
        // directory.
        if (end > start && stat(file.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0) return file;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace kavo::go
