// Files handed over by the desktop: the one-time tokens they are served under, and which files
// can be offered at all, with the sentence the user reads when one cannot.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "opening/open_check.hpp"
#include "opening/opened_files.hpp"

namespace shotmark {
namespace {

namespace fs = std::filesystem;

// A token is 32 lowercase hexadecimal digits, which is room for 128 bits. Taking one removes its
// entry, so the second take of the same token finds nothing while the other file stays available.
TEST(OpenedFiles, EachTokenServesItsFileOnceAndUnknownTokensNothing) {
  OpenedFiles files;
  const std::string song = files.add({"/music/a song.wav", "a song.wav"});
  const std::string board = files.add({"/boards/x.shotmark", "x.shotmark"});
  EXPECT_EQ(song.size(), 32u);
  EXPECT_EQ(song.find_first_not_of("0123456789abcdef"), std::string::npos) << song;
  EXPECT_NE(song, board);

  EXPECT_FALSE(files.take("").has_value());
  EXPECT_FALSE(files.take("0123").has_value());
  EXPECT_FALSE(files.take(song.substr(0, 31)).has_value()) << "a prefix is no token";

  const auto taken = files.take(song);
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->path, "/music/a song.wav");
  EXPECT_EQ(taken->name, "a song.wav");
  EXPECT_FALSE(files.take(song).has_value()) << "a used token answers nothing";
  EXPECT_EQ(files.take(board)->path, "/boards/x.shotmark");
  // Both files have been taken by now, so nothing is left behind in the store.
  EXPECT_EQ(files.size(), 0u);
}

TEST(OpenedFiles, TokensAreRandomAndNeverShared) {
  // A source that repeats itself still yields distinct tokens.
  std::uint64_t next = 0;
  // Each value comes out four times in a row: calls 0 to 3 return 0, calls 4 to 7 return the
  // constant itself. The counter is captured by reference and so is declared before the store that
  // uses it.
  OpenedFiles repeating([&next] { return (next++ / 4) * 0x9E3779B97F4A7C15ull; });
  std::set<std::string> tokens;
  for (int i = 0; i < 8; ++i)
    tokens.insert(repeating.add({"/f", "f"}));
  // The set drops duplicates, so eight entries prove that eight adds gave eight different tokens.
  EXPECT_EQ(tokens.size(), 8u);

  OpenedFiles system;
  tokens.clear();
  for (int i = 0; i < 200; ++i)
    tokens.insert(system.add({"/f", "f"}));
  EXPECT_EQ(tokens.size(), 200u);
}

// The token is whatever follows the "/opened/" prefix at the start of the path. An empty result
// means the prefix was there with nothing after it, while no value means the path is not an
// opened-file address at all.
TEST(OpenedFiles, AddressesUnderTheAppOrigin) {
  EXPECT_EQ(openedFileUrl("ab12"), "shotmark://localhost/opened/ab12");
  EXPECT_EQ(openedTokenOf("/opened/ab12"), "ab12");
  EXPECT_EQ(openedTokenOf("/opened/"), "");
  EXPECT_EQ(openedTokenOf("/opened/a/b"), "a/b") << "answered 404, never a file";
  EXPECT_FALSE(openedTokenOf("/opened").has_value());
  EXPECT_FALSE(openedTokenOf("/index.html").has_value());
  EXPECT_FALSE(openedTokenOf("/assets/opened/ab12").has_value());
}

// Gives each test its own temporary folder and deletes it with its contents afterwards.
class OpenCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and is copied to the member only after the call.
    std::string pattern = (fs::temp_directory_path() / "shotmark-open-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(OpenCheck, OnlyReadableRegularFilesPass) {
  const fs::path song = folder_ / "song.wav";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // checked.
  std::ofstream(song) << "RIFF";
  fs::create_symlink(song, folder_ / "link.wav");
  fs::create_symlink(folder_ / "gone.wav", folder_ / "dangling.wav");
  // Opening a pipe for reading normally waits for a writer, so the check has to recognise it
  // without opening it.
  ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);

  EXPECT_EQ(checkOpenable(song), std::nullopt);
  EXPECT_EQ(checkOpenable(folder_ / "link.wav"), std::nullopt);
  EXPECT_EQ(checkOpenable(folder_ / "missing.wav"), OpenProblem::Missing);
  // Links are followed: one that leads to a readable file passes, and one whose target is gone
  // counts as missing.
  EXPECT_EQ(checkOpenable(folder_ / "dangling.wav"), OpenProblem::Missing);
  // A path that goes through a regular file as if it were a folder is reported as missing too.
  EXPECT_EQ(checkOpenable(song / "inside"), OpenProblem::Missing);
  EXPECT_EQ(checkOpenable(folder_), OpenProblem::Folder);
  EXPECT_EQ(checkOpenable(folder_ / "pipe"), OpenProblem::NotAFile)
      << "never opened: it would block";
  EXPECT_EQ(checkOpenable("/dev/null"), OpenProblem::NotAFile);
}

TEST(OpenSentences, NameTheFileAndWhy) {
  struct Case {
    OpenProblem problem;
    const char* systemError;
    const char* sentence;
  };
  // Only the Unreadable rows carry a system error. Its first letter is lowered to fit the
  // sentence, and an empty one falls back to "it cannot be read".
  const Case cases[] = {
      {OpenProblem::Missing, "", "Shotmark could not open /x/y.wav: no such file."},
      {OpenProblem::Folder, "", "Shotmark could not open /x/y.wav: it is a folder."},
      {OpenProblem::NotAFile, "", "Shotmark could not open /x/y.wav: it is not a file."},
      {OpenProblem::NotAllowed, "",
       "Shotmark could not open /x/y.wav: you are not allowed to read it."},
      {OpenProblem::NotLocal, "",
       "Shotmark could not open /x/y.wav: only files on this computer can be opened."},
      {OpenProblem::Unreadable, "Input/output error",
       "Shotmark could not open /x/y.wav: input/output error."},
      {OpenProblem::Unreadable, "", "Shotmark could not open /x/y.wav: it cannot be read."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(couldNotOpenSentence("/x/y.wav", c.problem, c.systemError), c.sentence);
}

}  // namespace
}  // namespace shotmark
