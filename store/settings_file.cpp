/*
 * Converts settings.dat's bytes to and from PersistedSettings. readSettingsBytes checks the
 * 40-character header and its zero byte, then reads every field in the file's order through a
 * ByteReader. writeSettingsBytes emits the same header and the same fields, in the same order,
 * through a ByteWriter. The file carries no field names, so the two sequences must match field for
 * field: moving or dropping one in either function shifts every later value.
 */
#include "store/settings_file.h"

#include "store/byte_reader.h"

namespace svk {

SettingsReadResult readSettingsBytes(std::string_view bytes) {
    SettingsReadResult result;
    // The size check comes first so that bytes[kSettingsHeader.size()], index 40, is in range: the
    // 41-byte minimum covers the 40 header characters and the zero byte after them.
    if (bytes.size() < kSettingsHeaderSize || bytes.substr(0, kSettingsHeader.size()) != kSettingsHeader ||
        bytes[kSettingsHeader.size()] != '\0') {
        result.status = SettingsReadStatus::WrongHeader;
        return result;
    }
    ByteReader in(bytes);
    in.skip(kSettingsHeaderSize);
    PersistedSettings& v = result.values;
    // The && chain stops at the first field that cannot be read, so the fields after it are never
    // touched. The order here must stay the same as in writeSettingsBytes.
    bool ok = in.i32(v.windowLeft) && in.i32(v.windowTop) && in.i32(v.windowWidth) && in.i32(v.windowHeight) &&
              in.i32(v.windowShowState) && in.i32(v.splitterPosition) && in.flag(v.startWithWindows) &&
              in.flag(v.useDefaultPassword) && in.flag(v.invisibleMode) && in.flag(v.protectWithPassword) &&
              in.flag(v.confirmOnDecrypt) && in.flag(v.showStoredPasswords) && in.text(v.protectPasswordDigest) &&
              in.u32(v.hotKeyEncryptReplace) && in.u32(v.hotKeyDecryptReplace) && in.u32(v.hotKeyEncryptCopy) &&
              in.u32(v.hotKeyDecryptCopy) && in.u32(v.reserved1) && in.i32(v.generatorLength) &&
              in.flag(v.generatorLetters) && in.flag(v.generatorCapitals) && in.flag(v.generatorDigits) &&
              in.flag(v.encryptWithPasswordCheck) && in.i32(v.reserved2) && in.flag(v.encryptStoredPasswords) &&
              in.text(v.storeSalt1) && in.text(v.storeSalt2) && in.text(v.storeSalt3) && in.text(v.storeVerifier) &&
              in.u32(v.storeSeed1) && in.u32(v.storeSeed2) && in.u32(v.storeSeed3) && in.u32(v.defaultPasses);
    if (!ok) {
        result.status = SettingsReadStatus::Damaged;
        result.problem = describeReadFailure(in);
        // A partly read result is reset to the defaults, so a damaged file never yields a mix of
        // file values and defaults.
        result.values = PersistedSettings{};
        return result;
    }
    // Bytes after the last field are not ours; they are dropped at the next save.
    result.status = SettingsReadStatus::Complete;
    return result;
}

std::string writeSettingsBytes(const PersistedSettings& v) {
    ByteWriter out;
    out.raw(kSettingsHeader);
    // The length 1 is needed: a string_view built from the bare literal "\0" stops at the first
    // zero and would be empty, so the header's terminating byte would be lost.
    out.raw(std::string_view("\0", 1));
    out.i32(v.windowLeft);
    out.i32(v.windowTop);
    out.i32(v.windowWidth);
    out.i32(v.windowHeight);
    out.i32(v.windowShowState);
    out.i32(v.splitterPosition);
    out.flag(v.startWithWindows);
    out.flag(v.useDefaultPassword);
    out.flag(v.invisibleMode);
    out.flag(v.protectWithPassword);
    out.flag(v.confirmOnDecrypt);
    out.flag(v.showStoredPasswords);
    out.text(v.protectPasswordDigest);
    out.u32(v.hotKeyEncryptReplace);
    out.u32(v.hotKeyDecryptReplace);
    out.u32(v.hotKeyEncryptCopy);
    out.u32(v.hotKeyDecryptCopy);
    out.u32(v.reserved1);
    out.i32(v.generatorLength);
    out.flag(v.generatorLetters);
    out.flag(v.generatorCapitals);
    out.flag(v.generatorDigits);
    out.flag(v.encryptWithPasswordCheck);
    out.i32(v.reserved2);
    out.flag(v.encryptStoredPasswords);
    out.text(v.storeSalt1);
    out.text(v.storeSalt2);
    out.text(v.storeSalt3);
    out.text(v.storeVerifier);
    out.u32(v.storeSeed1);
    out.u32(v.storeSeed2);
    out.u32(v.storeSeed3);
    out.u32(v.defaultPasses);
    return std::move(out.bytes());
}

}  // namespace svk
