// The generated tables: round trip against the folders they were made from, lookup, and the
// streaming decompressor behind every request.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "assets/brotli_stream.hpp"
#include "assets/content_type.hpp"
#include "assets/embedded_bundle.hpp"
#include "assets/served_bytes.hpp"
#include "bundle_test_support.hpp"

namespace shotmark {
namespace {

namespace fs = std::filesystem;

// Every file of `folder` is in `bundle` under "/relative/path" and decompresses to its exact
// bytes; the bundle has no other key.
void expectBundleMatchesFolder(EmbeddedBundle bundle, const fs::path& folder) {
  std::set<std::string> expectedKeys;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file())
      continue;
    std::string key = "/";
    key += fs::relative(entry.path(), folder).generic_string();
    expectedKeys.insert(key);
    const BundleEntry* found = findBundleEntry(bundle, key);
    ASSERT_NE(found, nullptr) << key;
    const auto bytes = brotliDecompress(found->stored);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, testing::readFileBytes(entry.path())) << key;
  }
  std::set<std::string> actualKeys;
  for (const BundleEntry& entry : bundle)
    actualKeys.emplace(entry.key);
  EXPECT_EQ(actualKeys, expectedKeys);
}

TEST(GeneratedBundle, PageTableRoundTripsTheDistFolder) {
  expectBundleMatchesFolder(appBundle(), SHOTMARK_TEST_DIST_DIR);
  EXPECT_NE(findBundleEntry(appBundle(), "/index.html"), nullptr);
}

TEST(GeneratedBundle, FixtureTableRoundTripsItsFolder) {
  expectBundleMatchesFolder(testing::fixtureBundle(), SHOTMARK_TEST_FIXTURE_DIR);
}

// The generator decides each file's type once; it must be the type the content-type rule gives
// the served bytes under the file's own name, for every file of the built page.
TEST(GeneratedBundle, StoredTypesAreWhatTheRuleGivesTheServedBytes) {
  for (EmbeddedBundle bundle : {appBundle(), testing::fixtureBundle()}) {
    for (const BundleEntry& entry : bundle) {
      std::optional<std::vector<std::uint8_t>> raw = brotliDecompress(entry.stored);
      ASSERT_TRUE(raw.has_value()) << entry.key;
      const std::vector<std::uint8_t> served = servedBytes(entry.key, std::move(*raw));
      EXPECT_EQ(entry.contentType.type, contentTypeFor(served, entry.key.substr(1))) << entry.key;
      EXPECT_FALSE(entry.contentType.type.empty()) << entry.key;
    }
  }
  // The page's own files: signatures for the page and the PNGs, the name for everything else.
  const auto storedType = [](std::string_view key) {
    const BundleEntry* entry = findBundleEntry(appBundle(), key);
    return entry != nullptr ? entry->contentType : FileContentType{};
  };
  EXPECT_EQ(storedType("/index.html").type, "text/html");
  EXPECT_TRUE(storedType("/index.html").fromSignature);
  EXPECT_EQ(storedType("/app-icon-192.png").type, "image/png");
  EXPECT_TRUE(storedType("/app-icon-192.png").fromSignature);
  EXPECT_EQ(storedType("/sw.js").type, "text/javascript");
  EXPECT_FALSE(storedType("/sw.js").fromSignature);
  EXPECT_EQ(storedType("/favicon.svg").type, "image/svg+xml");
  EXPECT_FALSE(storedType("/favicon.svg").fromSignature);
}

TEST(GeneratedBundle, KeysAreSortedAndLookupIsExact) {
  for (EmbeddedBundle bundle : {appBundle(), testing::fixtureBundle()}) {
    for (std::size_t i = 1; i < bundle.size(); ++i)
      EXPECT_LT(bundle[i - 1].key, bundle[i].key);
    for (const BundleEntry& entry : bundle)
      EXPECT_EQ(findBundleEntry(bundle, entry.key), &entry);
  }
  const EmbeddedBundle fixture = testing::fixtureBundle();
  for (const char* miss :
       {"", "/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML", "/zzz"}) {
    EXPECT_EQ(findBundleEntry(fixture, miss), nullptr) << miss;
  }
  EXPECT_EQ(findBundleEntry({}, "/index.html"), nullptr);
}

std::string randomText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char& c : text)
    c = static_cast<char>(random());
  return text;
}

TEST(BrotliStream, DecompressesAcrossManyBuffers) {
  // Incompressible input: the stored stream spans several 4096-byte input buffers, and the
  // output grows well past its starting capacity in the compressible case.
  for (const std::string& raw :
       {std::string(), std::string("x"), randomText(50000, 7), std::string(300000, 'a')}) {
    const auto stored = testing::brotliCompress(raw);
    const auto bytes = brotliDecompress(stored);
    ASSERT_TRUE(bytes.has_value()) << raw.size();
    EXPECT_EQ(testing::asText(*bytes), raw);
  }
}

TEST(BrotliStream, RejectsDamagedStreams) {
  const auto stored = testing::brotliCompress(randomText(20000, 3));
  const std::vector<std::uint8_t> truncated(stored.begin(), stored.end() - 5);
  std::vector<std::uint8_t> trailing = stored;
  trailing.push_back(0);
  const std::string garbage = randomText(9000, 11);
  const std::vector<std::uint8_t> garbageBytes(garbage.begin(), garbage.end());

  EXPECT_FALSE(brotliDecompress(truncated).has_value());
  EXPECT_FALSE(brotliDecompress(trailing).has_value());
  EXPECT_FALSE(brotliDecompress(garbageBytes).has_value());
  EXPECT_FALSE(brotliDecompress({}).has_value());
}

}  // namespace
}  // namespace shotmark
