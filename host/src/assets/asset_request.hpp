// Answers one request to the app scheme from the embedded bundle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/embedded_bundle.hpp"
#include "assets/log_sink.hpp"

namespace shotmark {

struct AssetResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;

  // The value of the first header called `name` (exact spelling), or an empty view.
  std::string_view header(std::string_view name) const;
};

// The path part of a request URL: the URL is cut at its first "?" or "#"; the rest after the
// app origin is the path, and a URL outside the app origin has an empty path.
std::string_view requestedPath(std::string_view url);

// Status 200 with the file and its content type, or 500 "text/plain" with the failure text.
// Every response carries Access-Control-Allow-Origin with the app origin. The method, request
// headers and body do not matter, so only the URL is taken.
AssetResponse answerAssetRequest(EmbeddedBundle bundle, std::string_view url,
                                 const LogSink& log = {});

}  // namespace shotmark
