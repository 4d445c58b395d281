// Streaming Brotli decompression of one stored bundle entry.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shotmark {

inline constexpr std::size_t kBrotliBufferBytes = 4096;

// Decompresses one complete Brotli stream, feeding and draining it through 4096-byte buffers;
// the output starts with room for the stored size and grows as needed. Truncated streams,
// malformed data and bytes after the end of the stream all give nullopt.
std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stored);

}  // namespace shotmark
