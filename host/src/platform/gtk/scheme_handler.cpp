#include "platform/gtk/scheme_handler.hpp"

#include <libsoup/soup.h>

#include <string>
#include <vector>

#include "assets/app_origin.hpp"
#include "assets/asset_request.hpp"

namespace shotmark::platform::gtk {
namespace {

// GBytes that owns the response body without copying it.
GBytes* bytesTakingOwnership(std::vector<std::uint8_t>&& body) {
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
}

using Headers = std::vector<std::pair<std::string, std::string>>;

void respond(WebKitURISchemeRequest* request, guint status, const char* reason,
             const char* contentType, const Headers& headers, GInputStream* body, gint64 length) {
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(body, length);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, contentType);
  SoupMessageHeaders* soupHeaders = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers)
    soup_message_headers_append(soupHeaders, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, soupHeaders);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void answerFromBundle(WebKitURISchemeRequest* request, const char* uri) {
  AssetResponse answer = answerAssetRequest(appBundle(), uri);
  const std::string contentType(answer.header("Content-Type"));
  const gint64 length = static_cast<gint64>(answer.body.size());
  g_autoptr(GBytes) body = bytesTakingOwnership(std::move(answer.body));
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  respond(request, static_cast<guint>(answer.status),
          answer.status == 200 ? "OK" : "Internal Server Error", contentType.c_str(),
          answer.headers, stream, length);
}

// The file's bytes are read from the disk as the engine takes them, never held whole.
void answerOpenedFile(WebKitURISchemeRequest* request, OpenedFiles& openedFiles,
                      std::string_view token) {
  g_autoptr(GFileInputStream) stream = nullptr;
  gint64 length = -1;
  std::string contentType = "application/octet-stream";
  if (const std::optional<OpenedFile> file = openedFiles.take(token)) {
    g_autoptr(GFile) opened = g_file_new_for_path(file->path.c_str());
    stream = g_file_read(opened, nullptr, nullptr);
    if (stream != nullptr) {
      g_autoptr(GFileInfo) info =
          g_file_input_stream_query_info(stream, G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr);
      if (info != nullptr)
        length = g_file_info_get_size(info);
    }
    g_autofree char* guessed = g_content_type_guess(file->name.c_str(), nullptr, 0, nullptr);
    g_autofree char* mime = guessed != nullptr ? g_content_type_get_mime_type(guessed) : nullptr;
    if (mime != nullptr && g_strcmp0(mime, "application/x-zerosize") != 0)
      contentType = mime;
  }
  // The page reads the type from the headers, which replace what the response says of itself.
  Headers headers = {{"Access-Control-Allow-Origin", std::string(kAppOrigin)},
                     {"Cache-Control", "no-store"},
                     {"Content-Type", stream != nullptr ? contentType : "text/plain"}};
  if (stream == nullptr) {
    static constexpr char kNotFound[] = "no such opened file";
    g_autoptr(GInputStream) body =
        g_memory_input_stream_new_from_data(kNotFound, sizeof kNotFound - 1, nullptr);
    respond(request, 404, "Not Found", "text/plain", headers, body, sizeof kNotFound - 1);
    return;
  }
  respond(request, 200, "OK", contentType.c_str(), headers, G_INPUT_STREAM(stream), length);
}

void onAppSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr)
    uri = "";
  if (const auto token = openedTokenOf(requestedPath(uri))) {
    answerOpenedFile(request, *static_cast<OpenedFiles*>(data), *token);
    return;
  }
  answerFromBundle(request, uri);
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, OpenedFiles& openedFiles) {
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), onAppSchemeRequest, &openedFiles,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace shotmark::platform::gtk
