// The notice panel: a page's text out of its markup, both charsets alike, the bounds, the start-up
// post and the interception.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "plat/cp936.h"
#include "tests/support/headless_fixture.h"
#include "updater/launcher/notice_text.h"
#include "updater/launcher/notice_view.h"

namespace {

using updater::NoticeText;

class NoticeView : public veldra_test::HeadlessTest {};

TEST_F(NoticeView, Text) {
  struct Case {
    const char* name;
    std::string html;
    std::string text;
  };
  const Case cases[] = {
      {"tags and blanks", "<html><body><h1>Title</h1>\n<p>One  two\nthree</p><p>Four</p></body></html>",
       "Title\nOne two three\nFour"},
      {"scripts and styles", "<script>var a = '<p>x</p>';</script><style>p{}</style>Kept<!-- <p>gone</p> -->", "Kept"},
      {"entities", "a &amp; b &lt;c&gt; &quot;d&quot; &#65;&#x42; &unknown; &nbsp;e", "a & b <c> \"d\" AB &unknown;  e"},
      {"list", "<ul><li>first</li><li>second</li></ul>", "- first\n- second"},
      {"unclosed tag", "text <p", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(NoticeText(c.html), c.text) << c.name;

  // The same words in UTF-8 (declared) and in code page 936 give the same bytes.
  const std::string cp936Words = plat::cp936::fromUtf8("\xE5\x85\xAC\xE5\x91\x8A notice");
  const std::string utf8Page = "<meta charset=\"utf-8\"><p>\xE5\x85\xAC\xE5\x91\x8A notice</p>";
  const std::string cpPage = "<meta charset=\"gb2312\"><p>" + cp936Words + "</p>";
  EXPECT_TRUE(updater::DeclaresUtf8(utf8Page));
  EXPECT_FALSE(updater::DeclaresUtf8(cpPage));
  EXPECT_EQ(NoticeText(utf8Page), cp936Words);
  EXPECT_EQ(NoticeText(cpPage), cp936Words);

  // A 1 MiB page is read up to 256 KiB.
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(NoticeText(big).size(), updater::NOTICE_PAGE_MAX);
}

struct Recorder {
  std::mutex mutex;
  std::vector<uint32_t> posts;
  std::vector<std::string> fetched;
  std::atomic<int> pending{0};
};

TEST_F(NoticeView, StartupPostAndInterception) {
  auto rec = std::make_shared<Recorder>();
  updater::NoticeViewServices s;
  s.post = [rec](uint32_t w) {
    std::lock_guard lock(rec->mutex);
    rec->posts.push_back(w);
  };
  s.fetch = [rec](const std::string& url) -> std::optional<std::string> {
    {
      std::lock_guard lock(rec->mutex);
      rec->fetched.push_back(url);
    }
    if (url.find("missing") != std::string::npos) return std::nullopt;
    return "<p>page of " + url + "</p>";
  };
  auto waitPosts = [&](size_t n) {
    for (int i = 0; i < 5000; ++i) {
      {
        std::lock_guard lock(rec->mutex);
        if (rec->posts.size() >= n) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  {
    // No URL: the thread posts the start-up message; its handler navigates to the URL set by then.
    updater::CCustomView view(s);
    view.OnInitialUpdate();
    ASSERT_TRUE(waitPosts(1));
    EXPECT_EQ(rec->posts[0], updater::NOTICE_VIEW_STARTUP);
    view.url = "http://h/later";
    view.OnNoticeMessage(updater::NOTICE_VIEW_STARTUP);
    ASSERT_TRUE(waitPosts(2));
    view.OnNoticeMessage(rec->posts[1]);
    EXPECT_EQ(view.text, "page of http://h/later");
    // A page that cannot be fetched leaves the panel empty.
    view.Navigate("http://h/missing");
    ASSERT_TRUE(waitPosts(3));
    view.OnNoticeMessage(rec->posts[2]);
    EXPECT_EQ(view.text, "");
    // With the intercept flag nothing is fetched; the URL is kept, cut at 2,048 characters.
    view.intercept = true;
    const size_t fetchedBefore = rec->fetched.size();
    view.Navigate("http://h/" + std::string(3000, 'a'));
    EXPECT_TRUE(view.intercepted);
    EXPECT_EQ(view.interceptedUrl.size(), updater::INTERCEPTED_URL_MAX);
    EXPECT_EQ(rec->fetched.size(), fetchedBefore);
  }
  // The frame hands its URL to the view at once.
  updater::CCustomFrame frame(s);
  frame.Navigate("http://h/now");
  ASSERT_TRUE(waitPosts(4));
  frame.view.OnNoticeMessage(updater::NOTICE_VIEW_PAGE);
  EXPECT_EQ(frame.view.text, "page of http://h/now");
}

}  // namespace
