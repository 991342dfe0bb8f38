#include "page_services/modern_text_task.h"

#include <QEventLoop>
#include <QMetaObject>
#include <atomic>
#include <system_error>
#include <thread>

#include "cipher/secure_wipe.h"
#include "dialogs/wait_box.h"
#include "platform/message_seam.h"

namespace svk {

ModernOpenResult openModernTextServingEvents(std::string_view container, std::string password) {
    ModernOpenResult result;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            result = openModernContainer(container, std::move(password));
            done.store(true);
            // Posted, so it also ends a loop that starts only after this.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        secureWipe(password);
        result.status = ModernStatus::OutOfMemory;
        return result;
    }
    if (!done.load()) loop.exec();
    // Returns before the worker only when the program quits; the worker still uses our variables.
    worker.join();
    secureWipe(password);  // a moved-from short string keeps its characters in place
    return result;
}

ModernOpenResult openModernTextWithWaitBox(QWidget* owner, std::string_view container, std::string password) {
    ui::CWaitBox box(owner, "Please wait ...", "", "Your text is being decrypted", kIconExclamation);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    ModernOpenResult result = openModernTextServingEvents(container, std::move(password));
    secureWipe(password);
    return result;
}

}  // namespace svk
