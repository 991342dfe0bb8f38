// The forms of the batched Rijndael transform this CPU runs, and the one in use.
#include <cstdlib>
#include <cstring>

#include "cipher/rijndael.h"
#ifdef SVK_RIJNDAEL_HW
#include "cipher/rijndael_hw.h"
#endif

namespace svk {

const std::vector<const RijndaelBackend*>& availableRijndaelBackends() {
    static const std::vector<const RijndaelBackend*> backends = [] {
        std::vector<const RijndaelBackend*> list{&portableRijndael()};
#ifdef SVK_RIJNDAEL_HW
        const rijndael_hw::CpuSupport cpu = rijndael_hw::detectRijndaelCpu();
        if (cpu.aesni) {
            list.push_back(&rijndael_hw::aesniRijndael());
        }
        if (cpu.vaesAvx2) {
            list.push_back(&rijndael_hw::vaesAvx2Rijndael());
        }
        if (cpu.vaesAvx512) {
            list.push_back(&rijndael_hw::vaesAvx512Rijndael());
        }
#endif
        return list;
    }();
    return backends;
}

// The fastest form, unless SVK_RIJNDAEL_BACKEND names another available one (for diagnosis and
// benchmarks; all forms give the same bytes).
const RijndaelBackend& activeRijndael() {
    static const RijndaelBackend& chosen = []() -> const RijndaelBackend& {
        const auto& list = availableRijndaelBackends();
        if (const char* wanted = std::getenv("SVK_RIJNDAEL_BACKEND")) {
            for (const RijndaelBackend* backend : list) {
                if (std::strcmp(backend->name, wanted) == 0) {
                    return *backend;
                }
            }
        }
        return *list.back();
    }();
    return chosen;
}

}  // namespace svk
