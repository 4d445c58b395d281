// Helpers for tests that need bundles: the generated fixture bundle and hand-made tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/embedded_bundle.hpp"

namespace shotmark::testing {

// Generated from host/tests/fixtures/bundle by the bundle generator.
EmbeddedBundle fixtureBundle();

std::vector<std::uint8_t> brotliCompress(const std::string& raw);
std::string asText(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

// A bundle built at run time; keys map to stored (already compressed or deliberately corrupt)
// bytes, with content types decided as the bundle generator decides them. Keeps its storage
// alive as long as it lives.
class HandMadeBundle {
 public:
  // Stores `raw` compressed.
  HandMadeBundle& file(const std::string& key, const std::string& raw);
  // Stores `stored` as is (e.g. garbage that is not a Brotli stream).
  HandMadeBundle& stored(const std::string& key, std::vector<std::uint8_t> stored);

  EmbeddedBundle view();

 private:
  std::map<std::string, std::vector<std::uint8_t>> storage_;
  std::vector<BundleEntry> entries_;
};

}  // namespace shotmark::testing
