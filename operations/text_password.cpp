/*
 * Both text directions use these helpers. The password comes through the settings when there are
 * any. Long work runs through the front end's runner or inline. A failed modern step becomes a
 * ModernFailed outcome.
 */
#include "operations/text_password.h"

#include "operations/operation_password.h"

namespace svk {

bool takeTextPassword(const AppSettings* settings, const PasswordCallback& ask, const PasswordRequest& request,
                      PasswordAnswer& answer) {
    if (settings != nullptr) return takeOperationPassword(*settings, ask, request, answer);
    // An empty callback gives false, the same as a cancel.
    return ask && ask(request, answer);
}

bool runTextWork(const WorkRunner& runner, const std::function<void()>& work) {
    if (!runner) {
        work();
        return true;
    }
    return runner(work);
}

TextOutcome modernFailure(ModernStatus status, std::uint32_t memoryKiB) {
    TextOutcome outcome;
    outcome.status = TextStatus::ModernFailed;
    outcome.modern = status;
    outcome.memoryKiB = memoryKiB;
    return outcome;
}

}  // namespace svk
