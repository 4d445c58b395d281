// Turns a requested path into one file of the embedded bundle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assets/embedded_bundle.hpp"
#include "assets/log_sink.hpp"

namespace shotmark {

struct ResolvedAsset {
  std::vector<std::uint8_t> body;
  std::string contentType;
};

struct AssetNotFound {
  std::string message;  // "asset not found: {name}"
};

using AssetResult = std::variant<ResolvedAsset, AssetNotFound>;

// The name a requested path stands for: one trailing "/" removed, percent-decoded (ill-formed
// UTF-8 becomes U+FFFD), then "index.html" when empty, else with one leading "/" removed.
std::string assetNameFor(std::string_view path);

// Looks up "/{name}", "/{name}.html", "/{name}/index.html", "/index.html" in that order and
// serves the first that decompresses. Reads nothing but `bundle`.
AssetResult resolveAsset(EmbeddedBundle bundle, std::string_view path, const LogSink& log = {});

}  // namespace shotmark
