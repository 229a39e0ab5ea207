// The launcher's start, its page steps, the quit request, the server grid and the clean-up.
#include "plat/platform.h"
#include "plat/winmsg.h"
#include "updater/engine/module_path.h"
#include "updater/engine/patch_apply.h"
#include "updater/engine/working_files.h"
#include "updater/launcher/jpg_button.h"
#include "updater/launcher/jpg_resource.h"
#include "updater/launcher/launcher_config.h"
#include "updater/launcher/launcher_layout.h"
#include "updater/launcher/ui_text.h"
#include "updater/launcher/update_dlg.h"

namespace updater {

namespace {

// onInit moves the notice frame here and then to an empty rectangle before its first Navigate;
// pages 1 and 3 later give it NOTICE_PAGE_RECT, which is 485 x 303 from (113, 149).
constexpr plat::Rect NOTICE_START_RECT{177, 142, 608, 515};
constexpr plat::Rect NOTICE_PAGE_RECT{113, 149, 113 + 485, 149 + 303};

// Each of these is decoded into images_ by loadImages; painting finds them again by name through
// image(), and "IDR_GB1_JPG" is also the background that restore copies from.
const char* const IMAGE_NAMES[] = {
    "IDR_GB1_JPG", "IDR_GJ1_JPG", "IDR_DJ1_JPG", "IDR_ZJ1_JPG", "IDR_ZJ2_JPG", "IDR_ZB1_JPG", "IDR_ZB2_JPG",
    "IDR_ZJ3_JPG", "IDR_DZ1_JPG", "IDR_DZ2_JPG", "IDR_DZ3_JPG", "IDR_DZ4_JPG", "IDR_DZ5_JPG", "IDR_DF1_JPG",
    "IDR_DF2_JPG", "IDR_DD1_JPG", "IDR_DD2_JPG", "IDR_DD3_JPG", "IDR_DW1_JPG", "IDR_DW2_JPG", "IDR_DW3_JPG"};

// One row per dialog button: its command id, its top-left corner and the stem from which
// loadImages builds the names of its three faces.
struct ButtonLayout {
  uint32_t id;
  plat::Point pos;
  const char* stem;      // faces "IDR_<stem>1_JPG" (normal) to 3 (pressed)
  bool pressedDisabled;  // the tabs show their pressed face when disabled
};

// Ten buttons: loadImages builds their faces, OnOK shows and hides them by id from page to page,
// and CleanUp clears the faces of each id here.
const ButtonLayout BUTTONS[] = {
    {ID_CANCEL, {664, 440}, "EXIT", false},      {ID_OK, {664, 495}, "NEXT", false},
    {ID_DOWNLOAD_PAGE, {640, 388}, "ZD", false}, {ID_HOME, {182, 116}, "GG", false},
    {ID_REGISTER, {271, 116}, "GZ", false},      {ID_CARDS, {360, 116}, "GD", false},
    {ID_FORUM, {449, 116}, "GY", false},         {ID_VS, {6, 26}, "GS", false},
    {ID_TAB_GROUP2, {183, 119}, "DD", true},     {ID_TAB_GROUP1, {272, 119}, "DW", true},
};

// The group tabs ship without pictures; they keep the kit's size for an imageless button.
constexpr plat::Size TAB_SIZE{85, 24};

}  // namespace

// Can be run again, since images_ is cleared first; each button's faces are loaded into slots 1 to
// 3 so that slot i matches the digit in its resource name, and slot 0 stays empty.
void CUpdateDlg::loadImages() {
  images_.clear();
  for (const char* name : IMAGE_NAMES)
    images_.emplace_back(name, std::shared_ptr<const plat::Canvas24>(LoadJpgResource(name)));
  icon_ = std::shared_ptr<const plat::Canvas24>(LoadJpgResource("IDR_ICON_JPG"));
  for (const ButtonLayout& b : BUTTONS) {
    std::shared_ptr<const plat::Canvas24> face[4];
    for (int i = 1; i <= 3; ++i) {
      // For example, stem "EXIT" with i = 2 gives "IDR_EXIT2_JPG".
      const std::string name = std::string("IDR_") + b.stem + std::to_string(i) + "_JPG";
      face[i] = std::shared_ptr<const plat::Canvas24>(LoadJpgResource(name));
    }
    // Every button is built hidden at TAB_SIZE; OnOK later shows the ones each page needs through
    // host->showButton.
    CJpgButton button(*host, b.id, b.pos, TAB_SIZE);
    // Only the second face differs between rows: pressedDisabled rows pass face 3 there, the
    // others face 1.
    button.SetImages(face[1], b.pressedDisabled ? face[3] : face[1], face[1], face[3], face[2]);
    button.Show(false);
  }
}

// The order matters: host and poster_ are set before the notice poster captures a copy of poster_,
// and both notice callbacks are filled in before noticeFrame is built from services.notice.
void CUpdateDlg::onInit(plat::DialogHost& h) {
  host = &h;
  poster_ = h.poster();
  // Unless a caller supplied one, notice posts become WM_NOTICE_VIEW messages, which onMessage
  // hands to noticeFrame->view on the UI thread.
  if (services.notice.post == nullptr) {
    const plat::DialogPoster poster = poster_;
    services.notice.post = [poster](uint32_t wParam) { poster.post(plat::WM_NOTICE_VIEW, wParam, 0); };
  }
  if (services.notice.fetch == nullptr) services.notice.fetch = ProgramNoticeServices(nullptr, timing).fetch;
  film = plat::makeVideoDecoder();
  if (film) {
    plat::VideoInfo info;
    // On a failed open or a nonzero start the film is closed and no frame timer is set, but film
    // stays non-null, so onPreTranslate still reads its times; otherwise OnTimer draws a frame
    // every 40 ms.
    if (film->open("system\\title.avi", info) != plat::VideoOpen::Ok || film->start() != 0) film->close();
    else h.setTimer(TIMER_FILM, 40);
    noteFilm();
  }
  h.move(plat::Point{0, 0});
  h.setTitle(GetUiText("caption"));
  loadImages();
  if (icon_) h.setIcon(icon_);
  // The kit asks DragsAt for each press to decide whether the press drags the window.
  h.setDragTest([this](plat::Point p) { return DragsAt(p); });
  noticeFrame = std::make_unique<CCustomFrame>(services.notice);
  noticeFrame->Move(NOTICE_START_RECT);
  noticeFrame->Move(plat::Rect{});
  // The login text is loaded while the frame still has no area; page 1 gives it NOTICE_PAGE_RECT.
  noticeFrame->Navigate(launcherConfig().publisher + "/login_vs/text.html");
  page = 0;
  SetBuiltinServers();
  plat::get().debugOut("update: page 0");
}

void CUpdateDlg::noteFilm() {
  // With no decoder there is nothing to log.
  const std::string note = film ? film->takeError() : std::string();
  if (!note.empty()) plat::get().debugOut("update: " + note);
}

// Page 0 ends at the first message when no film plays (position and length both 0).
bool CUpdateDlg::onPreTranslate(const plat::Msg& m) {
  // Only page 0 watches messages here, and every path returns false, so no message is held back
  // from the dialog.
  if (page != 0) return false;
  const bool press = m.message == plat::WM_KEYDOWN || m.message == plat::WM_SYSKEYDOWN ||
                     m.message == plat::WM_LBUTTONDOWN || m.message == plat::WM_RBUTTONDOWN;
  // Without a decoder both are 0, so position >= length holds and the first message that is not a
  // window state change ends the intro.
  const int64_t position = film ? film->times().currentMs : 0;
  const int64_t length = film ? film->durationMs() : 0;
  // The window's own state changes are sent, not queued, where the launcher came from: they never
  // passed this way, so they do not end the intro.
  switch (m.message) {
    case plat::WM_PAINT:
    case plat::WM_ERASEBKGND:
    case plat::WM_MOVE:
    case plat::WM_SIZE:
    case plat::WM_ACTIVATE:
    case plat::WM_ACTIVATEAPP:
    case plat::WM_SETFOCUS:
    case plat::WM_KILLFOCUS: return false;
    default: break;
  }
  // OnOK sets page to 1, so from then on the check at the top returns at once.
  if (press || filmEnded_ || position >= length) OnOK();
  return false;
}

// Steps the pages 0 to 3 in order; on page 3 it ends the dialog only once readyState is 1 or 2,
// and otherwise does nothing.
void CUpdateDlg::OnOK() {
  plat::get().debugOut("update: ok on page " + std::to_string(page));
  switch (page) {
    case 0: {
      // The film stops and its timer goes before page 1's buttons and notice are shown.
      if (film) film->close();
      host->killTimer(TIMER_FILM);
      for (uint32_t id : {ID_OK, ID_CANCEL, ID_HOME, ID_REGISTER, ID_CARDS, ID_FORUM, ID_VS})
        host->showButton(id, true, false);
      noticeFrame->Move(NOTICE_PAGE_RECT);
      page = 1;
      host->invalidate();
      plat::get().debugOut("update: page 1");
      // The fetch may take its whole window: the kit keeps painting meanwhile.
      host->runBusy([this] {
        if (services.fetch && !services.fetch(launcherConfig().publisher + "/autoupd/server.txt",
                                              ModulePath(SERVER_LIST_FILE), timing.smallFetchWindowMs))
          plat::get().debugOut("update: server list not fetched");
      });
      ReadServerList();
      // Page 1 takes input from here on; a press during the fetch was dropped.
      plat::get().debugOut("update: server list read, " + std::to_string(serverCount) + " entries");
      return;
    }
    case 1: {
      for (uint32_t id : {ID_HOME, ID_REGISTER, ID_CARDS, ID_FORUM, ID_VS}) host->showButton(id, false);
      host->showButton(ID_TAB_GROUP2, true);
      host->showButton(ID_TAB_GROUP1, true);
      for (uint32_t id : {ID_OK, ID_CANCEL}) {
        host->showButton(id, false);
        host->showButton(id, true);
      }
      // With an empty list nothing is chosen: an older list's entry must not stand in for it.
      if (serverCount > 0) {
        // The chosen entry is looked up by id in the new list, falling back to index 0 when no
        // entry has that id.
        int index = 0;
        for (int i = 0; i < serverCount; ++i)
          if (servers[i].id == chosenServer().id) {
            index = i;
            break;
          }
        // The group is the id over 100,000: id 100003 gives group 1, which enables the GROUP2 tab
        // and disables GROUP1, the same state ShowGroup(1) leaves.
        const int group = servers[index].id / 100000;
        host->enableButton(ID_TAB_GROUP2, group == 1);
        host->enableButton(ID_TAB_GROUP1, group != 1);
        currentGroup = group;
        chooseEntry(index);
      }
      noticeFrame->visible = false;
      page = 2;
      host->invalidate();
      plat::get().debugOut("update: page 2");
      return;
    }
    case 2: {
      // With no entries, OK does nothing on page 2 and only Cancel leaves.
      if (serverCount == 0) return;  // no entry to update for
      {
        const SERVER_ENTRY& chosen = chosenServer();
        plat::get().debugOut("update: chosen " + std::to_string(chosen.id) + " " + chosen.loginIP + ":" +
                             std::to_string(chosen.loginPort));
      }
      host->showButton(ID_TAB_GROUP2, false);
      host->showButton(ID_TAB_GROUP1, false);
      for (uint32_t id : {ID_DOWNLOAD_PAGE, ID_HOME, ID_REGISTER, ID_CARDS, ID_FORUM}) host->showButton(id, true);
      for (uint32_t id : {ID_OK, ID_CANCEL}) {
        host->showButton(id, false);
        host->showButton(id, true);
      }
      noticeFrame->visible = true;
      noticeFrame->Move(NOTICE_PAGE_RECT);
      noticeFrame->Navigate(launcherConfig().publisher + "/member/vs_update.php");
      // The connecting animation starts in timer mode 0; FileStart reports later switch it to mode
      // 2 and enterReady to mode 3.
      host->setTimer(TIMER_CONNECTING, STATUS_TIMER_MS);
      timerMode = 0;
      // Both versions start as the installed one; FetchVersion reports and TIMER_READY move them
      // on.
      shownVersion = fetchingVersion = ReadCurrentVersion();
      // UpdateInfoThread fetches from currentUpdateAddr, which chooseEntry set from the chosen
      // entry.
      startWorker("UpdateInfoThread", [this] { UpdateInfoThread(); });
      versionCheckRunning = 1;
      readyState = 0;
      page = 3;
      host->invalidate();
      plat::get().debugOut("update: page 3");
      return;
    }
    case 3:
      // readyState 1 comes from UPD_DOOR_DONE and 2 from UPD_DOWNLOAD_DONE, both through
      // enterReady; while it is 0, OK on page 3 is ignored.
      if (readyState == 1) {
        host->show(plat::ShowMode::Hide);
        CleanUp();
        end(UPDATE_END_START);
      } else if (readyState == 2) {
        services.startSelfReplace(plat::get().process().currentId());
        CleanUp();
        end(UPDATE_END_QUIT);
      }
      return;
    default: return;
  }
}

void CUpdateDlg::OnCancel() {
  // True only when the question is answered OK.
  const auto ask = [this] {
    return host->messageBox(GetUiText("EXIT"), GetUiText("caption"), plat::MB_OKCANCEL | plat::MB_ICONQUESTION, true) ==
           plat::IDOK;
  };
  // Before page 3, or once the game may start, a confirmed quit ends the process at once.
  if (page < 3 || readyState == 1) {
    if (ask()) plat::get().process().exit(0);
    return;
  }
  if (versionCheckRunning) {
    // Set before asking, so that a version check failing meanwhile only sets versionCheckGaveUp
    // instead of posting its error; if the answer is Cancel, that error is posted now, else the
    // request is withdrawn.
    cancelRequested = 1;
    if (ask()) plat::get().process().exit(0);
    if (versionCheckGaveUp) sink.post(UPD_CONNECT_FTP_ERROR, 0);
    else cancelRequested = 0;
    return;
  }
  // With a patch ready, Cancel does what OK does on page 3, without asking.
  if (readyState == 2) {
    services.startSelfReplace(plat::get().process().currentId());
    CleanUp();
    end(UPDATE_END_QUIT);
    return;
  }
  // While a file is downloading, a confirmed quit first deletes the partial archive; in any other
  // page 3 state Cancel does nothing.
  if (downloadRunning && ask()) {
    DeleteDownloadedArchive();
    plat::get().process().exit(0);
  }
}

// Slot k of the result is grid position k for ServerButtonRect, so DragsAt, OnLButtonUp and
// paintGrid agree on which entry sits where; the loop never reads past SERVER_ENTRY_MAX.
std::vector<int> CUpdateDlg::GroupEntries() const {
  std::vector<int> out;
  for (int i = 0; i < serverCount && i < SERVER_ENTRY_MAX; ++i)
    if (servers[i].id / 100000 == currentGroup) out.push_back(i);
  return out;
}

// The entry is copied into chosenServer(), and its update address is taken from the same index of
// updateAddrs.
void CUpdateDlg::chooseEntry(int index) {
  chosenIndex = index;
  chosenServer() = servers[index];
  currentUpdateAddr = updateAddrs[index];
}

// True lets the kit drag the window; the rectangle test is half-open, so slot 5 (column 1, row 1)
// covers x 303 to 374 and y 236 to 263.
bool CUpdateDlg::DragsAt(plat::Point p) const {
  // Any press on the intro ends it: a drag there would keep the press from the dialog.
  if (page == 0) return false;
  if (page != 2) return true;
  const std::vector<int> entries = GroupEntries();
  for (size_t k = 0; k < entries.size(); ++k) {
    const plat::Rect r = ServerButtonRect(static_cast<int>(k));
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return false;
  }
  return true;
}

void CUpdateDlg::OnLButtonDown(plat::Point) {
  // The kit drags the window outside the server rectangles; a press inside one does nothing.
}

// Selection happens on release; grid slot k maps back to servers index entries[k].
void CUpdateDlg::OnLButtonUp(plat::Point p) {
  if (page != 2) return;
  const std::vector<int> entries = GroupEntries();
  for (size_t k = 0; k < entries.size(); ++k) {
    const plat::Rect r = ServerButtonRect(static_cast<int>(k));
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
      chooseEntry(entries[k]);
      host->invalidate();
      return;
    }
  }
}

// The tab of the shown group is disabled and the other enabled; the chosen entry is kept even if
// it is not in the group now shown.
void CUpdateDlg::ShowGroup(int group) {
  currentGroup = group;
  host->enableButton(group == 2 ? ID_TAB_GROUP1 : ID_TAB_GROUP2, true);
  host->enableButton(group == 2 ? ID_TAB_GROUP2 : ID_TAB_GROUP1, false);
  host->invalidate();
}

void CUpdateDlg::onCommand(uint32_t id) {
  const LauncherConfig& c = launcherConfig();
  switch (id) {
    case ID_OK: OnOK(); return;
    case ID_CANCEL: OnCancel(); return;
    case ID_DOWNLOAD_PAGE: openPage(DownloadPageUrl()); return;
    case ID_HOME: openPage(c.publisher + "/index.php"); return;
    case ID_REGISTER: openPage(c.registerSite + "/member/vs2_reg.php"); return;
    case ID_CARDS: openPage(c.publisher + "/modules/item/cardlist.php"); return;
    case ID_FORUM: openPage(c.forum + "/forum/"); return;
    case ID_TAB_GROUP2: ShowGroup(2); return;
    case ID_TAB_GROUP1: ShowGroup(1); return;
    default: return;  // 1006 does nothing
  }
}

// Called from several ending paths, and from UPD_VERSION_DONE's error branch while the dialog
// stays open; timers and faces are touched only once a host exists.
void CUpdateDlg::CleanUp() {
  if (host) {
    host->killTimer(TIMER_CONNECTING);
    host->killTimer(TIMER_DOWNLOADING);
    host->killTimer(TIMER_READY);
    // The faces go with the pictures.
    for (const ButtonLayout& b : BUTTONS) host->setButtonFaces(b.id, plat::ButtonFaces{});
  }
  images_.clear();
  doorSocket.close();
  receiveBuffer.clear();
  receiveBuffer.shrink_to_fit();
  receivedCount = 0;
  DeleteDownloadedArchive();
}

}  // namespace updater
