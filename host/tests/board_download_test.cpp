// Which downloads are board files (saved through the Save dialog) and the remembered folder.
#include <gtest/gtest.h>

#include "downloads/board_download.hpp"

namespace shotmark {
namespace {

TEST(BoardDownloads, AreTheNamesEndingInShotmark) {
  // Letter case is ignored, folders before the name do not matter, and only the last ending
  // counts, as in "notes.txt.shotmark".
  for (const char* name : {"Night Drive.shotmark", "a.SHOTMARK", "../x/Take 2.Shotmark",
                           "notes.txt.shotmark", "..shotmark.shotmark"}) {
    EXPECT_TRUE(isBoardFileName(name)) << name;
  }
  // The bare ending with no name before it is refused, as are a trailing slash and a missing dot.
  for (const char* name : {"song-shotmark-notes.txt", ".shotmark", "shotmark", "", "x.shotmark.txt",
                           "x.shotmar", "x.shotmark/", "x shotmark"}) {
    EXPECT_FALSE(isBoardFileName(name)) << name;
  }
}

TEST(BoardDownloads, RememberOneAbsoluteFolder) {
  EXPECT_EQ(rememberedFolderText("/home/a/Boards"), "/home/a/Boards\n");
  EXPECT_EQ(parseRememberedFolder("/home/a/Boards\n"), std::filesystem::path("/home/a/Boards"));
  // The final newline is optional when reading.
  EXPECT_EQ(parseRememberedFolder("/home/a/My Boards"), std::filesystem::path("/home/a/My Boards"));
  EXPECT_EQ(parseRememberedFolder(rememberedFolderText("/x/\xC3\xA9t\xC3\xA9")),
            std::filesystem::path("/x/\xC3\xA9t\xC3\xA9"));
  // Relative paths, an unexpanded "~", a second line and a carriage return all give no folder
  // instead of a guess.
  for (const char* text : {"", "\n", "Boards\n", "~/Boards", "/a\n/b\n", "/a\r\n"})
    EXPECT_EQ(parseRememberedFolder(text), std::nullopt) << text;
}

}  // namespace
}  // namespace shotmark
