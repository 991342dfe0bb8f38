#pragma once
// A TCP client socket that reports what happened to it as notifications (connected, data to
// read, closed by the peer, error) and lets its owner wait for them with a time-out, so that a
// worker can poll a cancellation flag between waits. Non-blocking throughout: sending and
// receiving say "would block" instead of waiting.
//
// One thread uses an object at a time; nothing here is shared.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace svk {

// A resolved address (IPv4 or IPv6) without port.
struct NetworkAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// The addresses the name resolves to, in the resolver's order; the last one is returned (the
// update check uses the last). Blocks for as long as the resolver takes. nullopt when the name
// does not resolve.
std::optional<NetworkAddress> resolveLastAddress(const std::string& hostName);

struct SocketNotifications {
    bool connected = false;  // the connection attempt succeeded
    bool data = false;       // there is something to receive
    bool closed = false;     // the peer closed (data may still wait to be received)
    int error = 0;           // errno value carried by a notification (refused, reset, ...)
};

enum class SocketResult { Done, WouldBlock, Failed };

class TcpClient {
public:
    TcpClient() = default;
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Creates the socket: dual-stack IPv6 when the system has IPv6 (it reaches IPv4 addresses
    // too), else IPv4. False: error() holds the errno value.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // Starts connecting to address:port. WouldBlock is the normal answer: the outcome arrives as
    // a notification. An IPv4 address is reached through the dual-stack socket as well.
    SocketResult connect(const NetworkAddress& address, std::uint16_t port);

    // Waits up to timeoutMs for notifications. nullopt on time-out; on a failing wait the
    // notifications carry its error.
    std::optional<SocketNotifications> waitForNotifications(int timeoutMs);

    // Sends what it can of bytes; `sent` tells how much went.
    SocketResult send(std::string_view bytes, std::size_t& sent);
    // Receives at most `size` bytes. Done with got == 0 means the peer closed.
    SocketResult receive(char* buffer, std::size_t size, std::size_t& got);
    // Waits up to timeoutMs until the socket can send (forWriting) or receive; used by the retry
    // loops so that they do not spin.
    void waitUntilReady(bool forWriting, int timeoutMs);

    void close();
    int error() const { return error_; }

private:
    int fd_ = -1;
    int family_ = 0;
    bool connecting_ = false;
    bool connected_ = false;
    bool closedReported_ = false;
    int error_ = 0;
};

}  // namespace svk
