#include "assets/asset_resolver.hpp"

#include <array>
#include <optional>

#include "assets/brotli_stream.hpp"
#include "assets/content_type.hpp"
#include "assets/percent_decode.hpp"
#include "assets/served_bytes.hpp"

namespace shotmark {
namespace {

void write(const LogSink& log, LogLevel level, const std::string& line) {
  if (log)
    log(level, line);
}

// The type of `entry` served under the requested `name`, the same as contentTypeFor(served
// bytes, name) without looking at the bytes. Under the file's own name it is the stored type. A
// fallback serves the file under another name: a type its bytes decided still holds, except that
// names ending in ".svg" always go by extension; a type its own name decided gives way to the
// requested name's extension.
std::string_view servedContentType(const BundleEntry& entry, std::string_view name) {
  const FileContentType& stored = entry.contentType;
  if (entry.key.starts_with('/') && entry.key.substr(1) == name)
    return stored.type;
  if (stored.fromSignature && !name.ends_with(".svg"))
    return stored.type;
  return contentTypeForExtension(name);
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
    const BundleEntry* entry = findBundleEntry(bundle, attempt.key);
    if (entry == nullptr)
      continue;
    std::optional<std::vector<std::uint8_t>> bytes = brotliDecompress(entry->stored);
    if (!bytes)
      continue;  // a corrupt entry counts as missing
    return ResolvedAsset{servedBytes(attempt.key, std::move(*bytes)),
                         std::string(servedContentType(*entry, name))};
  }

  AssetNotFound failure{"asset not found: " + name};
  write(log, LogLevel::Error, failure.message);
  return failure;
}

}  // namespace shotmark
