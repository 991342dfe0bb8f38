#pragma once
// Dialog 122: the progress window of a file job (encryption and decryption alike).
#include "resources/dialog_template.h"

namespace svk::ui {

namespace progress_window {
inline constexpr int kDialogId = 122;
inline constexpr int kProgressBar = 749;
// The line under the bar: what the job is doing and how far the whole job is.
inline constexpr int kStatusText = 750;
inline constexpr int kCancelButton = 1141;
}  // namespace progress_window

}  // namespace svk::ui
