/*
 * Computes an origin's quota as a share of the rounded volume capacity.
 */
#include "storage/website_quota.hpp"

#include <cmath>

namespace shotmark {

std::uint64_t originQuotaBytes(std::uint64_t volumeCapacity, double ratio) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  // Integer division rounds up: 1.5 GiB becomes 2.
  const std::uint64_t rounded = (volumeCapacity + kGiB - 1) / kGiB * kGiB;
  return static_cast<std::uint64_t>(std::ceil(ratio * static_cast<double>(rounded)));
}

}  // namespace shotmark
