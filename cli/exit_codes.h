#pragma once

namespace svk::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;          // bad usage or empty input
inline constexpr int kExitIoError = 2;
inline constexpr int kExitNotEncrypted = 3;
inline constexpr int kExitWrongPassword = 4;
inline constexpr int kExitCancelled = 5;

}  // namespace svk::cli
