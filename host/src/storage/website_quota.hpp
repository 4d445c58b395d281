// How much the page may store. WebKit gives each origin a quota, by default 1 GiB, which a
// library of boards with their songs soon outgrows (200 boards of 50 MB songs are 10 GB); past
// it, writes fail as if the disk were full. With an origin storage ratio set, an origin's quota
// is that share of the capacity of the volume holding the data, rounded up to whole GiB. The app's
// page is the only origin, and its library is the user's work, so it may use the whole volume:
// what limits it is the disk's free room, as for any desktop program's files. No total ratio is
// set: with one, WebKit would evict whole origins, the library included, to stay under it.
#pragma once

#include <cstdint>

namespace shotmark {

inline constexpr double kOriginStorageRatio = 1.0;

// WebKit's arithmetic: the quota of an origin on a volume of `volumeCapacity` bytes.
std::uint64_t originQuotaBytes(std::uint64_t volumeCapacity, double ratio = kOriginStorageRatio);

}  // namespace shotmark
