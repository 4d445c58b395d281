/*
 * Feeds the stored bytes to the decoder in chunks and appends what each call produces to a growing
 * vector. Output counts only when the decoder reports success with no input left over; every other
 * ending discards it. The decoder is held by a unique_ptr, so each early return frees it.
 */
#include "assets/brotli_stream.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace shotmark {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stored) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder)
    return std::nullopt;

  std::vector<std::uint8_t> output;
  output.reserve(stored.size());
  std::array<std::uint8_t, kBrotliBufferBytes> buffer{};

  std::size_t consumed = 0;  // bytes of `stored` handed to the decoder so far
  std::size_t availableIn = 0;
  const std::uint8_t* nextIn = nullptr;
  for (;;) {
    // Refill only once the decoder has used up the last chunk, because it may stop mid-chunk when
    // the output buffer is full.
    if (availableIn == 0 && consumed < stored.size()) {
      const std::size_t chunk = std::min(kBrotliBufferBytes, stored.size() - consumed);
      nextIn = stored.data() + consumed;
      availableIn = chunk;
      consumed += chunk;
    }
    std::size_t availableOut = buffer.size();
    std::uint8_t* nextOut = buffer.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // The decoder moved nextOut past the bytes it wrote, so only that part of the buffer is kept.
    output.insert(output.end(), buffer.data(), nextOut);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (availableIn != 0 || consumed != stored.size())
          return std::nullopt;
        return output;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // Empty input also ends here, as there is nothing left to feed.
        if (availableIn == 0 && consumed == stored.size())
          return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace shotmark
