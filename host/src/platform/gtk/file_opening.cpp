/*
 * Turns each file handed over into one page request: either an offer to open it under a token's
 * address, or a notice saying why it cannot be opened. Files are taken in the order given, and one
 * that fails does not stop the rest.
 */
#include "platform/gtk/file_opening.hpp"

#include <optional>
#include <string>

#include "opening/open_check.hpp"
#include "page/host_requests.hpp"

namespace shotmark::platform::gtk {
namespace {

void openOne(AppContext& context, GFile* file) {
  // The path or address as the user would write it, as UTF-8.
  g_autofree char* shown = g_file_get_parse_name(file);
  g_autofree char* path = g_file_get_path(file);
  // The check below needs a local path, so a file without one is answered here.
  if (path == nullptr) {
    context.pageRequests->send(noticeRequest(couldNotOpenSentence(shown, OpenProblem::NotLocal)));
    return;
  }
  std::string error;
  if (const std::optional<OpenProblem> problem = checkOpenable(path, &error)) {
    context.pageRequests->send(noticeRequest(couldNotOpenSentence(shown, *problem, error)));
    return;
  }
  // The display name is valid UTF-8 even when the bytes of the file name are not; the path keeps
  // the original bytes.
  g_autofree char* name = g_filename_display_basename(path);
  const std::string token = context.openedFiles.add(OpenedFile{path, name});
  context.pageRequests->send(openFileRequest(openedFileUrl(token), name));
}

}  // namespace

void openFilesInPage(AppContext& context, GFile** files, int count) {
  for (int i = 0; i < count; ++i)
    openOne(context, files[i]);
}

}  // namespace shotmark::platform::gtk
