/*
 * Decides by case-sensitive string comparison, without parsing the URL, whether an address may
 * load and whether it is an in-memory document.
 */
#include "navigation/navigation_policy.hpp"

#include "assets/app_origin.hpp"

namespace shotmark {

bool isUnderOrigin(std::string_view url, std::string_view origin) {
  if (origin.empty() || !url.starts_with(origin))
    return false;
  if (url.size() == origin.size())
    return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool isAllowedNavigation(std::string_view url, std::string_view extraOrigin) {
  if (url == "about:blank" || url == "about:srcdoc")
    return true;
  if (url.starts_with("data:"))
    return true;
  std::string_view target = url;
  // A blob URL carries its creator's origin after the prefix, so the rest is judged like an
  // ordinary address.
  if (target.starts_with("blob:"))
    target.remove_prefix(5);
  return isUnderOrigin(target, kAppOrigin) || isUnderOrigin(target, extraOrigin);
}

bool isInMemoryDocument(std::string_view url) {
  return url.starts_with("blob:") || url.starts_with("data:");
}

}  // namespace shotmark
