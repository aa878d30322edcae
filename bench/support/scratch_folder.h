// A benchmark's temporary folder, removed with everything in it however the program ends: when its owner
// goes, at exit (fixtures made once and never freed included), and on a signal that stops or fails the
// program (Ctrl+C, kill, an abort, a crash), which then ends as that signal would have ended it.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kavo::bench {

namespace scratch {

// A slot is claimed, then its path written, then marked ready: a signal between the first two must not
// see a half-written path (a prefix of it, such as the temporary folder itself).
struct Slot {
    enum : int { free, claimed, ready };
    std::atomic<int> state{free};
    char path[4096] = {};
};
inline std::array<Slot, 16> registered;

#ifdef Q_OS_LINUX
// What the kernel's directory listing gives per entry.
struct Entry {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Empties the open folder with calls a signal handler may make: no allocation, no lock.
inline void empty(int folder, int depth)
{
    // Entries removed while the listing is read may hide others: pass again until one removes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(folder, 0, SEEK_SET);
        char listing[4096];
        for (long size; (size = ::syscall(SYS_getdents64, folder, listing, sizeof listing)) > 0;) {
            for (long at = 0; at < size;) {
                const auto* entry = reinterpret_cast<const Entry*>(listing + at);
                at += entry->length;
                if (!std::strcmp(entry->name, ".") || !std::strcmp(entry->name, "..")) continue;
                if (::unlinkat(folder, entry->name, 0) != 0 && depth > 0) {
                    const int inner = ::openat(folder, entry->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (inner < 0) continue;
                    empty(inner, depth - 1);
                    ::close(inner);
                    if (::unlinkat(folder, entry->name, AT_REMOVEDIR) != 0) continue;
                }
                removed = true;
            }
        }
    }
}

inline void removeEvery()
{
    for (Slot& slot : registered) {
        if (slot.state.load() != Slot::ready) continue;
        const int folder = ::open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        empty(folder, 8);
        ::close(folder);
        ::rmdir(slot.path);
    }
}

inline void onSignal(int signal)
{
    removeEvery();
    // The handler was reset on entry: the signal, raised again, ends the program as it would have.
    std::raise(signal);
}

inline void install()
{
    static const bool installed = [] {
        std::atexit(removeEvery);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
            struct sigaction previous {};
            // A signal the caller ignores (a run under nohup) stays ignored.
            if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = onSignal;
            action.sa_flags = SA_RESETHAND;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}
#else
inline void install() {}
#endif

} // namespace scratch

class ScratchFolder final {
public:
    ScratchFolder()
    {
        if (!folder_.isValid()) return;
        const QByteArray path = QFile::encodeName(folder_.path());
        for (scratch::Slot& slot : scratch::registered) {
            if (std::size_t(path.size()) >= sizeof slot.path) break;
            int expected = scratch::Slot::free;
            if (!slot.state.compare_exchange_strong(expected, scratch::Slot::claimed)) continue;
            std::memcpy(slot.path, path.constData(), std::size_t(path.size()) + 1);
            slot.state.store(scratch::Slot::ready);
            slot_ = &slot;
            scratch::install();
            break;
        }
    }
    ~ScratchFolder()
    {
        folder_.remove();
        if (!slot_) return;
        slot_->state.store(scratch::Slot::claimed);
        slot_->path[0] = '\0';
        slot_->state.store(scratch::Slot::free);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] bool isValid() const { return folder_.isValid(); }
    [[nodiscard]] QString path() const { return folder_.path(); }
    [[nodiscard]] QString filePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    scratch::Slot* slot_ = nullptr;
};

} // namespace kavo::bench
