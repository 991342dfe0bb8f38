#include "pages/modern_text_encryption.h"

#include <QCursor>
#include <QGuiApplication>

#include "cipher/modern_armor.h"
#include "cipher/modern_container.h"
#include "cipher/modern_messages.h"
#include "cipher/secure_wipe.h"

namespace svk {

namespace {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

ModernTextResult encryptModernText(const std::string& plain, std::string password) {
    ModernSealResult sealed;
    {
        BusyCursor busy;
        sealed = sealModernContainer(plain, std::move(password));
    }
    secureWipe(password);  // a moved-from short string keeps its characters in place
    if (sealed.status != ModernStatus::Ok) return {sealed.status, {}};
    return {ModernStatus::Ok, armorModernContainer(sealed.container)};
}

void reportModernTextFailure(ModernStatus status) {
    // The writers' parameters: the memory a failed key derivation asked for.
    reportModernFailure(status, ModernSubject::Text, kModernWriterParameters.memoryKiB);
}

}  // namespace svk
