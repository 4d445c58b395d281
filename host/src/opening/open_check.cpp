/*
 * Sorts a path into one of the problems a user can be told about, or none, and words that problem
 * as a sentence. The check asks the file system twice: stat settles what kind of thing is there,
 * then a trial open settles whether it can be read. The system's error text goes back to the
 * caller, who hands it on to the sentence.
 */
#include "opening/open_check.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shotmark {

std::optional<OpenProblem> checkOpenable(const std::filesystem::path& path, std::string* error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // ENOTDIR means a file stands where the path needs a folder, as in "notes.txt/a", so nothing
    // can exist there.
    if (errno == ENOENT || errno == ENOTDIR)
      return OpenProblem::Missing;
    // Here a folder on the way may not be searched; the file's own permissions have not been tried
    // yet.
    if (errno == EACCES)
      return OpenProblem::NotAllowed;
    if (error != nullptr)
      *error = std::strerror(errno);
    return OpenProblem::Unreadable;
  }
  if (S_ISDIR(info.st_mode))
    return OpenProblem::Folder;
  // This must come before the open: opening a pipe for reading would block until something writes
  // to it.
  if (!S_ISREG(info.st_mode))
    return OpenProblem::NotAFile;
  // Opening it is the only sure test of reading (permissions, ACLs, security modules).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM)
      return OpenProblem::NotAllowed;
    if (error != nullptr)
      *error = std::strerror(errno);
    return OpenProblem::Unreadable;
  }
  ::close(fd);
  return std::nullopt;
}

std::string couldNotOpenSentence(std::string_view shown, OpenProblem problem,
                                 std::string_view systemError) {
  std::string reason;
  switch (problem) {
    case OpenProblem::Missing:
      reason = "no such file";
      break;
    case OpenProblem::Folder:
      reason = "it is a folder";
      break;
    case OpenProblem::NotAFile:
      reason = "it is not a file";
      break;
    case OpenProblem::NotAllowed:
      reason = "you are not allowed to read it";
      break;
    // checkOpenable never returns this one, so it has to come from the caller.
    case OpenProblem::NotLocal:
      reason = "only files on this computer can be opened";
      break;
    case OpenProblem::Unreadable:
      reason = systemError.empty() ? std::string("it cannot be read") : std::string(systemError);
      // The system's messages start with a capital ("Input/output error").
      if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z')
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
      break;
  }
  std::string sentence = "Shotmark could not open ";
  sentence += shown;
  sentence += ": ";
  sentence += reason;
  sentence += ".";
  return sentence;
}

}  // namespace shotmark
