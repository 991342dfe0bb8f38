#pragma once
// Process-wide protections for a program that holds passwords in memory.

namespace svk {

// No core dump (it would hold the passwords and keys in memory) and no attaching by other
// processes of the same user. Returns false when the system refused either.
bool disableCoreDumps();

}  // namespace svk
