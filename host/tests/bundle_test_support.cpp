/*
 * Builds small asset bundles at run time so that tests can control exactly what is stored. Raw
 * text is compressed with Brotli and collected by key; asking for the view then turns the
 * collected bytes into a table, working out content types from the decompressed, served form. Add
 * files first and take the view afterwards, since the table is a snapshot.
 */
#include "bundle_test_support.hpp"

#include <brotli/encode.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "assets/brotli_stream.hpp"
#include "assets/content_type.hpp"
#include "assets/served_bytes.hpp"

namespace shotmark::testing {

std::vector<std::uint8_t> brotliCompress(const std::string& raw) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(raw.size()) + 16);
  // Goes in as the buffer's capacity and comes back as the number of bytes written, hence the
  // resize below.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             raw.size(), reinterpret_cast<const std::uint8_t*>(raw.data()), &size,
                             out.data())) {
    throw std::runtime_error("compression failed");
  }
  out.resize(size);
  return out;
}

std::string asText(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

HandMadeBundle& HandMadeBundle::file(const std::string& key, const std::string& raw) {
  return stored(key, brotliCompress(raw));
}

HandMadeBundle& HandMadeBundle::stored(const std::string& key, std::vector<std::uint8_t> bytes) {
  // Storing a key again replaces its earlier bytes.
  storage_[key] = std::move(bytes);
  return *this;
}

EmbeddedBundle HandMadeBundle::view() {
  // Without this, a second call would list the keys twice.
  entries_.clear();
  for (const auto& [key, bytes] : storage_) {  // map order = sorted
    // The type the bundle generator would store; bytes that do not decompress get none.
    FileContentType contentType;
    if (std::optional<std::vector<std::uint8_t>> raw = brotliDecompress(bytes)) {
      // Drops one leading slash, so "/sw.js" is typed as "sw.js".
      const std::string_view name = std::string_view(key).substr(key.starts_with('/') ? 1 : 0);
      contentType = fileContentType(servedBytes(key, std::move(*raw)), name);
    }
    entries_.push_back({key, bytes, contentType});
  }
  return entries_;
}

}  // namespace shotmark::testing
