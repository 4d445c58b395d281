/*
 * Looks at folders on disk and turns what it finds into one verdict for the user. A probe reads
 * the file system's state first, then the path itself, and creates the folder only if asked. The
 * assessment touches no disk: it reads just the probed states, so the probes must run before it.
 */
#include "storage/data_folders.hpp"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace shotmark {
namespace {

namespace fs = std::filesystem;

// The path itself when it exists, else its nearest existing parent.
fs::path nearestExisting(fs::path path) {
  // With an error code, exists does not throw, and a path that cannot be examined counts as
  // missing. has_relative_path ends the climb at the root, whose parent is itself.
  std::error_code error;
  while (!path.empty() && !fs::exists(path, error) && path.has_relative_path())
    path = path.parent_path();
  return path;
}

// These defaults stay when statvfs fails, so an unknown file system counts as writable and roomy.
struct FileSystemFacts {
  bool readOnly = false;
  std::uint64_t freeBytes = std::numeric_limits<std::uint64_t>::max();
};

FileSystemFacts factsOf(const fs::path& path) {
  FileSystemFacts facts;
  struct statvfs info {};
  if (::statvfs(nearestExisting(path).c_str(), &info) == 0) {
    facts.readOnly = (info.f_flag & ST_RDONLY) != 0;
    // f_bavail counts blocks open to unprivileged users, in units of f_frsize: 255 blocks of 4096
    // bytes give 1044480, just under kMinimumFreeBytes, and 256 meet it.
    facts.freeBytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  }
  return facts;
}

// Changes ASCII capitals only; the message ends up in parentheses inside a sentence.
std::string lowerFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace

FolderState probeFolder(const fs::path& path, bool create) {
  FolderState state;
  state.path = path;
  const FileSystemFacts facts = factsOf(path);
  state.freeBytes = facts.freeBytes;

  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::exists(status) && !fs::is_directory(status)) {
    state.access = FolderAccess::NotAFolder;
    return state;
  }
  // The flag may come from a parent, so a missing folder on a read-only file system ends here
  // without an attempt to create it.
  if (facts.readOnly) {
    state.access = FolderAccess::ReadOnly;
    return state;
  }
  if (!fs::exists(status)) {
    // Still Writable, with the parent's free room to judge by.
    if (!create)
      return state;
    fs::create_directories(path, error);
    if (error) {
      if (error == std::errc::read_only_file_system) {
        state.access = FolderAccess::ReadOnly;
      } else if (error == std::errc::permission_denied ||
                 error == std::errc::operation_not_permitted) {
        state.access = FolderAccess::NotAllowed;
      } else if (error == std::errc::no_space_on_device) {
        // Access stays Writable, so for the data folder assessStorage gets as far as its free-room
        // check, which 0 fails.
        state.freeBytes = 0;
      } else if (error == std::errc::not_a_directory || error == std::errc::file_exists) {
        state.access = FolderAccess::NotAFolder;
      } else {
        state.access = FolderAccess::CannotCreate;
        state.error = lowerFirst(error.message());
      }
      return state;
    }
  }
  // Adding files to a folder takes search permission as well as write permission.
  if (::access(path.c_str(), W_OK | X_OK) != 0)
    state.access = errno == EROFS ? FolderAccess::ReadOnly : FolderAccess::NotAllowed;
  return state;
}

StorageVerdict assessStorage(const FolderState& data, const FolderState& cache,
                             const FolderState& runtime) {
  using Kind = StorageVerdict::Kind;
  const std::string dataFolder = data.path.string();
  // Both only need a little room; read-only ones are not written to (the shader cache turns
  // itself off, the sandbox puts its files elsewhere).
  for (const FolderState* folder : {&cache, &runtime}) {
    // Checked before the data folder, so that CannotStart wins over Unsaved when both apply.
    if (folder->access != FolderAccess::ReadOnly && folder->freeBytes < kMinimumFreeBytes) {
      return {Kind::CannotStart, "Shotmark cannot start: the disk that holds " +
                                     folder->path.string() +
                                     " is full. Free some space on it, then start Shotmark again."};
    }
  }
  switch (data.access) {
    case FolderAccess::NotAFolder:
      return {Kind::CannotStart, "Shotmark cannot start: its data folder " + dataFolder +
                                     " cannot be made, because a file stands in its place. "
                                     "Move that file away, then start Shotmark again."};
    case FolderAccess::CannotCreate:
      return {Kind::CannotStart, "Shotmark cannot start: its data folder " + dataFolder +
                                     " cannot be made (" + data.error + ")."};
    case FolderAccess::ReadOnly:
      return {Kind::Unsaved, "Shotmark cannot save boards: its data folder " + dataFolder +
                                 " is read-only. Nothing you do here will be kept."};
    case FolderAccess::NotAllowed:
      return {Kind::Unsaved, "Shotmark cannot save boards: you may not write in its data folder " +
                                 dataFolder + ". Nothing you do here will be kept."};
    case FolderAccess::Writable:
      break;
  }
  if (data.freeBytes < kMinimumFreeBytes) {
    return {Kind::Unsaved, "Shotmark cannot save boards: the disk that holds its data folder " +
                               dataFolder +
                               " is full. Nothing you do here will be kept until you free some "
                               "space on it."};
  }
  return {};
}

}  // namespace shotmark
