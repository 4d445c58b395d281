// Fuzzes the download file name a page may suggest. The result must always be one plain, visible
// file name: not empty, no separator, no control character, no leading dot, well-formed UTF-8,
// at most 200 bytes, and stable when sanitised again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assets/utf8_lossy.hpp"
#include "downloads/download_name.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string suggested(reinterpret_cast<const char*>(data), size);
  const std::string name = shotmark::sanitizeDownloadName(suggested);
  if (name.empty() || name.size() > shotmark::kMaxDownloadNameBytes)
    std::abort();
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ')
    std::abort();
  if (name.find_first_of("/\\") != std::string::npos)
    std::abort();
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      std::abort();
  }
  if (shotmark::utf8Lossy(name) != name)
    std::abort();
  if (shotmark::sanitizeDownloadName(name) != name)
    std::abort();
  return 0;
}
