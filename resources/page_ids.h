#pragma once
// Ids of the work pages, as the navigation list and WM_SHOW_PAGE carry them.

namespace svk {

inline constexpr int kPageSettings = 354;
inline constexpr int kPageHelp = 385;
inline constexpr int kPageAbout = 388;
inline constexpr int kPageEncryption = 390;
inline constexpr int kPageDecryption = 391;
inline constexpr int kPageStoredPasswords = 392;
inline constexpr int kPagePasswordGenerator = 393;
inline constexpr int kPageImportExport = 394;
inline constexpr int kPageCheckForUpdates = 395;

}  // namespace svk
