#pragma once
// Window-message numbers exchanged between the program's windows and job threads. In the Qt
// program each is the type of a custom event (see ui/window_message_event.h).

namespace svk {

inline constexpr int WM_TRAY_NOTIFY = 10001;     // tray icon -> main window
inline constexpr int WM_SPLITTER_MOVED = 10002;  // splitter bar -> main window: signed distance
inline constexpr int WM_UPDATE_STATUS = 10030;   // update-check thread -> update page
inline constexpr int WM_SHOW_PAGE = 10035;       // navigation panel -> main window: page id
inline constexpr int WM_JOB_ENDED = 10040;       // job thread -> its progress window
inline constexpr int WM_DECRYPTION_STARTED = 10045;  // decryption job -> Encryption page
inline constexpr int WM_ENCRYPTION_STARTED = 10050;  // encryption job -> Decryption page
inline constexpr int WM_JOB_ABORT = 10055;       // main window -> progress window
inline constexpr int WM_JOB_PAUSE = 10060;       // main window -> progress window
inline constexpr int WM_JOB_RESUME = 10065;      // main window -> progress window

}  // namespace svk
