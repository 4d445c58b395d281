/*
 * Turns a request URL into a response: requestedPath strips the URL to a path, resolveAsset looks
 * that path up, and the variant it returns decides between the file and the failure text. The
 * origin header is added before the lookup, so both outcomes carry it.
 */
#include "assets/asset_request.hpp"

#include "assets/app_origin.hpp"
#include "assets/asset_resolver.hpp"

namespace shotmark {

std::string_view AssetResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name)
      return value;
  }
  return {};
}

std::string_view requestedPath(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (!url.starts_with(kAppOrigin))
    return {};
  return url.substr(kAppOrigin.size());
}

AssetResponse answerAssetRequest(EmbeddedBundle bundle, std::string_view url, const LogSink& log) {
  AssetResponse response;
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kAppOrigin));

  AssetResult result = resolveAsset(bundle, requestedPath(url), log);
  if (auto* asset = std::get_if<ResolvedAsset>(&result)) {
    response.status = 200;
    // The result is a local, non-const object, so its type and body can be moved out without
    // copying the file.
    response.headers.emplace_back("Content-Type", std::move(asset->contentType));
    response.body = std::move(asset->body);
  } else {
    const std::string& message = std::get<AssetNotFound>(result).message;
    response.status = 500;
    response.headers.emplace_back("Content-Type", "text/plain");
    response.body.assign(message.begin(), message.end());
  }
  return response;
}

}  // namespace shotmark
