// Whether a file the desktop handed over can be offered to the page, and the sentence the user
// reads when it cannot. What the file holds is the page's to judge; only its kind and access are
// checked here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shotmark {

enum class OpenProblem {
  Missing,     // nothing at the path (or a link to nothing)
  Folder,      // a folder
  NotAFile,    // a device, socket or pipe
  NotAllowed,  // no permission to read it
  NotLocal,    // an address that is no file on this computer (https://..., sftp://...)
  Unreadable,  // any other failure to open it
};

// The problem with opening `path` for reading, or nullopt when it is a readable regular file.
// Links are followed. `error` receives the system's message for Unreadable.
std::optional<OpenProblem> checkOpenable(const std::filesystem::path& path,
                                         std::string* error = nullptr);

// "Shotmark could not open {shown}: {reason}." where `shown` is the path (or address) as the
// user would write it; `systemError` is used for Unreadable only.
std::string couldNotOpenSentence(std::string_view shown, OpenProblem problem,
                                 std::string_view systemError = {});

}  // namespace shotmark
