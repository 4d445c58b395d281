#include "assets/asset_resolver.hpp"

#include <array>
#include <optional>

#include "assets/brotli_stream.hpp"
#include "assets/content_type.hpp"
#include "assets/percent_decode.hpp"
#include "assets/utf8_lossy.hpp"

namespace shotmark {
namespace {

void write(const LogSink& log, LogLevel level, const std::string& line) {
  if (log)
    log(level, line);
}

std::optional<std::vector<std::uint8_t>> decompressKey(EmbeddedBundle bundle,
                                                       std::string_view key) {
  const BundleEntry* entry = findBundleEntry(bundle, key);
  if (entry == nullptr)
    return std::nullopt;
  return brotliDecompress(entry->stored);  // a corrupt entry counts as missing
}

std::vector<std::uint8_t> asUtf8Text(const std::vector<std::uint8_t>& bytes) {
  const std::string text =
      utf8Lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return {text.begin(), text.end()};
}

}  // namespace

std::string assetNameFor(std::string_view path) {
  if (path.ends_with('/'))
    path.remove_suffix(1);
  std::string name = percentDecode(path);
  if (name.empty())
    return "index.html";
  if (name.front() == '/')
    name.erase(0, 1);
  return name;
}

AssetResult resolveAsset(EmbeddedBundle bundle, std::string_view path, const LogSink& log) {
  const std::string name = assetNameFor(path);

  struct Attempt {
    std::string key;
    std::string fallbackNotice;  // written before trying this key
  };
  const std::array<Attempt, 4> attempts = {{
      {"/" + name, {}},
      {"/" + name + ".html", "Asset `" + name + "` not found; fallback to " + name + ".html"},
      {"/" + name + "/index.html",
       "Asset `" + name + "` not found; fallback to " + name + "/index.html"},
      {"/index.html", "Asset `" + name + "` not found; fallback to index.html"},
  }};

  for (const Attempt& attempt : attempts) {
    if (!attempt.fallbackNotice.empty())
      write(log, LogLevel::Debug, attempt.fallbackNotice);
    std::optional<std::vector<std::uint8_t>> bytes = decompressKey(bundle, attempt.key);
    if (!bytes)
      continue;
    std::vector<std::uint8_t> body =
        attempt.key.ends_with(".html") ? asUtf8Text(*bytes) : std::move(*bytes);
    std::string contentType(contentTypeFor(body, name));
    return ResolvedAsset{std::move(body), std::move(contentType)};
  }

  AssetNotFound failure{"asset not found: " + name};
  write(log, LogLevel::Error, failure.message);
  return failure;
}

}  // namespace shotmark
