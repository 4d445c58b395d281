/*
 * Finds an entry by binary search, which relies on the table being sorted by key; the returned
 * pointer refers into that table.
 */
#include "assets/embedded_bundle.hpp"

#include <algorithm>

namespace shotmark {

const BundleEntry* findBundleEntry(EmbeddedBundle bundle, std::string_view key) {
  const auto found =
      std::lower_bound(bundle.begin(), bundle.end(), key,
                       [](const BundleEntry& entry, std::string_view k) { return entry.key < k; });
  if (found == bundle.end() || found->key != key)
    return nullptr;
  return &*found;
}

}  // namespace shotmark
