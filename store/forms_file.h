#pragma once
// The plain variant of forms.dat: a 35-byte header, the record count, then three blocks of
// length-prefixed texts (logins, encryption passwords and addresses; encryption marks;
// decryption passwords and decryption marks). Older files end after block 1 or block 2.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/stored_password.h"

namespace svk {

inline constexpr std::string_view kFormsHeader = "##Larkspurcodexwright: Save Forms##";

enum class FormsReadStatus { Complete, WrongHeader, Damaged };

struct FormsReadResult {
    FormsReadStatus status = FormsReadStatus::Damaged;
    std::int32_t recordCount = 0;          // as the file states it
    std::vector<StoredPassword> entries;   // complete entries read (also those before a damage)
    std::string problem;                   // what is wrong when Damaged
};

FormsReadResult readPlainForms(std::string_view bytes);
// All three blocks; the record count is the number of entries.
std::string writePlainForms(const std::vector<StoredPassword>& entries);

}  // namespace svk
