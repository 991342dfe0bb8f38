#pragma once
// What the Encryption and the Decryption page say when a text operation has ended: the one place
// that turns the operations' statuses into the pages' boxes.
#include "operations/text_status.h"

class QWidget;

namespace svk {

// A text with a zero character cannot be carried by the format (its blocks end at a zero byte).
inline constexpr char kTextWithZeroCharacter[] =
    "The text contains a zero character, which an encrypted text cannot carry. Please remove it and try again.";

enum class TextDirection { Encryption, Decryption };

// Shows the page's message for `outcome`, if it has one: nothing for Ok, a cancelled password, a
// key cost the user declined, or a cipher failure its layer has reported already.
void showTextOutcome(QWidget* page, const TextOutcome& outcome, TextDirection direction);

}  // namespace svk
