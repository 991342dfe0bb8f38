#include "platform/core/process_hardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace svk {

bool disableCoreDumps() {
    const struct rlimit none {0, 0};
    const bool limited = setrlimit(RLIMIT_CORE, &none) == 0;
    // Not dumpable also covers core handlers that ignore the size limit (a piped core_pattern).
    const bool hidden = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && hidden;
}

}  // namespace svk
