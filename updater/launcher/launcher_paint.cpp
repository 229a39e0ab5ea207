// The launcher's painting: pages from the decoded pictures, the server grid, the progress, the
// status animations, and the message map's entries.
#include <cstdio>

#include "plat/platform.h"
#include "plat/winmsg.h"
#include "updater/launcher/launcher_layout.h"
#include "updater/launcher/ui_text.h"
#include "updater/launcher/update_dlg.h"

namespace updater {

namespace {

// Colour of every text drawn here.
constexpr uint32_t WHITE = 0xFFFFFF;
// onPaint and OnTimer both set this cell size before any text is drawn.
constexpr int TEXT_CELL = 14;
constexpr size_t TEXT_MAX = 256;  // bytes of any one drawn text

// With dots 3, "CONNECT" text gains "..."; callers cycle dots through 0 to 3.
std::string dotted(const std::string& text, int dots) { return text + std::string(static_cast<size_t>(dots), '.'); }

// Texts of up to 256 bytes pass unchanged; longer ones are cut without splitting a two-byte
// character.
std::string bounded(std::string_view s) {
  if (s.size() <= TEXT_MAX) return std::string(s);
  // Cut on a character boundary of code page 936.
  size_t end = 0;
  while (end < s.size()) {
    // A byte of 0x81 or more starts a pair when another byte follows; with 255 single bytes then
    // such a lead byte, next would be 257, so the cut falls at 255.
    const size_t next = end + ((static_cast<uint8_t>(s[end]) >= 0x81 && end + 1 < s.size()) ? 2 : 1);
    if (next > TEXT_MAX) break;
    end = next;
  }
  return std::string(s.substr(0, end));
}

}  // namespace

// A picture that failed to load is skipped; a negative size means the picture's own width or
// height.
void CUpdateDlg::blitImage(plat::Canvas24& s, std::string_view name, int32_t x, int32_t y, int32_t w, int32_t h) {
  const std::shared_ptr<const plat::Canvas24> picture = image(name);
  if (!picture) return;
  s.blit(x, y, w < 0 ? picture->width() : w, h < 0 ? picture->height() : h, *picture, 0, 0, plat::BlitOp::Copy);
}

// Erases a text area by copying the same rectangle back from the background, or black when it is
// missing.
void CUpdateDlg::restore(plat::Canvas24& s, const plat::Rect& r) {
  const std::shared_ptr<const plat::Canvas24> bg = image("IDR_GB1_JPG");
  if (bg) s.blit(r.left, r.top, r.width(), r.height(), *bg, r.left, r.top, plat::BlitOp::Copy);
  else s.fill(r, 0);
}

void CUpdateDlg::paintLabels(plat::Canvas24& s) {
  blitImage(s, "IDR_ZB1_JPG", 366, 79);
  blitImage(s, "IDR_ZB2_JPG", 108, 79);
  s.text(209, 82, bounded(shownVersion), WHITE);
  s.text(490, 82, bounded(targetVersion), WHITE);
}

void CUpdateDlg::paintChosen(plat::Canvas24& s) {
  if (serverCount == 0) return;
  const SERVER_ENTRY& e = servers[chosenIndex];
  blitImage(s, "IDR_DF2_JPG", 351, 420);
  s.text(356, 420, bounded(e.name), WHITE);
  blitImage(s, "IDR_DZ" + std::to_string(std::min<int>(chosenServer().line, 4) + 1) + "_JPG", 358, 439);
}

void CUpdateDlg::paintGrid(plat::Canvas24& s) {
  const std::shared_ptr<const plat::Canvas24> panel = image("IDR_DJ1_JPG");
  // Source offset (112, 67) is the grid origin less DJ1's placement at (93, 109), so this repaints
  // DJ1's own grid area under the buttons.
  if (panel) s.blit(205, 176, 392, 240, *panel, 112, 67, plat::BlitOp::Copy);
  const std::string indicator = "IDR_DZ" + std::to_string(std::min<int>(chosenServer().line, 4) + 1) + "_JPG";
  const std::vector<int> entries = GroupEntries();
  for (size_t k = 0; k < entries.size(); ++k) {
    const plat::Rect r = ServerButtonRect(static_cast<int>(k));
    blitImage(s, entries[k] == chosenIndex ? "IDR_DF2_JPG" : "IDR_DF1_JPG", r.left, r.top);
    s.text(r.left + 5, r.top, bounded(servers[entries[k]].name), WHITE);
    // Every button shows the chosen entry's line state, as the launcher always did.
    blitImage(s, indicator, r.left + 7, r.top + 19);
  }
}

// The three text areas are erased first because the text is drawn over whatever is already there.
void CUpdateDlg::paintProgress(plat::Canvas24& s) {
  restore(s, plat::Rect{55, 495, 155, 510});
  restore(s, plat::Rect{55, 517, 155, 532});
  restore(s, plat::Rect{400, 473, 600, 491});
  paintLabels(s);
  blitImage(s, "IDR_ZJ3_JPG", 101, 493);
  blitImage(s, "IDR_ZJ1_JPG", 103, 517, FileBarWidth(percent), 16);
  blitImage(s, "IDR_ZJ2_JPG", 103, 495, AllFilesBarWidth(finishedBytes, currentBytes, totalBytes), 16);
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d", filesDone, fileCount);
  s.text(55, 495, text, WHITE);
  // currentBytes is both the byte count shown and the current part of the sum; the text changes to
  // KB once finished plus current exceed 1,024.
  s.text(400, 473, ByteCountText(currentBytes, currentSize, finishedBytes, currentBytes), WHITE);
  std::snprintf(text, sizeof text, "%d%%", percent);
  s.text(55, 517, text, WHITE);
}

void CUpdateDlg::onPaint(plat::Canvas24& s) {
  s.setCellSize(TEXT_CELL);
  // Minimised: the icon is centred on a black surface instead of the page.
  if (host && host->minimised()) {
    // The surface still holds the last page: the iconic look starts from an erased background.
    s.fill(plat::Rect{0, 0, s.width(), s.height()}, 0);
    if (icon_)
      s.blit((s.width() - icon_->width()) / 2, (s.height() - icon_->height()) / 2, icon_->width(), icon_->height(),
             *icon_, 0, 0, plat::BlitOp::Copy);
    return;
  }
  switch (page) {
    case 0: return;  // the film draws itself
    case 1:
      blitImage(s, "IDR_GB1_JPG", 0, 0);
      blitImage(s, "IDR_GJ1_JPG", 93, 109);
      break;
    case 2:
      blitImage(s, "IDR_GB1_JPG", 0, 0);
      blitImage(s, "IDR_DJ1_JPG", 93, 109);
      paintChosen(s);
      paintGrid(s);
      break;
    case 3:
      blitImage(s, "IDR_GB1_JPG", 0, 0);
      blitImage(s, "IDR_GJ1_JPG", 93, 109);
      // Mode 2 shows the download progress; other modes show the version labels, and mode 3 the
      // connected text as well.
      if (timerMode == 2) {
        paintProgress(s);
      } else {
        paintLabels(s);
        blitImage(s, "IDR_ZJ3_JPG", 101, 493);
        if (timerMode == 3) s.text(103, 473, GetUiText("CONNECTED"), WHITE);
      }
      break;
    default: break;
  }
  // The notice frame is drawn last, over the page.
  if (noticeFrame) noticeFrame->Draw(s);
}

// Timer ticks draw straight onto the surface and present it, without invalidating the window.
void CUpdateDlg::OnTimer(uint32_t id) {
  if (id == TIMER_FILM) {
    if (page == 0 && film) {
      plat::Canvas24& s = host->surface();
      // At the film's end the timer stops, filmEnded_ is set and a WM_NULL is posted, so
      // onPreTranslate sees a message and moves to page 1.
      if (film->next24(s.bits(), static_cast<int32_t>(s.stride()), plat::Rect{0, 0, s.width(), s.height()}) ==
          plat::VideoFrame::End) {
        host->killTimer(TIMER_FILM);
        noteFilm();
        filmEnded_ = true;
        host->post(plat::WM_NULL, 0, 0);  // the intro's end is seen at the next message
      }
      host->present();
    }
    return;
  }
  if (page != 3) return;
  plat::Canvas24& s = host->surface();
  s.setCellSize(TEXT_CELL);
  if (id == TIMER_CONNECTING) {
    restore(s, plat::Rect{103, 473, 103 + 270, 473 + 18});
    s.text(103, 473, dotted(GetUiText("CONNECT"), dots), WHITE);
    dots = (dots + 1) % 4;
  } else if (id == TIMER_DOWNLOADING) {
    // checking is true while DownloadThread writes the door list; the area is copied from the
    // background 2 pixels to its left.
    if (checking) {
      const std::shared_ptr<const plat::Canvas24> bg = image("IDR_GB1_JPG");
      if (bg) s.blit(20, 128, 230, 22, *bg, 18, 128, plat::BlitOp::Copy);
      s.text(21, 129, dotted(GetUiText("MD5CHECK"), dots), WHITE);
    } else if (downloadRunning) {
      restore(s, plat::Rect{103, 473, 103 + 270, 473 + 18});
      s.text(103, 473, bounded(fetchingVersion + GetUiText("UPDATES")) + std::string(static_cast<size_t>(dots), '.'),
             WHITE);
    }
    dots = (dots + 1) % 4;
  } else if (id == TIMER_READY) {
    // Each ready tick promotes the fetched version and redraws the labels.
    shownVersion = fetchingVersion;
    restore(s, plat::Rect{103, 473, 503, 491});
    s.text(103, 473, GetUiText("CONNECTED"), WHITE);
    paintLabels(s);
  } else {
    return;
  }
  host->present();
}

int32_t CUpdateDlg::onMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
  switch (message) {
    case plat::WM_TIMER: OnTimer(wParam); return 0;
    case plat::WM_QUERYDRAGICON: return icon_ ? 1 : 0;
    case plat::WM_LBUTTONDOWN:
      // The low and high 16 bits are taken as signed, so lParam 0x0050FFFE gives x = -2, y = 80.
      OnLButtonDown(plat::Point{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16 & 0xFFFF)});
      return 0;
    case plat::WM_LBUTTONUP:
      OnLButtonUp(plat::Point{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16 & 0xFFFF)});
      return 0;
    case plat::WM_UPDATE_STATUS: OnUpdateStatus(wParam); return 0;
    case plat::WM_ENDSESSION:
      // Only an ending session (nonzero wParam) is acted on.
      if (wParam) EndFromOutside(lParam);
      return 0;
    case WM_DOOR_SOCKET:
      OnDoorSocket(plat::loWord(static_cast<uint32_t>(lParam)), plat::hiWord(static_cast<uint32_t>(lParam)));
      return 0;
    case plat::WM_NOTICE_VIEW:
      if (noticeFrame) noticeFrame->view.OnNoticeMessage(wParam);
      if (host) host->invalidate();
      return 0;
    case WM_LAUNCHER_PROGRESS: applyReports(); return 0;
    default: return 0;
  }
}

}  // namespace updater
