#pragma once
// What the two text operations share: the password of a front end that may have no settings,
// and running the long work the way the front end wants it.
#include "operations/password_question.h"
#include "operations/text_status.h"

namespace svk {

class AppSettings;

// takeOperationPassword with the settings' default password; with no settings (the command
// line) the callback alone answers. False: the user gave up.
bool takeTextPassword(const AppSettings* settings, const PasswordCallback& ask, const PasswordRequest& request,
                      PasswordAnswer& answer);

// Runs `work` through `runner`, or on the calling thread when the front end gave none.
bool runTextWork(const WorkRunner& runner, const std::function<void()>& work);

// The outcome of a failed modern step.
TextOutcome modernFailure(ModernStatus status, std::uint32_t memoryKiB);

}  // namespace svk
