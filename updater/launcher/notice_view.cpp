/*
 * Shows a fetched web page as wrapped text in the launcher's notice panel. A navigation bumps a
 * shared counter and starts a detached worker; the worker converts the page with NoticeText and
 * stores it in the shared slot only if no newer navigation has begun, then posts NOTICE_VIEW_PAGE.
 * The UI thread then moves the stored text into `text`, which Draw wraps word by word at the
 * panel's inner width. Without a URL at first update, a start-up thread posts NOTICE_VIEW_STARTUP
 * so that the navigation happens later on the UI thread.
 */
#include "updater/launcher/notice_view.h"

#include "plat/cp936.h"
#include "updater/launcher/notice_text.h"
#include "updater/net/notice_fetch.h"

namespace updater {

namespace {

constexpr int32_t MARGIN = 6;
constexpr int CELL = 14;

// Cuts to at most `max` bytes without splitting a double-byte character.
std::string cutCp936(const std::string& s, size_t max) {
  // Advances one character at a time, so a two-byte character that would end past `max` is left
  // out whole. Example: "a" plus two two-byte characters, max 3: boundaries 1, 3, 5, result 3
  // bytes.
  size_t end = 0;
  while (end < s.size()) {
    const size_t next = plat::cp936::next(s, end);
    if (next > max) break;
    end = next;
  }
  return s.substr(0, end);
}

}  // namespace

CCustomView::CCustomView(NoticeViewServices services) : services_(std::move(services)) {}

CCustomView::~CCustomView() {
  if (startup_.joinable()) startup_.join();
}

void CCustomView::OnInitialUpdate() {
  if (!url.empty()) {
    Navigate(url);
    return;
  }
  // Only one start-up thread is ever made: it is joined only in the destructor, so later calls
  // without a URL post nothing.
  if (startup_.joinable()) return;
  startup_ = std::thread([post = services_.post] {
    if (post) post(NOTICE_VIEW_STARTUP);
  });
}

void CCustomView::OnNoticeMessage(uint32_t wParam) {
  if (wParam == NOTICE_VIEW_STARTUP) {
    Navigate(url);
    return;
  }
  // A fetch that failed still arrives here, as an empty string, and clears the panel.
  std::lock_guard lock(shared_->mutex);
  if (shared_->page) text = std::move(*shared_->page);
  shared_->page.reset();
}

void CCustomView::Navigate(const std::string& target) {
  if (intercept) {
    interceptedUrl = target.substr(0, INTERCEPTED_URL_MAX);
    intercepted = true;
    return;
  }
  // The old text goes at once, so the panel stays empty until the new page arrives or if no fetch
  // can start.
  text.clear();
  if (target.empty() || !services_.fetch) return;
  uint64_t id;
  {
    std::lock_guard lock(shared_->mutex);
    // Raising `wanted` makes every earlier worker drop its result; resetting `page` discards one
    // already stored but not yet taken.
    id = ++shared_->wanted;
    shared_->page.reset();
  }
  // Detached: it holds what it needs, and a page that arrives after a newer navigation is dropped.
  std::thread([shared = shared_, services = services_, target, id] {
    // The worker copies the shared state, the services and the URL, so it can outlive the view.
    const std::optional<std::string> page = services.fetch(target);
    {
      std::lock_guard lock(shared->mutex);
      if (id != shared->wanted) return;
      shared->page = page ? NoticeText(*page) : std::string();
    }
    // Posted after the lock is released, so the UI thread's handler never waits on this worker.
    if (services.post) services.post(NOTICE_VIEW_PAGE);
  }).detach();
}

void CCustomView::Draw(plat::Canvas24& surface, const plat::Rect& r) const {
  if (r.width() <= 0 || r.height() <= 0) return;
  surface.fill(r, 0xFFFFFF);
  // The caller's cell size is put back at the end.
  const int savedCell = surface.cellSize();
  surface.setCellSize(CELL);
  const plat::Rect inner{r.left + MARGIN, r.top + MARGIN, r.right - MARGIN, r.bottom - MARGIN};
  // Words wrap at the inner width; a word wider than it is cut at a character.
  int32_t y = inner.top;
  size_t pos = 0;
  // Stops once a whole 14-pixel row no longer fits above the inner bottom.
  while (pos < text.size() && y + CELL <= inner.bottom) {
    size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string_view rest(text.data() + pos, lineEnd - pos);
    size_t fit = 0, lastBlank = 0;
    while (fit < rest.size()) {
      const size_t next = plat::cp936::next(rest, fit);
      // `fit` grows while the prefix measures within the width; `lastBlank` keeps the last fitting
      // space.
      if (surface.measure(rest.substr(0, next)).cx > inner.width()) break;
      if (rest[fit] == ' ') lastBlank = fit;
      fit = next;
    }
    size_t take = fit;
    // Breaks at the last space when the line overflows. Example: "ab cd" where only "ab c" fits
    // gives fit 4, lastBlank 2, so "ab" is drawn and "cd" starts the next row. A space at offset 0
    // cannot be told from "none" and is ignored.
    if (fit < rest.size() && lastBlank > 0) take = lastBlank;
    // Too narrow for even one character: one is taken anyway so the loop always moves forward.
    if (take == 0 && !rest.empty()) take = plat::cp936::next(rest, 0);
    surface.drawText(plat::Rect{inner.left, y, inner.right, std::min(y + CELL, inner.bottom)},
                     cutCp936(std::string(rest.substr(0, take)), 1024), 0x000000);
    y += CELL + 2;
    pos += take;
    while (pos < lineEnd && text[pos] == ' ') ++pos;
    // Leading spaces of the next row are skipped. An empty source line still uses a row before the
    // newline is stepped over.
    if (pos == lineEnd) ++pos;
  }
  surface.setCellSize(savedCell);
}

CCustomFrame::CCustomFrame(NoticeViewServices services) : view(std::move(services)) {}

void CCustomFrame::Navigate(const std::string& url) {
  // A non-empty URL makes OnInitialUpdate navigate at once; an empty one takes the start-up post
  // path.
  view.url = url;
  view.OnInitialUpdate();
}

void CCustomFrame::Draw(plat::Canvas24& surface) const {
  if (visible) view.Draw(surface, rect);
}

NoticeViewServices ProgramNoticeServices(std::function<void(uint32_t)> post, const Timing& timing) {
  NoticeViewServices s;
  s.post = std::move(post);
  s.fetch = [timing](const std::string& url) { return FetchNoticePage(url, timing); };
  return s;
}

}  // namespace updater
