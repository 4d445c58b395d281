// Fuzzes request URL -> response against the real embedded bundle. Whatever the URL, the answer
// must come from the table by the rules: status 200 with the bytes of one bundle file (the page
// when nothing else matches), a content type, and the app origin in
// Access-Control-Allow-Origin. The real bundle has "/index.html", so a 500 is a fault here.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "assets/app_origin.hpp"
#include "assets/asset_request.hpp"
#include "assets/brotli_stream.hpp"
#include "assets/utf8_lossy.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::set<Bytes>& servableBodies() {
  static const std::set<Bytes> bodies = [] {
    std::set<Bytes> all;
    for (const shotmark::BundleEntry& entry : shotmark::appBundle()) {
      const auto bytes = shotmark::brotliDecompress(entry.stored);
      if (!bytes)
        std::abort();  // the generated table must be intact
      all.insert(*bytes);
      // ".html" files are served as repaired UTF-8 text.
      const std::string text = shotmark::utf8Lossy(
          std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      all.emplace(text.begin(), text.end());
    }
    return all;
  }();
  return bodies;
}

void check(const std::string& url) {
  const shotmark::AssetResponse response = shotmark::answerAssetRequest(shotmark::appBundle(), url);
  if (response.header("Access-Control-Allow-Origin") != shotmark::kAppOrigin)
    std::abort();
  if (response.status != 200)
    std::abort();
  if (response.header("Content-Type").empty())
    std::abort();
  if (!servableBodies().contains(response.body))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check(input);                                            // any URL at all
  check(std::string(shotmark::kAppOrigin) + "/" + input);  // any path under the origin
  return 0;
}
