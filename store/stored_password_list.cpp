#include "store/stored_password_list.h"

#include <algorithm>

#include "cipher/ccipher.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"
#include "cipher/sha256.h"
#include "platform/core/atomic_file.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"
#include "store/app_settings.h"
#include "store/forms_file.h"
#include "store/forms_text.h"
#include "store/store_config.h"
#include "store/store_keys.h"
#include "store/store_messages.h"
#include "store/unread_file.h"

namespace svk {

namespace {

void wipeAll(std::vector<StoredPassword>& entries) {
    for (StoredPassword& e : entries) e.wipe();
    entries.clear();
}

// The list of an encrypted forms.dat (the bytes are wiped). Not complete also when the file is
// not whole blocks.
StoreTextReadResult openEncryptedForms(std::string& bytes, const std::string& key, const std::string& iv) {
    CCipher opener;
    opener.keyMaterial = key;
    opener.ivText = iv;
    std::string text = opener.DecryptBytes(bytes.data(), bytes.size());
    const bool wholeBlocks = bytes.size() % 32 == 0;
    secureWipe(bytes);
    StoreTextReadResult read = parseStoreText(text);
    secureWipe(text);
    if (read.complete && !wholeBlocks) {
        read.complete = false;
        read.problem = "its length is not a whole number of 32-byte blocks";
    }
    return read;
}

}  // namespace

StoredPasswordList::~StoredPasswordList() {
    wipeAll(entries_);
    secureWipe(storeKey);
    secureWipe(storeIv);
    secureWipe(storePassword);
}

void StoredPasswordList::append(StoredPassword entry) {
    // Short texts live inside the entries themselves: the vector grows by hand, so that the old
    // storage is wiped before it is freed instead of keeping a copy of every short password.
    if (entries_.size() == entries_.capacity()) {
        std::vector<StoredPassword> larger;
        larger.reserve(std::max<std::size_t>(8, 2 * entries_.capacity()));
        for (StoredPassword& e : entries_) larger.push_back(std::move(e));
        wipeAll(entries_);
        entries_.swap(larger);
    }
    entries_.push_back(std::move(entry));
    entry.wipe();
}

void StoredPasswordList::replace(int index, StoredPassword entry) {
    StoredPassword& slot = entries_.at(static_cast<std::size_t>(index));
    slot.wipe();
    slot = std::move(entry);
}

void StoredPasswordList::remove(int index) {
    entries_.at(static_cast<std::size_t>(index)).wipe();
    entries_.erase(entries_.begin() + index);
}

void StoredPasswordList::clear() { wipeAll(entries_); }

void StoredPasswordList::clearEncryptionMarks() {
    for (StoredPassword& e : entries_) e.defaultForEncryption = kDefaultMarkClear;
}

void StoredPasswordList::clearDecryptionMarks() {
    for (StoredPassword& e : entries_) e.defaultForDecryption = kDefaultMarkClear;
}

int StoredPasswordList::defaultEncryptionIndex() const {
    for (int i = count() - 1; i >= 0; --i)
        if (entries_[static_cast<std::size_t>(i)].isDefaultForEncryption()) return i;
    return -1;
}

int StoredPasswordList::defaultDecryptionIndex() const {
    for (int i = count() - 1; i >= 0; --i)
        if (entries_[static_cast<std::size_t>(i)].isDefaultForDecryption()) return i;
    return -1;
}

std::string StoredPasswordList::defaultEncryptionPassword() const {
    int i = defaultEncryptionIndex();
    return i < 0 ? std::string() : at(i).encryptionPassword;
}

std::string StoredPasswordList::defaultDecryptionPassword() const {
    int i = defaultDecryptionIndex();
    return i < 0 ? std::string() : at(i).decryptionPassword;
}

void StoredPasswordList::decideStoreMode() {
    StoreConfig config;
    readStoreConfig(owner_.dataFolder, config);  // unreadable: as if it said nothing
    modernRecord = config.record;
    modernGeneration = config.record.generation;
    // No compatible writer leaves an encrypted store without a verifier: that is our modern
    // store, also when the configuration file was lost.
    const bool modern = config.modern || (owner_.encryptStoredPasswords && owner_.storeVerifier.empty() &&
                                          fileExists(modernFormsPath()));
    if (modern) {
        storeMode = kStoreModern;
        owner_.encryptStoredPasswords = true;
        for (std::string* text : {&owner_.storeSalt1, &owner_.storeSalt2, &owner_.storeSalt3, &owner_.storeVerifier})
            secureWipe(*text);
        owner_.storeSeed1 = owner_.storeSeed2 = owner_.storeSeed3 = 0;
        // Not read in this mode: left by an interrupted switch, or written by another installation.
        const std::string forms = formsPathInDataFolder();
        unreadPath_ = fileExists(forms) ? forms : std::string();
        if (!unreadPath_.empty()) reportStoreWarning(unusedFormsBesideModernText(forms));
    } else {
        storeMode = owner_.encryptStoredPasswords ? kStoreEncrypted : kStorePlain;
    }
    storeLocked = storeMode != kStorePlain;
}

std::string StoredPasswordList::formsPathInDataFolder() const {
    return pathInFolder(owner_.dataFolder, kFormsFileName);
}

std::string StoredPasswordList::modernFormsPath() const {
    return pathInFolder(owner_.dataFolder, kModernFormsFileName);
}

void StoredPasswordList::takeEntries(std::vector<StoredPassword>& entries) {
    clear();
    entries_ = std::move(entries);
    entries.clear();
}

bool StoredPasswordList::loadStoredPasswords(const std::string& path) {
    clear();
    unreadPath_.clear();
    if (!pathExists(path)) return false;
    std::string bytes;
    if (int error = 0; !readWholeRegularFile(path, bytes, error, kMaxFormsFileSize)) {
        reportStoreError(couldNotOpenFileText(path, error));
        unreadPath_ = path;
        return false;
    }
    // Without settings.dat this start does not know which variant the file is in.
    if (owner_.settingsFileMissing) {
        secureWipe(bytes);
        unreadPath_ = path;
        return false;
    }
    FormsReadResult read = readPlainForms(bytes);
    secureWipe(bytes);
    takeEntries(read.entries);
    switch (read.status) {
    case FormsReadStatus::Complete:
        return true;
    case FormsReadStatus::WrongHeader:
        reportStoreError(kPasswordFileCorrupted);
        break;
    case FormsReadStatus::Damaged:
        // The entries before the damage stay usable; the file is kept at the next save.
        reportStoreError(damagedPasswordFileText(read.problem));
        break;
    }
    unreadPath_ = path;
    return false;
}

bool StoredPasswordList::refusedToSave(int variant) const {
    auto refusal = refuseFormsSave(entries_, variant, formsSizeLimit);
    if (refusal) reportStoreError(*refusal);
    return refusal.has_value();
}

bool StoredPasswordList::keepIfUnread(const std::string& path) {
    if (unreadPath_.empty()) return true;
    if (path != unreadPath_ && !sameFile(path, unreadPath_)) return true;
    if (pathExists(unreadPath_)) {
        int error = 0;
        auto kept = keepUnreadFile(unreadPath_, error);
        if (!kept) {
            reportStoreError(couldNotKeepUnreadFileText(unreadPath_, error));
            return false;
        }
        reportStoreWarning(keptUnreadFileText(unreadPath_, *kept));
    }
    unreadPath_.clear();
    return true;
}

bool StoredPasswordList::saveStoredPasswords(const std::string& path) {
    if (!owner_.maySaveDataFiles() || refusedToSave(kStorePlain) || !keepIfUnread(path)) return false;
    std::string bytes = writePlainForms(entries_);
    int error = writeFileAtomically(path, bytes);
    secureWipe(bytes);
    if (error != 0) {
        reportStoreError(couldNotOpenFileText(path, error));
        return false;
    }
    return true;
}

bool StoredPasswordList::sealEncryptedTo(const std::string& path) {
    if (!owner_.maySaveDataFiles() || refusedToSave(kStoreEncrypted) || !keepIfUnread(path)) return false;
    // A cipher object of its own, so that the shared one never changes under a running file job.
    CCipher sealer;
    sealer.data = formStoreText(entries_);
    sealer.keyMaterial = storeKey;
    sealer.ivText = storeIv;
    return sealer.SealDataToFile(path);  // replaces the file atomically; failures are reported
}

std::optional<std::string> StoredPasswordList::formsFileBytes(int mode) const {
    if (mode == kStorePlain) return writePlainForms(entries_);
    if (mode == kStoreEncrypted) {
        CCipher sealer;
        sealer.data = formStoreText(entries_);
        sealer.keyMaterial = storeKey;
        sealer.ivText = storeIv;
        return sealer.SealData();  // failures are reported
    }
    if (!modernKey) return std::nullopt;
    ModernFormsSealResult sealed = sealModernForms(entries_, *modernKey, modernRecord.generation);
    if (sealed.status != ModernStatus::Ok) {
        reportModernFailure(sealed.status, ModernSubject::File);
        return std::nullopt;
    }
    return std::move(sealed.bytes);
}

std::string StoredPasswordList::pendingFormsPath() const { return formsPathInDataFolder() + ".pending"; }

bool StoredPasswordList::saveStoredPasswordsEncrypted() {
    if (!sealEncryptedTo(formsPathInDataFolder())) return false;
    int ignored = 0;
    if (fileExists(pendingFormsPath())) removeFile(pendingFormsPath(), ignored);  // forms.dat holds the list
    return true;
}

bool StoredPasswordList::loadPendingForms() {
    std::string bytes;
    if (int cause = 0; !readWholeRegularFile(pendingFormsPath(), bytes, cause, kMaxFormsFileSize)) return false;
    StoreTextReadResult read = openEncryptedForms(bytes, storeKey, storeIv);
    if (!read.complete) {
        for (StoredPassword& e : read.entries) e.wipe();
        return false;
    }
    takeEntries(read.entries);
    return true;
}

bool StoredPasswordList::saveStoredPasswordsModern() {
    const std::string path = modernFormsPath();
    if (!owner_.maySaveDataFiles() || refusedToSave(kStoreModern)) return false;
    if (!modernKey) return false;
    const std::uint64_t generation = modernGeneration + 1;
    ModernFormsSealResult sealed = sealModernForms(entries_, *modernKey, generation);
    if (sealed.status != ModernStatus::Ok) {
        reportModernFailure(sealed.status, ModernSubject::File);
        return false;
    }
    const int error = writeFileAtomically(path, sealed.bytes);
    if (error != 0) {
        reportStoreError(couldNotOpenFileText(path, error));
        return false;
    }
    modernGeneration = generation;
    // Recorded after the file: a record behind its file only makes the file count as newer.
    if (!modernRecord.empty()) {
        modernRecord.generation = generation;
        if (int recordError = writeStoredPasswordsConfig(owner_.dataFolder, modernRecord))
            reportStoreError("The stored passwords were saved, but their generation was not recorded: " +
                             configNotWrittenText(owner_.dataFolder, recordError));
    }
    return true;
}

bool StoredPasswordList::persistStoredPasswords() {
    if (storeMode == kStoreEncrypted) return !storeLocked && saveStoredPasswordsEncrypted();
    if (storeMode == kStoreModern) return !storeLocked && saveStoredPasswordsModern();
    return saveStoredPasswords(owner_.storePath);
}

StoreUnlock StoredPasswordList::openModernStore(std::string password) {
    WipedString kept(password);
    const std::string path = modernFormsPath();
    std::string bytes;
    if (int error = 0; !readWholeRegularFile(path, bytes, error, kMaxFormsFileSize)) {
        secureWipe(password);
        reportStoreError(couldNotOpenFileText(path, error));
        return StoreUnlock::Failed;
    }
    ModernFormsOpenResult opened = openModernForms(bytes, std::move(password), modernRecord);
    secureWipe(password);
    secureWipe(bytes);
    switch (opened.status) {
    case ModernStatus::Ok:
        break;
    case ModernStatus::WrongPassword:
        return StoreUnlock::WrongPassword;
    case ModernStatus::Damaged:
        reportStoreError(damagedPasswordFileText("\"" + path + "\": " + opened.problem));
        return StoreUnlock::Failed;
    default:
        reportModernFailure(opened.status, ModernSubject::File);
        return StoreUnlock::Failed;
    }
    // A file older than the last save recorded here is a copy put back: opened only when asked.
    const bool older = opened.generation < modernRecord.generation;
    if (older && !AskYesNo("Warning", "", olderModernFormsText(path, opened.generation, modernRecord.generation),
                           kIconQuestion)) {
        for (StoredPassword& e : opened.entries) e.wipe();
        // Said also where nobody could be asked (the companion without a terminal).
        reportStoreWarning(olderModernFormsNotOpenedText(path));
        return StoreUnlock::Failed;
    }
    takeEntries(opened.entries);
    modernKey = std::move(opened.key);
    modernGeneration = std::max(opened.generation, modernRecord.generation);
    if (opened.recordDamaged || older) {
        // The password opened the file: the record (damaged, or of the newer copy the user chose
        // to leave) is written anew for this one.
        modernRecord = recordOfModernStoreKey(*modernKey);
        modernRecord.generation = modernGeneration;
        const int error = writeStoredPasswordsConfig(owner_.dataFolder, modernRecord);
        if (!older) reportStoreWarning(damagedModernRecordText(owner_.dataFolder, error));
    }
    secureWipe(storePassword);
    storePassword = kept.get();
    storeLocked = false;
    return StoreUnlock::Unlocked;
}

StoreUnlock StoredPasswordList::openStore(std::string password) {
    if (storeMode == kStoreModern) return openModernStore(std::move(password));
    std::string digest = Sha256Hex(password);
    std::string verifier = deriveStoreText(digest, owner_.storeSalt1, owner_.storeSeed1);
    const bool accepted = !owner_.storeVerifier.empty() && verifier == owner_.storeVerifier;
    secureWipe(verifier);
    if (!accepted) {
        secureWipe(digest);
        secureWipe(password);
        return StoreUnlock::WrongPassword;
    }
    secureWipe(storePassword);
    storePassword = std::move(password);
    secureWipe(password);
    secureWipe(storeKey);
    secureWipe(storeIv);
    storeKey = deriveStoreText(digest, owner_.storeSalt2, owner_.storeSeed2);
    storeIv = deriveStoreText(digest, owner_.storeSalt3, owner_.storeSeed3);
    secureWipe(digest);
    if (storeMode == kStoreEncrypted && storeLocked) {
        loadStoredPasswordsEncrypted();  // problems are reported; the store opens either way
        storeLocked = false;
    }
    return StoreUnlock::Unlocked;
}

void StoredPasswordList::lockStore() {
    if (storeMode == kStorePlain) return;
    clear();
    secureWipe(storeKey);
    secureWipe(storeIv);
    secureWipe(storePassword);
    modernKey.reset();
    storeLocked = true;
}

bool StoredPasswordList::loadStoredPasswordsEncrypted() {
    const std::string path = formsPathInDataFolder();
    clear();
    unreadPath_.clear();
    // A new password's list that was not yet renamed over forms.dat: it is the list when it opens
    // with the key settings.dat names (the next save puts it in forms.dat).
    if (fileExists(pendingFormsPath()) && loadPendingForms()) return true;
    if (!pathExists(path)) return true;  // nothing stored yet
    std::string bytes;
    if (int error = 0; !readWholeRegularFile(path, bytes, error, kMaxFormsFileSize)) {
        reportStoreError(couldNotOpenFileText(path, error));
        unreadPath_ = path;
        return false;
    }
    // A plain file here is what a switch between the two forms.dat variants leaves when it is
    // interrupted between forms.dat and settings.dat: read it as what it is.
    if (std::string_view(bytes).substr(0, kFormsHeader.size()) == kFormsHeader) {
        FormsReadResult plain = readPlainForms(bytes);
        secureWipe(bytes);
        takeEntries(plain.entries);
        if (plain.status == FormsReadStatus::Complete) return true;
        reportStoreError(plain.status == FormsReadStatus::WrongHeader ? std::string(kPasswordFileCorrupted)
                                                                      : damagedPasswordFileText(plain.problem));
        unreadPath_ = path;
        return false;
    }
    StoreTextReadResult read = openEncryptedForms(bytes, storeKey, storeIv);
    takeEntries(read.entries);
    if (read.complete) return true;
    reportStoreError(damagedPasswordFileText(read.problem));
    unreadPath_ = path;
    return false;
}

}  // namespace svk
