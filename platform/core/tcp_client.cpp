/*
 * Wraps a non-blocking TCP socket as a small state machine. open chooses the address family and
 * connect starts the attempt. waitForNotifications then reports the connection's outcome first
 * and, after that, data, the peer's close or an error. connecting_ decides which of these a wait
 * looks for, and closedReported_ keeps the close from being reported again. send and receive
 * return WouldBlock instead of waiting, and waitUntilReady lets retry loops sleep until the socket
 * is ready.
 */
#include "platform/core/tcp_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace svk {

namespace {

// Reads and clears the socket's pending error through SO_ERROR. If the query itself fails, errno
// is returned instead.
int pendingSocketError(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

}  // namespace

std::optional<NetworkAddress> resolveLastAddress(const std::string& hostName) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // getaddrinfo returns its own error codes, not errno values; every failure simply gives
    // nullopt.
    if (hostName.empty() || ::getaddrinfo(hostName.c_str(), nullptr, &hints, &list) != 0) return std::nullopt;
    std::optional<NetworkAddress> last;
    for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
        // Entries that are neither IPv4 nor IPv6, or too large for the storage, are skipped. Each
        // accepted entry overwrites `last`, so for [v4 A, v6 B] the result is B.
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        NetworkAddress address;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        last = address;
    }
    ::freeaddrinfo(list);
    return last;
}

TcpClient::~TcpClient() { close(); }

bool TcpClient::open() {
    // Reopening first discards any earlier socket and resets its connection state.
    close();
    fd_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ >= 0) {
        int off = 0;
        ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        family_ = AF_INET6;
        return true;
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    family_ = AF_INET;
    return true;
}

SocketResult TcpClient::connect(const NetworkAddress& address, std::uint16_t port) {
    if (fd_ < 0) {
        error_ = EBADF;
        return SocketResult::Failed;
    }
    sockaddr_storage target{};
    socklen_t length = 0;
    const int addressFamily = address.storage.ss_family;
    // Only the address is taken from `address`; the port always comes from the argument.
    if (addressFamily == AF_INET6 && family_ == AF_INET6) {
        sockaddr_in6 a;
        std::memcpy(&a, &address.storage, sizeof a);
        a.sin6_port = htons(port);
        std::memcpy(&target, &a, sizeof a);
        length = sizeof a;
    } else if (addressFamily == AF_INET && family_ == AF_INET6) {
        // The IPv4-mapped form ::ffff:a.b.c.d.
        sockaddr_in v4;
        std::memcpy(&v4, &address.storage, sizeof v4);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        a.sin6_addr.s6_addr[10] = 0xff;
        a.sin6_addr.s6_addr[11] = 0xff;
        std::memcpy(&a.sin6_addr.s6_addr[12], &v4.sin_addr, 4);
        std::memcpy(&target, &a, sizeof a);
        length = sizeof a;
    } else if (addressFamily == AF_INET && family_ == AF_INET) {
        sockaddr_in a;
        std::memcpy(&a, &address.storage, sizeof a);
        a.sin_port = htons(port);
        std::memcpy(&target, &a, sizeof a);
        length = sizeof a;
    } else {
        error_ = EAFNOSUPPORT;
        return SocketResult::Failed;
    }
    // On an immediate success, connecting_ is still set so that the next wait polls for POLLOUT
    // and reports connected, just as an asynchronous attempt would.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&target), length) == 0) {
        connected_ = true;
        // Reported at the next wait, as an asynchronous connection would be.
        connecting_ = true;
        return SocketResult::Done;
    }
    // When connect is interrupted, the attempt continues in the background, so it is awaited like
    // EINPROGRESS.
    if (errno == EINPROGRESS || errno == EINTR) {
        connecting_ = true;
        return SocketResult::WouldBlock;
    }
    error_ = errno;
    return SocketResult::Failed;
}

std::optional<SocketNotifications> TcpClient::waitForNotifications(int timeoutMs) {
    SocketNotifications n;
    if (fd_ < 0) {
        n.error = EBADF;
        return n;
    }
    pollfd p{};
    p.fd = fd_;
    p.events = connecting_ ? POLLOUT : (POLLIN | POLLRDHUP);
    const int ready = ::poll(&p, 1, timeoutMs);
    // Both a time-out and an interrupted poll return nullopt, so the caller's loop simply waits
    // again.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return std::nullopt;
    if (ready < 0) {
        n.error = errno;
        return n;
    }
    // While connecting, any wake-up ends the attempt, and SO_ERROR gives the outcome, for example
    // ECONNREFUSED.
    if (connecting_) {
        connecting_ = false;
        if (int error = pendingSocketError(fd_); error != 0) {
            n.error = error;
            return n;
        }
        connected_ = true;
        n.connected = true;
        return n;
    }
    if (p.revents & POLLERR) {
        n.error = pendingSocketError(fd_);
        // POLLERR always produces a non-zero error; EIO stands in when the socket reports none.
        if (n.error == 0) n.error = EIO;
        return n;
    }
    n.data = (p.revents & POLLIN) != 0;
    // Closing is reported once, as a peer closes once; later waits still see data left behind.
    if ((p.revents & (POLLRDHUP | POLLHUP)) && !closedReported_) {
        closedReported_ = true;
        n.closed = true;
    }
    // After the close has been reported, a wake-up that brings only a hang-up returns nullopt, the
    // same as a time-out.
    if (!n.data && !n.closed) return std::nullopt;
    return n;
}

SocketResult TcpClient::send(std::string_view bytes, std::size_t& sent) {
    sent = 0;
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) {
        sent = static_cast<std::size_t>(n);
        return SocketResult::Done;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return SocketResult::WouldBlock;
    error_ = errno;
    return SocketResult::Failed;
}

SocketResult TcpClient::receive(char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    // Called before open, recv fails with EBADF, which is returned as Failed.
    const ssize_t n = ::recv(fd_, buffer, size, 0);
    if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return SocketResult::Done;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return SocketResult::WouldBlock;
    error_ = errno;
    return SocketResult::Failed;
}

void TcpClient::waitUntilReady(bool forWriting, int timeoutMs) {
    if (fd_ < 0) return;
    pollfd p{};
    p.fd = fd_;
    p.events = forWriting ? POLLOUT : POLLIN;
    ::poll(&p, 1, timeoutMs);
}

// All connection state is reset so that open can be called again; error_ keeps the last error.
void TcpClient::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    family_ = 0;
    connecting_ = connected_ = closedReported_ = false;
}

}  // namespace svk
