#pragma once
// The single-instance guard: one running program per user. The first
// instance holds a lock file and listens on a local socket, both named by
// the guard's name in the user's runtime folder (XDG_RUNTIME_DIR, which only
// the user may enter; the socket itself is made for the user alone). A
// later instance finds the lock held, hands its file name over through the
// socket and ends.
//
// The hand-over is the only thing the socket carries: a 4-byte big-endian
// length and that many bytes of a UTF-8 path. The receiver takes it only
// from a peer of the same user, only when the length is between 1 and
// MaxPathBytes, the bytes arrive in full and hold no zero byte; anything
// else is dropped without a word, so no other process can make the program
// open a file.

#include <functional>
#include <memory>
#include <string>

namespace plat {

class SingleInstanceGuard {
public:
    static constexpr int MaxPathBytes = 4096;

    // folder: where lock and socket live (empty: the user's runtime folder).
    explicit SingleInstanceGuard(std::string name, std::string folder = {});
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True for the first instance: the lock is held and the socket listens
    // (a socket left by an instance that died is replaced). False when
    // another instance holds the lock.
    [[nodiscard]] bool Acquire();
    [[nodiscard]] bool IsFirst() const { return m_first; }

    // A later instance: sends the path to the running one. False when none
    // answered (it may be starting or closing: the name is then lost).
    [[nodiscard]] bool HandOver(const std::string& path, int timeoutMs = 2000) const;

    // The first instance: called on the user-interface thread with each
    // path handed over.
    std::function<void(const std::string&)> OnReceive;

    [[nodiscard]] std::string SocketPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_name, m_folder;
    bool m_first = false;
};

// A received hand-over as the guard checks it: the path, or empty when the
// bytes are not one whole, well-formed message.
[[nodiscard]] std::string DecodeHandOver(const std::string& bytes);
[[nodiscard]] std::string EncodeHandOver(const std::string& path);

} // namespace plat
