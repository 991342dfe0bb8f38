#pragma once
// A one-thread HTTP stand-in on 127.0.0.1 for the update check: it accepts connections one after
// the other, reads each request up to its blank line and then behaves as told: answers with
// fixed bytes, closes without answering, keeps silent, streams without end, or trickles: the
// answer one byte at a time and then a byte now and then for ever. No network is involved.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace svk::test {

class LoopbackServer {
public:
    enum class Behaviour { Answer, CloseAfterRequest, Silent, Endless, Trickle };

    LoopbackServer(Behaviour behaviour, std::string answer = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    // The requests received so far, each up to and including its blank line.
    std::vector<std::string> requests() const;
    // Bytes written to the client by the Endless behaviour before it gave up.
    std::size_t bytesStreamed() const { return streamed_.load(); }

private:
    void serve();
    void serveClient(int fd);
    bool sendAll(int fd, const std::string& bytes);
    bool stopping() const { return stop_.load(); }

    Behaviour behaviour_;
    std::string answer_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> streamed_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A loopback port on which nobody listens (connections are refused).
std::uint16_t refusingPort();

}  // namespace svk::test
