#pragma once
// What forms.dat keeps byte for byte, checked in this one place by every way an entry comes in
// (the record dialog, an import, the companion's "passwords add") and before every save:
//   - a zero byte cuts a text in the plain variant, and in the encrypted one it cuts the rest of
//     its 32-byte block, which shifts the fields after it into other entries;
//   - the separator (a blank and eight bars) comes back from the encrypted variant with seven;
//   - a file larger than the loaders read (kMaxFormsFileSize) would not come back at all.
// A new entry is refused when either variant could not keep it, so that switching the encryption
// of the stored passwords on or off later never changes it either.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files.h"
#include "store/stored_password.h"

namespace svk {

class StoredPasswordList;

// forms.dat is read whole, and nothing larger than this is read.
inline constexpr std::uint64_t kMaxFormsFileSize = kMaxDataFileSize;

enum class TextFault { None, ZeroByte, Separator };

// Whether the plain variant (zero bytes only) or both variants keep the text unchanged.
TextFault plainStoreFault(std::string_view text);
TextFault storeFault(std::string_view text);

// The size of forms.dat with these entries in each variant (the encrypted one padded to whole
// blocks); exact for texts without the separator, which only the escaping shrinks.
std::uint64_t plainFormsSize(const std::vector<StoredPassword>& entries);
std::uint64_t encryptedFormsSize(const std::vector<StoredPassword>& entries);

struct StoreRefusal {
    enum class Reason { Text, Size };
    Reason reason = Reason::Text;
    std::string text;  // the message for the user, naming the row
};

// `entry` about to be stored at `index` of the list (count() for a new one): its login,
// passwords and address, then the size of forms.dat in the list's variant with it.
std::optional<StoreRefusal> refuseStoredEntry(const StoredPasswordList& list, const StoredPassword& entry, int index);

// Entries about to be appended by an import; `rowLines[i]` is the line of the file on which the
// row of `added[i]` begins. The message names that line.
std::optional<StoreRefusal> refuseImportedEntries(const StoredPasswordList& list,
                                                  const std::vector<StoredPassword>& added,
                                                  const std::vector<int>& rowLines);

// Before a save in the variant `storeMode`: a text of any entry that variant cannot keep, or a
// file beyond `sizeLimit`. The message says that nothing was saved.
std::optional<std::string> refuseFormsSave(const std::vector<StoredPassword>& entries, int storeMode,
                                           std::uint64_t sizeLimit);

}  // namespace svk
