/*
 * Reads the kernel-reported user id of a Unix-socket peer through SO_PEERCRED.
 */
#include "platform/core/peer_credentials.h"

#include <sys/socket.h>

namespace svk {

std::optional<uid_t> peerUserId(int socketFd) {
    if (socketFd < 0) return std::nullopt;
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // A short or failed answer yields nothing rather than a guessed id.
    if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

}  // namespace svk
