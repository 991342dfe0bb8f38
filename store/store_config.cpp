/*
 * Reads and edits the lines of the application's configuration file that describe the
 * stored-password variant, the modern store's key record and the start-up verifier.
 * readStoreConfig parses those lines into a StoreConfig. Both write functions go through
 * changeConfig, which loads the whole file, applies one edit and saves only when the text changed.
 * Every other line survives, and an unchanged file is not rewritten.
 */
#include "store/store_config.h"

#include <cstring>

#include "store/app_config.h"

namespace svk {

namespace {

template <typename Change>
int changeConfig(const std::string& folder, Change change) {
    const std::string path = appConfigPath(folder);
    AppConfig config;
    // The file is not saved when it cannot be loaded: saving it over would drop the lines that
    // were never read.
    if (int error = config.load(path)) return error;  // its other lines would be lost
    const std::string before = config.text();
    change(config);
    // An edit that leaves the text as it was returns 0 without touching the file.
    return config.text() == before ? 0 : config.save(path);
}

}  // namespace

std::string modernRecordText(const ModernStoreRecord& record) {
    // For example, header "AB", check "CD" and generation 7 give "AB:CD:7".
    return record.headerHex + ":" + record.keyCheck + ":" + std::to_string(record.generation);
}

int readStoreConfig(const std::string& folder, StoreConfig& out) {
    // The result is reset first, so a failed load returns an empty StoreConfig.
    out = {};
    AppConfig config;
    if (int error = config.load(appConfigPath(folder))) return error;
    // Only the exact value "modern" selects the modern store; any other value, or none, reads as
    // not modern.
    out.modern = config.get(kStoredPasswordsKey, "") == kStoredPasswordsModern;
    const std::string record = config.get(kStoredPasswordsKeyRecordKey, "");
    // The first colon separates the header from the rest. A value without a colon leaves the
    // record at its defaults.
    if (const std::size_t colon = record.find(':'); colon != std::string::npos) {
        out.record.headerHex = record.substr(0, colon);
        out.record.keyCheck = record.substr(colon + 1);
        // The generation of the last save follows the check (records without one read as 0).
        if (const std::size_t second = out.record.keyCheck.find(':'); second != std::string::npos) {
            const std::string generation = out.record.keyCheck.substr(second + 1);
            out.record.keyCheck.resize(second);
            // At most 19 digits keeps std::stoull from overflowing, since any 19-digit number is
            // below 2^64. For example, "AB:CD:x" gives the check "CD" with generation 0, the check
            // is still cut at the second colon.
            if (!generation.empty() && generation.size() <= 19 &&
                generation.find_first_not_of("0123456789") == std::string::npos)
                out.record.generation = std::stoull(generation);
        }
    }
    out.startupVerifier = config.get(kStartupPasswordKey, "");
    return 0;
}

int writeStoredPasswordsConfig(const std::string& folder, const std::optional<ModernStoreRecord>& modern) {
    return changeConfig(folder, [&](AppConfig& config) {
        if (modern) {
            config.set(kStoredPasswordsKeyRecordKey, modernRecordText(*modern));
            config.set(kStoredPasswordsKey, kStoredPasswordsModern);
        } else {
            config.remove(kStoredPasswordsKey);
            config.remove(kStoredPasswordsKeyRecordKey);
        }
    });
}

int writeStartupVerifierConfig(const std::string& folder, const std::string& verifier) {
    return changeConfig(folder, [&](AppConfig& config) {
        if (verifier.empty())
            config.remove(kStartupPasswordKey);
        else
            config.set(kStartupPasswordKey, verifier);
    });
}

std::string configNotReadText(const std::string& folder, int error) {
    // std::strerror turns the errno value into a readable reason; the number is still shown after
    // it.
    return "\"" + appConfigPath(folder) + "\" could not be read: " + std::strerror(error) + " (error " +
           std::to_string(error) + ").";
}

std::string configNotWrittenText(const std::string& folder, int error) {
    return "\"" + appConfigPath(folder) + "\" could not be written (error " + std::to_string(error) + ").";
}

}  // namespace svk
