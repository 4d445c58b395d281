// The embedded interface bundle: a read-only table, made at build time, that maps each file
// of the built page ("/index.html", "/assets/...") to its Brotli-compressed bytes and the content
// type it is served with.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assets/content_type.hpp"

namespace shotmark {

struct BundleEntry {
  std::string_view key;                  // path inside the page folder, with one leading "/"
  std::span<const std::uint8_t> stored;  // Brotli stream; identical files share these bytes
  FileContentType contentType;           // of the served bytes under the key's own name
};

// Entries sorted by key (byte order), so lookup is a binary search without allocation.
using EmbeddedBundle = std::span<const BundleEntry>;

const BundleEntry* findBundleEntry(EmbeddedBundle bundle, std::string_view key);

// The page compiled into this program (generated source).
EmbeddedBundle appBundle();

}  // namespace shotmark
