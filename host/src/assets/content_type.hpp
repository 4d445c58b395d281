// Content type of a served file: signature sniffing first, then the name's extension. The bundle
// generator decides each file's type once, at build time; requests only read what it stored.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shotmark {

// The type announced by the first bytes of `content`, or an empty view when no well-known
// signature matches.
std::string_view sniffContentType(std::span<const std::uint8_t> content);

// The type the extension table gives for `name` (the text after its last "."; a name without
// "." is taken whole). Unknown extensions give "text/html".
std::string_view contentTypeForExtension(std::string_view name);

// Names ending in ".svg" go by extension; otherwise a sniffed signature other than
// "text/plain" wins; otherwise the extension table decides.
std::string_view contentTypeFor(std::span<const std::uint8_t> content, std::string_view name);

// The type contentTypeFor gives, and whether the content's signature decided it rather than the
// name. The bundle generator stores this for every file.
struct FileContentType {
  std::string_view type;
  bool fromSignature = false;
};
FileContentType fileContentType(std::span<const std::uint8_t> content, std::string_view name);

}  // namespace shotmark
