// The folders the web engine keeps the page's data in, looked at before the engine starts. The
// program crashes without a window when the user's cache folder has no room (the display's
// OpenGL maps its shader cache there) or the folder the engine puts its sandbox's files in has
// none (the user's runtime folder, which is the cache folder where no runtime folder is set),
// and when something other than a folder stands at the data folder's path. It runs, keeping
// nothing, when only the data folder cannot be written. The first cases are told in a dialog
// before quitting, the last to the page, which then says so instead of each failed save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace shotmark {

enum class FolderAccess {
  Writable,
  ReadOnly,      // on a read-only file system
  NotAllowed,    // the user may not write in it (or create it)
  NotAFolder,    // a file (or anything but a folder) stands at the path
  CannotCreate,  // missing, and making it failed for another reason (see `error`)
};

struct FolderState {
  std::filesystem::path path;
  FolderAccess access = FolderAccess::Writable;
  std::string error;  // the system's message for CannotCreate
  // Free bytes for the user on the folder's file system (or its nearest existing parent's).
  std::uint64_t freeBytes = std::numeric_limits<std::uint64_t>::max();
};

// A file system with less free room than this counts as full: the engine's sandbox and database
// need a little room to start, and a board's song needs far more.
inline constexpr std::uint64_t kMinimumFreeBytes = std::uint64_t{1} << 20;

// Looks at `path`; with `create`, a missing folder is made first (with its parents).
FolderState probeFolder(const std::filesystem::path& path, bool create);

struct StorageVerdict {
  enum class Kind {
    Ready,        // the engine can start and keep the page's data
    Unsaved,      // it can start but keeps nothing: `sentence` tells the page why
    CannotStart,  // it would abort: `sentence` is shown in a dialog, then the program ends
  };
  Kind kind = Kind::Ready;
  std::string sentence;
};

// `data` is the data folder (probed with create), `cache` the user's cache folder and `runtime`
// the engine's runtime folder (both only looked at).
StorageVerdict assessStorage(const FolderState& data, const FolderState& cache,
                             const FolderState& runtime);

}  // namespace shotmark
