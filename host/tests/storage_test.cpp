// The web engine's folders before it starts, and the storage quota the page gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "storage/data_folders.hpp"
#include "storage/website_quota.hpp"

namespace shotmark {
namespace {

namespace fs = std::filesystem;
using Kind = StorageVerdict::Kind;

constexpr std::uint64_t kRoomy = std::uint64_t{50} << 30;

FolderState folder(FolderAccess access, std::uint64_t freeBytes = kRoomy, std::string error = {}) {
  return FolderState{"/home/u/.local/share/shotmark", access, std::move(error), freeBytes};
}

FolderState cache(std::uint64_t freeBytes, FolderAccess access = FolderAccess::Writable) {
  return FolderState{"/home/u/.cache", access, {}, freeBytes};
}

FolderState runtime(std::uint64_t freeBytes) {
  return FolderState{"/run/user/1000", FolderAccess::Writable, {}, freeBytes};
}

TEST(StorageVerdicts, SayWhatIsWrongAndWhere) {
  struct Case {
    FolderState data;
    FolderState cache;
    FolderState runtime;
    Kind kind = Kind::Ready;
    const char* sentence = "";
  };
  const char* cacheFull =
      "Shotmark cannot start: the disk that holds /home/u/.cache is full. Free some space on it, "
      "then start Shotmark again.";
  const Case cases[] = {
      {folder(FolderAccess::Writable), cache(kRoomy), runtime(kRoomy), Kind::Ready, ""},
      // The display's shader cache and the engine's sandbox cannot start without room.
      {folder(FolderAccess::Writable, 0), cache(0), runtime(kRoomy), Kind::CannotStart, cacheFull},
      {folder(FolderAccess::ReadOnly), cache(kMinimumFreeBytes - 1), runtime(kRoomy),
       Kind::CannotStart, cacheFull},
      {folder(FolderAccess::Writable), cache(kRoomy), runtime(100), Kind::CannotStart,
       "Shotmark cannot start: the disk that holds /run/user/1000 is full. Free some space on "
       "it, then start Shotmark again."},
      {folder(FolderAccess::NotAFolder), cache(kRoomy), runtime(kRoomy), Kind::CannotStart,
       "Shotmark cannot start: its data folder /home/u/.local/share/shotmark cannot be made, "
       "because a file stands in its place. Move that file away, then start Shotmark again."},
      {folder(FolderAccess::CannotCreate, kRoomy, "file name too long"), cache(kRoomy),
       runtime(kRoomy), Kind::CannotStart,
       "Shotmark cannot start: its data folder /home/u/.local/share/shotmark cannot be made "
       "(file name too long)."},
      // A read-only cache folder is no obstacle: nothing is written there then.
      {folder(FolderAccess::ReadOnly, 0), cache(0, FolderAccess::ReadOnly), runtime(kRoomy),
       Kind::Unsaved,
       "Shotmark cannot save boards: its data folder /home/u/.local/share/shotmark is read-only. "
       "Nothing you do here will be kept."},
      {folder(FolderAccess::NotAllowed), cache(kRoomy), runtime(kRoomy), Kind::Unsaved,
       "Shotmark cannot save boards: you may not write in its data folder "
       "/home/u/.local/share/shotmark. Nothing you do here will be kept."},
      // A full data disk alone: the engine runs, and the page says why nothing is kept.
      {folder(FolderAccess::Writable, kMinimumFreeBytes - 1), cache(kRoomy), runtime(kRoomy),
       Kind::Unsaved,
       "Shotmark cannot save boards: the disk that holds its data folder "
       "/home/u/.local/share/shotmark is full. Nothing you do here will be kept until you free "
       "some space on it."},
      {folder(FolderAccess::Writable, kMinimumFreeBytes), cache(kMinimumFreeBytes),
       runtime(kMinimumFreeBytes), Kind::Ready, ""},
  };
  for (const Case& c : cases) {
    const StorageVerdict verdict = assessStorage(c.data, c.cache, c.runtime);
    EXPECT_EQ(verdict.kind, c.kind) << c.sentence;
    EXPECT_EQ(verdict.sentence, c.sentence);
  }
}

class FolderProbes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "shotmark-folders-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(FolderProbes, MakeMissingFoldersAndFindFilesInTheWay) {
  const fs::path data = root_ / "share" / "shotmark";
  const FolderState made = probeFolder(data, true);
  EXPECT_EQ(made.access, FolderAccess::Writable);
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_GT(made.freeBytes, 0u);

  const FolderState looked = probeFolder(root_ / "cache", false);
  EXPECT_EQ(looked.access, FolderAccess::Writable);
  EXPECT_FALSE(fs::exists(root_ / "cache")) << "looked at, not made";
  EXPECT_GT(looked.freeBytes, 0u) << "the free room of its nearest parent";

  std::ofstream(root_ / "blocked") << "x";
  EXPECT_EQ(probeFolder(root_ / "blocked", true).access, FolderAccess::NotAFolder);
  EXPECT_EQ(probeFolder(root_ / "blocked" / "shotmark", true).access, FolderAccess::NotAFolder);
}

TEST(WebsiteQuota, TheLibraryFitsWheneverTheDiskHasRoomForIt) {
  constexpr std::uint64_t kMB = 1'000'000;
  constexpr std::uint64_t kLibrary = std::uint64_t{200} * 50 * kMB;  // 200 boards of 50 MB songs
  // From a disk with just room for the library to a large one: the quota is never below the
  // disk itself, so only the disk's free room limits the library.
  for (const std::uint64_t capacity :
       {kLibrary + 500 * kMB, std::uint64_t{16'000} * kMB, std::uint64_t{64'000'000'000},
        std::uint64_t{256} << 30, std::uint64_t{4'000'000'000'000}}) {
    EXPECT_GE(originQuotaBytes(capacity), capacity) << capacity;
    EXPECT_GE(originQuotaBytes(capacity), kLibrary) << capacity;
  }
  // WebKit's arithmetic: a share of the capacity rounded up to whole GiB.
  EXPECT_EQ(originQuotaBytes(std::uint64_t{3} << 29, 0.5), std::uint64_t{1} << 30);
  EXPECT_EQ(originQuotaBytes(1, 1.0), std::uint64_t{1} << 30);
}

}  // namespace
}  // namespace shotmark
