/*
 * Turns the status of a finished text operation into the warning box, if any, that the Encryption
 * or the Decryption page shows; modern-format failures get their wording from
 * modernFailureMessage.
 */
#include "pages/text_outcome_messages.h"

#include "cipher/encrypted_text.h"
#include "cipher/modern_messages.h"
#include "dialogs/owned_messages.h"
#include "platform/message_seam.h"

namespace svk {

void showTextOutcome(QWidget* page, const TextOutcome& outcome, TextDirection direction) {
    // Every plain warning here is owned by the page, so it appears over it, with an exclamation
    // icon and no group title.
    const auto warn = [page](const char* text) { ShowOwnedMessage(page, "Warning", "", text, kIconExclamation); };
    switch (outcome.status) {
        case TextStatus::Ok:
        case TextStatus::Cancelled:
        case TextStatus::KeyCostRefused:
        case TextStatus::CipherFailed:
            return;
        case TextStatus::Empty:
            // Decrypting, the page has refused an empty box itself: what was left were line
            // breaks or tabs, which are no encrypted text.
            warn(direction == TextDirection::Encryption ? "Please enter the text you want to encrypt."
                                                        : kTextNotEncrypted);
            return;
        case TextStatus::NotEncrypted:
            warn(kTextNotEncrypted);
            return;
        case TextStatus::WrongPassword:
            warn(kWrongPassword);
            return;
        case TextStatus::ZeroCharacter:
            warn(kTextWithZeroCharacter);
            return;
        // A modern-format failure keeps its own caption and group title instead of the page's
        // plain warning; when modernFailureMessage returns nothing, no box appears at all.
        case TextStatus::ModernFailed:
            if (const auto message = modernFailureMessage(outcome.modern, ModernSubject::Text, outcome.memoryKiB))
                ShowMessage(message->caption, message->groupTitle, message->text);
            return;
    }
}

}  // namespace svk
