/*
 * Builds the requests as plain names and string fields, writes them out as JSON, and decides from
 * the page's answer whether to send again. The builders only fill in data; escaping is left to
 * describeRequest, so field values are passed in raw.
 */
#include "page/host_requests.hpp"

#include <cstdio>

namespace shotmark {
namespace {

HostRequest withFields(std::string name, std::vector<std::pair<std::string, std::string>> fields) {
  return HostRequest{std::move(name), std::move(fields)};
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Compared as unsigned, since bytes of non-ASCII UTF-8 can be negative as char and would then
    // pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

HostRequest showBoardsRequest() {
  return {"showBoards", {}};
}

HostRequest saveBoardRequest() {
  return {"saveBoard", {}};
}

HostRequest openFileRequest(std::string_view url, std::string_view name) {
  return withFields("openFile", {{"url", std::string(url)}, {"name", std::string(name)}});
}

HostRequest noticeRequest(std::string_view text) {
  return withFields("notice", {{"text", std::string(text)}});
}

HostRequest storageUnavailableRequest(std::string_view text) {
  return withFields("storageUnavailable", {{"text", std::string(text)}});
}

std::string describeRequest(const HostRequest& request) {
  std::string out;
  if (request.fields.empty()) {
    appendJsonString(out, request.name);
    return out;
  }
  out = "{\"request\":";
  appendJsonString(out, request.name);
  for (const auto& [key, value] : request.fields) {
    out += ',';
    appendJsonString(out, key);
    out += ':';
    appendJsonString(out, value);
  }
  out += '}';
  return out;
}

AnswerStep stepAfterAnswer(std::string_view answer, std::chrono::milliseconds elapsed) {
  // An empty answer also ends here, so a failed call is not repeated.
  if (answer != "absent" && answer != "unknown")
    return AnswerStep::Done;
  // The next try must still fall within the limit: at 29,900 ms it is sent again, at 29,901 ms it
  // is given up.
  return elapsed + kPageRetryInterval <= kPagePatience ? AnswerStep::Retry : AnswerStep::GiveUp;
}

}  // namespace shotmark
