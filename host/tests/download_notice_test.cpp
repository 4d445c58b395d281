// The notice for a saved download: its text and the addresses its "show" action opens.
#include <gtest/gtest.h>

#include <string>

#include "downloads/download_notice.hpp"

namespace shotmark {
namespace {

struct NoticeCase {
  std::string saved;
  std::string home;
  std::string title;
  std::string body;
  std::string fileUri;
  std::string folderUri;
};

class DownloadNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(DownloadNotices, TextAndAddresses) {
  const NoticeCase& c = GetParam();
  const DownloadNotice notice = downloadNotice(c.saved, c.home);
  EXPECT_EQ(notice.title, c.title);
  EXPECT_EQ(notice.body, c.body);
  EXPECT_EQ(notice.fileUri, c.fileUri);
  EXPECT_EQ(notice.folderUri, c.folderUri);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadNotices,
    ::testing::Values(
        NoticeCase{"/home/ana/Downloads/night-drive-shotmark-notes.txt", "/home/ana",
                   "Saved night-drive-shotmark-notes.txt in Downloads", "~/Downloads",
                   "file:///home/ana/Downloads/night-drive-shotmark-notes.txt",
                   "file:///home/ana/Downloads/"},
        // the name the file was saved under, " (1)" included; a trailing "/" on home is fine
        NoticeCase{"/home/ana/Downloads/song (1).srt", "/home/ana/",
                   "Saved song (1).srt in Downloads", "~/Downloads",
                   "file:///home/ana/Downloads/song%20%281%29.srt", "file:///home/ana/Downloads/"},
        // text keeps every letter; the URI encodes every byte that is not plain
        NoticeCase{"/home/ana/T\xC3\xA9l\xC3\xA9"
                   "chargements/#1 100%? \xE2\x80\x94 \xE9\x9B\xA8.txt",
                   "/home/ana",
                   "Saved #1 100%? \xE2\x80\x94 \xE9\x9B\xA8.txt in T\xC3\xA9l\xC3\xA9"
                   "chargements",
                   "~/T\xC3\xA9l\xC3\xA9"
                   "chargements",
                   "file:///home/ana/T%C3%A9l%C3%A9chargements/"
                   "%231%20100%25%3F%20%E2%80%94%20%E9%9B%A8.txt",
                   "file:///home/ana/T%C3%A9l%C3%A9chargements/"},
        // a folder outside home, and one whose name merely starts like home's, are written whole
        NoticeCase{"/srv/exports/a.txt", "/home/ana", "Saved a.txt in exports", "/srv/exports",
                   "file:///srv/exports/a.txt", "file:///srv/exports/"},
        NoticeCase{"/home/anabel/Downloads/a.txt", "/home/ana", "Saved a.txt in Downloads",
                   "/home/anabel/Downloads", "file:///home/anabel/Downloads/a.txt",
                   "file:///home/anabel/Downloads/"},
        // the download folder may be home itself, or have no home to shorten to
        NoticeCase{"/home/ana/a.txt", "/home/ana", "Saved a.txt in ana", "~",
                   "file:///home/ana/a.txt", "file:///home/ana/"},
        NoticeCase{"/a.txt", "/", "Saved a.txt in /", "/", "file:///a.txt", "file:///"},
        NoticeCase{"/data/a.txt", "", "Saved a.txt in data", "/data", "file:///data/a.txt",
                   "file:///data/"},
        // a folder name that is not UTF-8: the text shows U+FFFD, the URI keeps the byte
        NoticeCase{"/home/ana/caf\xE9/a.txt", "/home/ana", "Saved a.txt in caf\xEF\xBF\xBD",
                   "~/caf\xEF\xBF\xBD", "file:///home/ana/caf%E9/a.txt",
                   "file:///home/ana/caf%E9/"}));

}  // namespace
}  // namespace shotmark
