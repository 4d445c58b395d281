// Download file names: one plain, safe file name that never replaces an existing file.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "downloads/download_name.hpp"

namespace shotmark {
namespace {

// One row of the table below: the name a page suggests and the exact bytes the sanitiser must
// return for it. Both are std::string rather than C strings, so a row can hold an embedded NUL.
struct NameCase {
  std::string suggested;
  std::string expected;
};

class DownloadNames : public ::testing::TestWithParam<NameCase> {};

// Compares whole strings, so a row fails on an extra or missing byte as well as on a wrong one.
TEST_P(DownloadNames, Sanitise) {
  EXPECT_EQ(sanitizeDownloadName(GetParam().suggested), GetParam().expected);
}

// Rows with a NUL give the length explicitly, since a plain literal would end at that byte:
// "a\0b.txt" is 7 bytes. Some literals are split because a hex escape takes every hex digit that
// follows it, so "\xC2\x80first" would absorb the f. Spaces and dots at the ends are trimmed as
// one mixed run: " . notes.txt " becomes "notes.txt", and ". . ." leaves nothing and falls back to
// "download".
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadNames,
    ::testing::Values(
        NameCase{"song-shotmark-notes.xlsx", "song-shotmark-notes.xlsx"},
        NameCase{"Caf\xC3\xA9 (live) [v2].srt", "Caf\xC3\xA9 (live) [v2].srt"},
        // directory parts are dropped, with either separator
        NameCase{"../../.bashrc", "bashrc"}, NameCase{"/etc/passwd", "passwd"},
        NameCase{"..\\..\\win.ini", "win.ini"}, NameCase{"a/b\\c.txt", "c.txt"},
        NameCase{"folder/", "download"},
        // nothing that is not a plain visible name
        NameCase{".", "download"}, NameCase{"..", "download"}, NameCase{"", "download"},
        NameCase{"   ", "download"}, NameCase{"...hidden.txt", "hidden.txt"},
        NameCase{" . notes.txt ", "notes.txt"}, NameCase{". .@", "@"},
        NameCase{". . .", "download"},
        // every control character (C0 with NUL, DEL, C1) becomes "_"; base and extension stay
        NameCase{std::string("a\0b.txt", 7), "a_b.txt"},
        NameCase{std::string("nul\0.txt", 8), "nul_.txt"}, NameCase{std::string("\0", 1), "_"},
        NameCase{"line\nbreak.txt", "line_break.txt"},
        NameCase{"line\nbreak\r.txt", "line_break_.txt"}, NameCase{"crlf\r\n.srt", "crlf__.srt"},
        NameCase{"notes.t\x01xt", "notes.t_xt"},
        NameCase{"\x1F\x7F"
                 ".xlsx",
                 "__.xlsx"},
        NameCase{"tab\there\x7F.txt", "tab_here_.txt"}, NameCase{"c1\xC2\x85.txt", "c1_.txt"},
        NameCase{"\xC2\x80"
                 "first"
                 "\xC2\x9F"
                 "last.txt",
                 "_first_last.txt"},
        NameCase{"nbsp\xC2\xA0kept.txt", "nbsp\xC2\xA0kept.txt"},
        // a control character is no space or dot: it is kept (as "_") at either end
        NameCase{"\n.hidden", "_.hidden"}, NameCase{"song \n", "song _"},
        NameCase{"bad\xFFutf8.txt", "bad\xEF\xBF\xBDutf8.txt"}));

// The limit counts bytes, not characters, so a multi-byte stem shows whether the cut respects
// character boundaries.
TEST(DownloadNames, LongNamesAreCappedAtCharacterBoundariesKeepingTheExtension) {
  const std::string euro = "\xE2\x82\xAC";
  std::string stem;
  for (int i = 0; i < 100; ++i)
    stem += euro;  // 300 bytes
  const std::string capped = sanitizeDownloadName(stem + ".xlsx");
  EXPECT_LE(capped.size(), kMaxDownloadNameBytes);
  EXPECT_TRUE(capped.ends_with(".xlsx"));
  // The stem must be a multiple of three bytes, the length of one euro sign. The 5 is the length
  // of ".xlsx".
  EXPECT_EQ((capped.size() - 5) % 3, 0u) << "no euro sign cut in two";
  // With 5 of the 200 bytes reserved for the extension, 195 remain, which is exactly 65 euro
  // signs, so the capped name fills the limit.
  EXPECT_EQ(capped.size(), 5u + 195 / 3 * 3);

  // Without a dot there is no extension to reserve room for, and the stem may use all 200 bytes.
  const std::string noExtension = sanitizeDownloadName(std::string(500, 'x'));
  EXPECT_EQ(noExtension, std::string(200, 'x'));
  // The cut at 200 bytes leaves 199 letters and one space. That space is now at the end and must
  // go too, so trimming has to happen after the cut as well.
  EXPECT_EQ(sanitizeDownloadName(std::string(199, 'x') + "  yy"), std::string(199, 'x'));

  // An extension longer than the limit cannot be kept whole; the name is then still cut to exactly
  // 200 bytes.
  const std::string longExtension = sanitizeDownloadName("a." + std::string(300, 'e'));
  EXPECT_EQ(longExtension.size(), 200u);
}

TEST(DownloadNames, NeverClobbersAnExistingFile) {
  std::set<std::string> taken;
  // Captures the set by reference, so each assignment to it below changes what the predicate
  // reports.
  const auto isTaken = [&](const std::string& name) { return taken.contains(name); };
  struct Case {
    std::set<std::string> existing;
    std::string name;
    std::string expected;
  };
  // The number goes before the last dot only, hence "archive.tar (1).gz", and a leading dot starts
  // no extension, hence ".env (1)". The lowest free number wins: with 2 taken but 1 free, the
  // result is 1.
  const Case cases[] = {
      {{}, "notes.txt", "notes.txt"},
      {{"notes.txt"}, "notes.txt", "notes (1).txt"},
      {{"notes.txt", "notes (1).txt", "notes (2).txt"}, "notes.txt", "notes (3).txt"},
      {{"notes.txt", "notes (2).txt"}, "notes.txt", "notes (1).txt"},
      {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar (1).gz"},
      {{"README"}, "README", "README (1)"},
      {{"download"}, "download", "download (1)"},
      {{".env"}, ".env", ".env (1)"},
  };
  for (const Case& c : cases) {
    taken = c.existing;
    EXPECT_EQ(nonClobberingName(c.name, isTaken), c.expected) << c.name;
  }
  // The plain name and numbers 1 and 2 are all taken, so with a limit of 2 the result is empty
  // rather than a name already in use.
  taken = {"a.txt", "a (1).txt", "a (2).txt"};
  EXPECT_EQ(nonClobberingName("a.txt", isTaken, 2), std::nullopt);
}

TEST(DownloadNames, ChoosesAPathInsideTheFolder) {
  const std::filesystem::path folder = "/home/user/Downloads";
  // The set holds full paths, so the predicate must be asked about the folder joined with the
  // name, not the bare name.
  std::set<std::filesystem::path> existing = {folder / "song-shotmark-capcut.srt"};
  const auto exists = [&](const std::filesystem::path& p) { return existing.contains(p); };
  EXPECT_EQ(chooseDownloadPath(folder, "song-shotmark-capcut.srt", exists),
            folder / "song-shotmark-capcut (1).srt");
  // The suggestion is reduced to its last component before it is joined, so the "../" parts cannot
  // lead out of the folder.
  EXPECT_EQ(chooseDownloadPath(folder, "../../../etc/cron.d/job", exists), folder / "job");
  EXPECT_EQ(chooseDownloadPath(folder, "..", exists), folder / "download");
}

}  // namespace
}  // namespace shotmark
