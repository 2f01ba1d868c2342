// Where an application keeps its data. The engine names no application: the app says
// who it is once at start (ApplicationInfo) and hands that to whatever opens its files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The application as the engine's file handling needs to know it.
struct ApplicationInfo {
  /// The application's folder in the user's data directory: one plain path component
  /// (not empty, no '/', not "." or ".."). Not a display title.
  std::string Name;
  /// The data folder the user chose (a command-line option); empty for the default one.
  std::filesystem::path DataFolder;
};

/// The user's data directory for `name`: $XDG_DATA_HOME/<name> when XDG_DATA_HOME is an
/// absolute path, else ~/.local/share/<name> with ~ from an absolute $HOME or, without
/// one, the password database. Empty when neither gives a home: the caller must refuse
/// rather than write into the current folder. Does not create it. `name` must be a
/// plain path component (asserted): a name with a '/' or ".." would lead elsewhere.
std::filesystem::path UserDataFolder(std::string_view name);

/// `info.DataFolder` when set, else UserDataFolder(info.Name) (empty when there is no
/// home). Not for a folder of the engine's own choosing: every data folder comes from here.
std::filesystem::path DataFolderOf(const ApplicationInfo& info);

}  // namespace engine
