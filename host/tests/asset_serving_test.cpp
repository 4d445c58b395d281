// Answering app-scheme requests from the embedded bundle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_request.hpp"
#include "assets/asset_resolver.hpp"
#include "assets/content_type.hpp"
#include "bundle_test_support.hpp"

namespace shotmark {
namespace {

using testing::fixtureBundle;
using testing::HandMadeBundle;

// A file that cannot be opened throws in readFileBytes, so a wrong name in the table fails the
// test instead of comparing against empty bytes.
std::vector<std::uint8_t> fixtureFile(const std::string& relative) {
  return testing::readFileBytes(std::string(SHOTMARK_TEST_FIXTURE_DIR) + "/" + relative);
}

// One row of the request table. The served file is often not the one the URL names, since
// fallbacks and shared content are covered too.
struct ServeCase {
  std::string url;
  std::string servedFile;  // file of the fixture folder whose bytes are expected
  std::string contentType;
};

class ServesFromFixture : public ::testing::TestWithParam<ServeCase> {};

// The body is compared with the raw fixture file. HTML passes through UTF-8 repair before it is
// served, so this holds for a page only while its fixture is already valid UTF-8.
TEST_P(ServesFromFixture, AnswersWithTheRuleBookFile) {
  const ServeCase& c = GetParam();
  const AssetResponse response = answerAssetRequest(fixtureBundle(), c.url);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.header("Access-Control-Allow-Origin"), "shotmark://localhost");
  EXPECT_EQ(response.header("Content-Type"), c.contentType);
  EXPECT_EQ(response.headers.size(), 2u) << "no other header is added";
  EXPECT_EQ(response.body, fixtureFile(c.servedFile));
}

// Long enough to show that length alone causes no error: the name matches no entry, even with a
// fallback suffix, and ends at the page.
const std::string kLongPath(100000, 'a');

// Rows worth knowing when the rules change: in "#a?b" the question mark belongs to the fragment.
// "/assets/" has neither assets.html nor assets/index.html, so the page answers. missing.js is
// still text/html because the page's HTML signature beats the requested extension.
// "%2e%2e%2fsw.js" decodes to "../sw.js", which is looked up as a plain name and never resolved as
// a path, so it misses. "sw.js%00" keeps its NUL after decoding and therefore differs from
// "sw.js". The touch icon expects the other icon's file because both have the same content.
INSTANTIATE_TEST_SUITE_P(
    RequestTable, ServesFromFixture,
    ::testing::Values(
        // the origin, its root and the page itself
        ServeCase{"shotmark://localhost/", "index.html", "text/html"},
        ServeCase{"shotmark://localhost", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/index.html", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/index.html/", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/index.html?install=1#notes", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/index.html#a?b", "index.html", "text/html"},
        // files, by signature or by extension
        ServeCase{"shotmark://localhost/sw.js", "sw.js", "text/javascript"},
        ServeCase{"shotmark://localhost/sw%2Ejs", "sw.js", "text/javascript"},
        ServeCase{"shotmark://localhost/assets/app.js?v=2", "assets/app.js", "text/javascript"},
        ServeCase{"shotmark://localhost/assets/app.css", "assets/app.css", "text/css"},
        ServeCase{"shotmark://localhost/favicon.svg", "favicon.svg", "image/svg+xml"},
        ServeCase{"shotmark://localhost/manifest.webmanifest", "manifest.webmanifest",
                  "application/manifest+json"},
        ServeCase{"shotmark://localhost/app-icon-192.png", "app-icon-192.png", "image/png"},
        ServeCase{"shotmark://localhost/apple-touch-icon.png", "app-icon-192.png", "image/png"},
        // fallbacks: name.html, name/index.html, then the page
        ServeCase{"shotmark://localhost/about", "about.html", "text/html"},
        ServeCase{"shotmark://localhost/docs", "docs/index.html", "text/html"},
        ServeCase{"shotmark://localhost/docs/", "docs/index.html", "text/html"},
        ServeCase{"shotmark://localhost/assets/", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/deep/link", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/missing.png", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/missing.js", "index.html", "text/html"},
        // URLs outside the app origin have an empty path
        ServeCase{"https://example.com/sw.js", "index.html", "text/html"},
        ServeCase{"shotmark://otherhost/sw.js", "index.html", "text/html"},
        ServeCase{"file:///etc/passwd", "index.html", "text/html"},
        ServeCase{"", "index.html", "text/html"},
        // traversal attempts and odd bytes stay inside the table
        ServeCase{"shotmark://localhost/../", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/../../etc/passwd", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/%2e%2e%2fsw.js", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/assets/..%2f..%2fsw.js", "index.html", "text/html"},
        ServeCase{"shotmark://localhost//sw.js", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/%00", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/sw.js%00", "index.html", "text/html"},
        // malformed escapes
        ServeCase{"shotmark://localhost/%", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/%zz", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/%e2%82", "index.html", "text/html"},
        ServeCase{"shotmark://localhost/sw%2", "index.html", "text/html"},
        // very long paths
        ServeCase{"shotmark://localhost/" + kLongPath, "index.html", "text/html"},
        ServeCase{"shotmark://localhost/" + kLongPath + "/", "index.html", "text/html"}));

// Requests read the type the generator stored instead of sniffing the decompressed file. Every
// answer, fallbacks included, must still be what the content-type rule gives the served bytes
// under the requested name: a fallback page without an HTML signature takes the requested name's
// extension, and a requested ".svg" name always goes by extension.
TEST(AssetServing, StoredTypesGiveWhatTheRuleGivesTheServedBytes) {
  HandMadeBundle untagged;  // pages whose first bytes match no signature
  // The keys are chosen for the fallback steps: a request for "/notes.css" finds
  // "/notes.css.html", "/guide" finds "/guide/index.html", and an unknown name ends at
  // "/index.html". Only "/tagged.html" among the pages starts with an HTML signature, so for the
  // others the requested name has to decide.
  untagged.file("/index.html", "plain words, no tag")
      .file("/notes.css.html", "notes")
      .file("/guide/index.html", "guide")
      .file("/tagged.html", "<p>tagged")
      .file("/logo.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16))
      .file("/sheet.svg", "<html>not really svg");

  // The same paths run against all three bundles, so one path may be a direct hit in one bundle
  // and a fallback in another; the comparison below holds either way.
  const std::vector<std::string> fallbackPaths = {
      "/",          "/missing.svg", "/missing.css", "/missing.js", "/missing.png", "/deep/link",
      "/assets/",   "/about",       "/about.css",   "/docs",       "/docs.json",   "/notes.css",
      "/notes.svg", "/guide",       "/guide.js",    "/tagged",     "/tagged.svg",  "/README"};
  for (EmbeddedBundle bundle : {appBundle(), fixtureBundle(), untagged.view()}) {
    std::vector<std::string> paths = fallbackPaths;
    // The bundle's own keys are added so that direct hits are checked along with the fallbacks.
    for (const BundleEntry& entry : bundle)
      paths.emplace_back(entry.key);
    for (const std::string& path : paths) {
      const AssetResult result = resolveAsset(bundle, path);
      ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(result)) << path;
      const ResolvedAsset& asset = std::get<ResolvedAsset>(result);
      // The expected type is computed from the bytes as served, after decompression and repair,
      // and from the requested name, not from the key of the entry that finally answered.
      EXPECT_EQ(asset.contentType, contentTypeFor(asset.body, assetNameFor(path))) << path;
    }
  }
  // The cases where the requested name decides, spelled out.
  const auto typeOf = [&](std::string_view path) {
    return std::get<ResolvedAsset>(resolveAsset(untagged.view(), path)).contentType;
  };
  // The served entry is "/notes.css.html", but its content "notes" matches no signature, so the
  // requested ".css" decides. By the same rule "/missing.js" gets the script type for the
  // plain-text page.
  EXPECT_EQ(typeOf("/notes.css"), "text/css");
  EXPECT_EQ(typeOf("/missing.js"), "text/javascript");
  // There is no "/tagged.svg.html", so this is the plain page under an ".svg" name. "/tagged"
  // below does reach the tagged page, where the signature gives HTML.
  EXPECT_EQ(typeOf("/tagged.svg"), "image/svg+xml");
  EXPECT_EQ(typeOf("/tagged"), "text/html");
  EXPECT_EQ(typeOf("/logo.png"), "image/png");
  // This page does have an HTML signature, as the missing.js row of the request table shows, yet
  // an ".svg" name still goes by its extension.
  EXPECT_EQ(std::get<ResolvedAsset>(resolveAsset(fixtureBundle(), "/missing.svg")).contentType,
            "image/svg+xml");
}

TEST(AssetServing, IdenticalIconsShareStoredBytes) {
  const BundleEntry* icon = findBundleEntry(fixtureBundle(), "/app-icon-192.png");
  const BundleEntry* touch = findBundleEntry(fixtureBundle(), "/apple-touch-icon.png");
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(touch, nullptr);
  // Compares addresses, not contents: equal bytes stored twice would fail here. Both entries must
  // point at the same stored block.
  EXPECT_EQ(icon->stored.data(), touch->stored.data());
  EXPECT_EQ(icon->stored.size(), touch->stored.size());
}

// With no "/index.html" the last fallback fails too. The error answer must still carry the CORS
// header and a content type, for URLs inside and outside the app origin alike.
TEST(AssetServing, AnswersFiveHundredWhenNotEvenThePageExists) {
  HandMadeBundle bundle;
  bundle.file("/sw.js", "self;");
  for (const std::string_view url : {"shotmark://localhost/missing", "https://example.com/x"}) {
    const AssetResponse response = answerAssetRequest(bundle.view(), url);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.header("Access-Control-Allow-Origin"), "shotmark://localhost");
    EXPECT_EQ(response.header("Content-Type"), "text/plain");
  }
  // The message shows the name after normalising: the root becomes "index.html", and "/a%20b/"
  // loses its slashes and is decoded to "a b".
  EXPECT_EQ(testing::asText(answerAssetRequest(bundle.view(), "shotmark://localhost/missing").body),
            "asset not found: missing");
  EXPECT_EQ(testing::asText(answerAssetRequest(bundle.view(), "shotmark://localhost/").body),
            "asset not found: index.html");
  EXPECT_EQ(testing::asText(answerAssetRequest(bundle.view(), "shotmark://localhost/a%20b/").body),
            "asset not found: a b");
}

TEST(AssetServing, CorruptEntryCountsAsMissing) {
  HandMadeBundle bundle;
  // These four bytes do not decompress, so "/notes" is treated as absent and the search goes on to
  // "/notes.html" instead of failing at the first match.
  bundle.stored("/notes", {0xde, 0xad, 0xbe, 0xef})
      .file("/notes.html", "<!doctype html><p>notes page")
      .stored("/broken.js", {0x1b, 0x00})
      .file("/index.html", "<!doctype html><p>home");

  AssetResult notes = resolveAsset(bundle.view(), "/notes");
  ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(notes));
  EXPECT_EQ(testing::asText(std::get<ResolvedAsset>(notes).body), "<!doctype html><p>notes page");

  // No "/broken.js.html" or "/broken.js/index.html" exists, so the search runs on to the page. Its
  // doctype makes the type text/html although the name ends in ".js".
  AssetResult broken = resolveAsset(bundle.view(), "/broken.js");
  ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(broken));
  EXPECT_EQ(testing::asText(std::get<ResolvedAsset>(broken).body), "<!doctype html><p>home");
  EXPECT_EQ(std::get<ResolvedAsset>(broken).contentType, "text/html");

  // When the last fallback itself is corrupt, nothing is left to try: the answer is the same 500
  // as for a missing page, not a 200 with an empty body.
  HandMadeBundle onlyCorruptPage;
  onlyCorruptPage.stored("/index.html", {0x00, 0x01, 0x02});
  const AssetResponse response =
      answerAssetRequest(onlyCorruptPage.view(), "shotmark://localhost/");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(testing::asText(response.body), "asset not found: index.html");
}

TEST(AssetServing, HtmlIsServedAsRepairedUtf8OtherFilesByteForByte) {
  HandMadeBundle bundle;
  // C3 A9 is a valid two-byte sequence and stays. FF can never occur in UTF-8 and is replaced by
  // EF BF BD, the encoding of U+FFFD.
  bundle.file("/index.html", "<!doctype html><p>caf\xC3\xA9 \xFF end")
      .file("/data.bin", std::string("\xFF\xFE\x00\x01", 4));
  AssetResult page = resolveAsset(bundle.view(), "/");
  EXPECT_EQ(testing::asText(std::get<ResolvedAsset>(page).body),
            "<!doctype html><p>caf\xC3\xA9 \xEF\xBF\xBD end");
  AssetResult data = resolveAsset(bundle.view(), "/data.bin");
  // The explicit length 4 is needed on both sides because the data contains a NUL, at which a
  // plain literal would be cut off.
  EXPECT_EQ(testing::asText(std::get<ResolvedAsset>(data).body),
            std::string("\xFF\xFE\x00\x01", 4));
  EXPECT_EQ(std::get<ResolvedAsset>(data).contentType, "application/octet-stream");
}

TEST(AssetServing, WritesFallbackAndFailureLogLines) {
  std::vector<std::pair<LogLevel, std::string>> lines;
  // The line arrives as a view, so it is copied into a string before the sink returns.
  const LogSink sink = [&](LogLevel level, std::string_view line) {
    lines.emplace_back(level, std::string(line));
  };

  resolveAsset(fixtureBundle(), "/deep/link", sink);
  // One line is logged for each fallback about to be tried, in search order. The name appears
  // without its leading slash.
  const std::vector<std::pair<LogLevel, std::string>> expected = {
      {LogLevel::Debug, "Asset `deep/link` not found; fallback to deep/link.html"},
      {LogLevel::Debug, "Asset `deep/link` not found; fallback to deep/link/index.html"},
      {LogLevel::Debug, "Asset `deep/link` not found; fallback to index.html"},
  };
  EXPECT_EQ(lines, expected);

  lines.clear();
  // A direct hit logs nothing.
  resolveAsset(fixtureBundle(), "/sw.js", sink);
  EXPECT_TRUE(lines.empty());

  lines.clear();
  HandMadeBundle empty;
  resolveAsset(empty.view(), "/x", sink);
  // Three fallback lines at Debug level come first, then the final failure as a single Error line:
  // four in all.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), std::make_pair(LogLevel::Error, std::string("asset not found: x")));
}

// The expected values fix the order of the steps: remove one trailing slash, turn an empty rest
// into "index.html", decode the escapes, then remove one leading slash. So "/" becomes empty early
// and names the page, while "//" becomes "/" first and is emptied only at the end. "%2Fx" gives
// "x" because its slash exists by the time the leading one is removed.
TEST(AssetServing, NameForPath) {
  EXPECT_EQ(assetNameFor(""), "index.html");
  EXPECT_EQ(assetNameFor("/"), "index.html");
  EXPECT_EQ(assetNameFor("//"), "");  // one "/" removed at each end: the name is empty
  EXPECT_EQ(assetNameFor("/index.html/"), "index.html");
  EXPECT_EQ(assetNameFor("/a/b/"), "a/b");
  EXPECT_EQ(assetNameFor("/sw%2Ejs"), "sw.js");
  EXPECT_EQ(assetNameFor("/%2F"), "/");  // decoded after the trailing "/" was looked at
  EXPECT_EQ(assetNameFor("%2Fx"), "x");
}

// Everything from the first "?" or "#" on is dropped. An origin without a path gives an empty
// result, and so does a host that is merely the beginning of the right one, such as "local", or a
// different scheme.
TEST(AssetServing, RequestedPathCutsQueryAndFragment) {
  EXPECT_EQ(requestedPath("shotmark://localhost/a.js?x=1"), "/a.js");
  EXPECT_EQ(requestedPath("shotmark://localhost/a.js#frag?x"), "/a.js");
  EXPECT_EQ(requestedPath("shotmark://localhost?x"), "");
  EXPECT_EQ(requestedPath("shotmark://local"), "");
  EXPECT_EQ(requestedPath("http://localhost/a.js"), "");
}

}  // namespace
}  // namespace shotmark
