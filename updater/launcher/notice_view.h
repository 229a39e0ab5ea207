// The notice panel inside the launcher: a frame holding one view that shows a web page's text.
// The page is fetched on a worker and handed to the UI thread by a post; the view draws the
// wrapped lines in black on white within the frame's rectangle.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "plat/canvas24.h"
#include "plat/types.h"
#include "updater/engine/timing.h"

namespace updater {

constexpr size_t INTERCEPTED_URL_MAX = 2048;
// wParam of WM_NOTICE_VIEW: the start-up navigation, or a fetched page is ready.
constexpr uint32_t NOTICE_VIEW_STARTUP = 0;
constexpr uint32_t NOTICE_VIEW_PAGE = 1;

// How the view reaches the world: posting WM_NOTICE_VIEW to the dialog (any thread) and fetching
// a page (on a worker). Tests replace both.
struct NoticeViewServices {
  std::function<void(uint32_t wParam)> post;
  std::function<std::optional<std::string>(const std::string& url)> fetch;
};

class CCustomView {
 public:
  explicit CCustomView(NoticeViewServices services);
  // Waits for the start-up thread.
  ~CCustomView();
  CCustomView(const CCustomView&) = delete;
  CCustomView& operator=(const CCustomView&) = delete;

  // The initial update: with a URL, navigate to it; without one, a thread posts
  // NOTICE_VIEW_STARTUP, whose handler navigates to the URL set by then.
  void OnInitialUpdate();
  // WM_NOTICE_VIEW on the UI thread.
  void OnNoticeMessage(uint32_t wParam);
  // Before the fetch: with the intercept flag the navigation is cancelled and its URL kept.
  void Navigate(const std::string& url);
  // Black text on white over `r`, clipped to it.
  void Draw(plat::Canvas24& surface, const plat::Rect& r) const;

  std::string url;
  bool intercept = false;
  bool intercepted = false;
  std::string interceptedUrl;
  std::string text;  // code page 936, what the panel shows

 private:
  struct Shared {
    std::mutex mutex;
    uint64_t wanted = 0;  // the latest navigation; older fetches are dropped
    std::optional<std::string> page;
  };
  NoticeViewServices services_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread startup_;
};

class CCustomFrame {
 public:
  explicit CCustomFrame(NoticeViewServices services);
  // Hands the URL to the view and runs its initial update.
  void Navigate(const std::string& url);
  void Move(const plat::Rect& r) { rect = r; }
  void Draw(plat::Canvas24& surface) const;

  plat::Rect rect;
  bool visible = true;
  CCustomView view;
};

// The services of the running program: the kit's post and FetchNoticePage.
NoticeViewServices ProgramNoticeServices(std::function<void(uint32_t)> post, const Timing& timing);

}  // namespace updater
