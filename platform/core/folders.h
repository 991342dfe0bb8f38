#pragma once
// Folders: the user's application-data folder and the program's work folder in it, folder tests,
// creation and listing, the "same drive" test of the file jobs.
#include <string>
#include <vector>

namespace svk {

// Name of the work folder inside the application-data folder; file jobs keep their temporary
// files there, and the desktop program empties it of ".tmp" files at exit.
inline constexpr char kWorkFolderName[] = "Silvervaultkeeperstudio";

// The user's home folder: $HOME when it is an absolute path, else the user database's entry,
// else "/".
std::string homeFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string applicationDataFolder();
// The work folder inside the given application-data folder.
std::string workFolderIn(const std::string& applicationData);

bool folderExists(const std::string& path);
// Creates the folder and any missing parents (owner-only access for the new ones).
bool createFolders(const std::string& path, int& cause);
// Whether the calling user may create and remove entries in the folder; `cause` tells why not.
bool folderWritable(const std::string& path, int& cause);
// The folder part of a path: "." for a bare name, "/" for an entry of the root.
std::string parentFolder(const std::string& path);
// Joins a folder (with or without a trailing "/") and a name; an empty folder leaves the name.
std::string pathInFolder(const std::string& folder, const std::string& name);
// True when both paths exist and lie on one filesystem (the same device). A path that does not
// exist yet is judged by its nearest existing parent folder.
bool onSameFilesystem(const std::string& a, const std::string& b);
// Names (not paths) of the entries of a folder that are not folders themselves; sub-folders are
// not entered. Empty when the folder cannot be read.
std::vector<std::string> listFiles(const std::string& folder);
// Makes the folder's entries (a rename into it) durable.
bool syncFolder(const std::string& path, int& cause);

}  // namespace svk
