#pragma once
// Who is at the other end of a local socket.
#include <optional>
#include <sys/types.h>

namespace svk {

// The user id of the peer of a connected Unix-domain socket, or nothing when it cannot be told.
std::optional<uid_t> peerUserId(int socketFd);

}  // namespace svk
