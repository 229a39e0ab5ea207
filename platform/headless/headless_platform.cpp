// The headless backend put together: fake clock, records for windows and boxes, memory display,
// fixed system information and the real files, registry file and modules.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "headless/headless_impl.h"
#include "plat/test.h"
#include "plat/winmsg.h"

namespace plat::headless_impl {

namespace {

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class RecordingMessageBox final : public IMessageBox {
 public:
  explicit RecordingMessageBox(HeadlessPlatformImpl& p) : p_(p) {}
  int show(WindowId owner, std::string_view text, std::string_view caption, uint32_t style) override {
    std::lock_guard<std::mutex> lock(p_.recordMutex());
    p_.boxes().push_back(RecordedBox{std::string(text), std::string(caption), style, owner});
    // A batch run shows nobody the box: say it on stderr. Tests read the record instead.
    if (!plat::test::exitHandlerSet())
      std::fprintf(stderr, "[message box] %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                   static_cast<int>(text.size()), text.data());
    if (p_.boxAnswers().empty()) return IDOK;
    int answer = p_.boxAnswers().front();
    p_.boxAnswers().pop_front();
    return answer;
  }

 private:
  HeadlessPlatformImpl& p_;
};

class FakeShell final : public IShell {
 public:
  explicit FakeShell(HeadlessPlatformImpl& p) : p_(p) {}
  int openUrl(std::string_view url) override {
    std::lock_guard<std::mutex> lock(p_.recordMutex());
    p_.openedUrls().emplace_back(url);
    // As with the boxes: a batch run opens no browser, so it says which page it would have shown.
    if (!plat::test::exitHandlerSet())
      std::fprintf(stderr, "[open url] %.*s\n", static_cast<int>(url.size()), url.data());
    return p_.openUrlResult();
  }
  int winExec(std::string_view command, int) override {
    std::lock_guard<std::mutex> lock(p_.recordMutex());
    p_.execs().push_back(splitWindowsCommandLine(command));
    return p_.winExecResult();
  }

 private:
  HeadlessPlatformImpl& p_;
};

class FixedSystemInfo final : public ISystemInfo {
 public:
  explicit FixedSystemInfo(SystemInfo info) : info_(std::move(info)) {}
  SystemInfo query() override { return info_; }

 private:
  SystemInfo info_;
};

// The real process services, except that the single-instance answer is the test's.
class HeadlessProcess final : public IProcess {
 public:
  HeadlessProcess(HeadlessPlatformImpl& p, std::unique_ptr<IProcess> real) : p_(p), real_(std::move(real)) {}
  std::optional<int> spawn(const SpawnSpec& spec) override { return real_->spawn(spec); }
  StartCheck checkStart(std::string_view program) override { return real_->checkStart(program); }
  int countRunning(std::string_view exePath) override { return real_->countRunning(exePath); }
  bool waitExit(int pid, uint32_t timeoutMs) override { return real_->waitExit(pid, timeoutMs); }
  uint32_t currentId() override { return real_->currentId(); }
  std::optional<std::vector<ProcessEntry>> processList() override {
    std::optional<std::vector<ProcessEntry>> fake;
    if (p_.fakeProcessList(fake)) return fake;
    return real_->processList();
  }
  StartupInfo startupInfo() override { return real_->startupInfo(); }
  bool anotherCopyRaised(std::string_view) override { return p_.anotherCopy(); }
  [[noreturn]] void exit(int code) override {
    // A batch run: whoever runs it learns which reads found nothing and, since the program may
    // not be its child, the exit code.
    if (!plat::test::exitHandlerSet()) {
      for (const std::string& miss : plat::test::readMisses()) std::fprintf(stderr, "[read miss] %s\n", miss.c_str());
      std::fprintf(stderr, "[exit] %d\n", code);
    }
    real_->exit(code);
    std::abort();  // not reached
  }
  void onExit(std::function<void()> hook) override { real_->onExit(std::move(hook)); }
  std::string commandLine() override { return real_->commandLine(); }
  std::vector<std::string> args() override { return real_->args(); }

 private:
  HeadlessPlatformImpl& p_;
  std::unique_ptr<IProcess> real_;
};

// A debugger-output line as part of a file name: letters and digits, the rest as single '-'.
std::string dumpTag(std::string_view line) {
  std::string tag;
  for (char c : line) {
    if (tag.size() >= 40) break;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep) tag += c;
    else if (!tag.empty() && tag.back() != '-') tag += '-';
  }
  while (!tag.empty() && tag.back() == '-') tag.pop_back();
  return tag.empty() ? "dialog" : tag;
}

// A debugger-output line that asks for a picture of the screen: its name and how long the screen
// settles before it.
struct ScreenDumpCue {
  std::string name;
  uint64_t settleMs = 0;
};

// pending: the name of the picture still due, or "". Windows and the macro help box are drawn over
// a screen: a screen's own pictures still due keep their place before them.
std::optional<ScreenDumpCue> screenDumpCue(std::string_view line, std::string_view pending) {
  static constexpr std::string_view kTaskEnter = "task enter ";
  static constexpr std::string_view kWindowOpen = "window open ";
  static constexpr std::string_view kWindowHide = "window hide ";
  static constexpr std::string_view kHelpBox = "macro help box";
  if (const size_t at = line.find(kTaskEnter); at != std::string_view::npos) {
    std::string id;
    for (char c : line.substr(at + kTaskEnter.size()))
      if (c >= '0' && c <= '9') id += c;
      else break;
    return ScreenDumpCue{"task" + id, 1500};
  }
  // The server's dialogs hold the screen too: their first settled frame is a picture of its own.
  if (line.find("macro dialog open") != std::string_view::npos) return ScreenDumpCue{"macro-dialog", 500};
  // An action's first hit: the next frame shows it.
  if (line.find("battle hit") != std::string_view::npos) return ScreenDumpCue{"battle-hit", 0};
  const bool overScreen = pending.empty() || pending.rfind("window-", 0) == 0 ||
                          pending.rfind("macro-help-box", 0) == 0;
  if (!overScreen) return std::nullopt;
  // An in-game window's first settled frame.
  if (line.rfind(kWindowOpen, 0) == 0) return ScreenDumpCue{"window-" + dumpTag(line.substr(kWindowOpen.size())), 500};
  // A window hidden while it stays open: the screen without it.
  if (line.rfind(kWindowHide, 0) == 0)
    return ScreenDumpCue{"window-hidden-" + dumpTag(line.substr(kWindowHide.size())), 500};
  // The help box is whole in the frame that reports it, and a server dialog may replace the cue
  // from the next frame on: that frame is the picture.
  if (line.rfind(kHelpBox, 0) == 0) return ScreenDumpCue{dumpTag(line), 0};
  return std::nullopt;
}

}  // namespace

HeadlessPlatformImpl::HeadlessPlatformImpl(HeadlessOptions options)
    : options_(std::move(options)),
      owner_(std::this_thread::get_id()),
      clock_(options_.clockStart, options_.realClock, options_.clockSpeed, options_.workSpeed),
      windows_(*this),
      translator_(*this),
      pump_(*this),
      display_([this](WindowId w) { return windows_.isMinimised(w); }),
      cursors_(*this),
      textInput_(*this) {
  options_.gameDir = common::resolveGameDir(options_.gameDir);
  attachTicks(clock_, ticks_);
  if (!options_.skipFile.empty() && skipShare_.open(options_.skipFile)) clock_.shareSkips(&skipShare_);
  clock_.onSleep([this] {
    activity();
    if (onOwnerThread()) pump_.checkBudget();
  });
  translator_.setFrameLimit(options_.frameLimit);
  pump_.loadScript(options_.script);
  if (!options_.dumpDir.empty()) display_.onPresent([this] { dumpScreen(); });

  box_ = std::make_unique<RecordingMessageBox>(*this);
  process_ = std::make_unique<HeadlessProcess>(*this,
                                               common::makePosixProcess([this] { display_.setFullscreen(false); }));
  sysinfo_ = std::make_unique<FixedSystemInfo>(options_.systemInfo);
  files_ = makePosixFileSystem(options_.gameDir, true);
  const common::RegistryFile ini = common::readRegistryFile(*files_);
  registry_ = common::makeIniRegistry(ini.text, ini.name);
  shell_ = std::make_unique<FakeShell>(*this);
  modules_ = common::makeModuleRegistry();
  common::registerBuiltinModules(*modules_);
  if (options_.audioDevice) {
    audio_ = std::make_unique<HeadlessAudioDevice>(clock_);
    clock_.onAdvance([this] { audio_->clockMoved(); });
    if (!options_.dumpDir.empty()) {
      // A run's sound goes beside its screens, however the run ends.
      audio_->startRecording();
      process_->onExit([this] { dumpSound(); });
    }
  }

  if (options_.watchdog) watchdog_ = std::thread([this] { watchdogLoop(); });
}

HeadlessPlatformImpl::~HeadlessPlatformImpl() {
  if (watchdog_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(watchdogMutex_);
      stopping_ = true;
    }
    watchdogWake_.notify_all();
    watchdog_.join();
  }
  ticks_.stop();
  clock_.onAdvance(nullptr);
  dumpSound();
}

void HeadlessPlatformImpl::dumpSound() {
  if (!audio_ || options_.dumpDir.empty() || soundDumped_.exchange(true)) return;
  const std::vector<int16_t> rec = audio_->recording();
  if (!rec.empty()) writeMixWave(options_.dumpDir + "/sound_mix.wav", rec);
}

IAudioDevice& HeadlessPlatformImpl::audio() {
  if (audio_) return *audio_;
  return noAudioDevice();
}

void HeadlessPlatformImpl::activity() {
  lastActivity_.store(steadyNs());
  armed_.store(true);
}

void HeadlessPlatformImpl::watchdogLoop() {
  constexpr int64_t kLimitNs = 60ll * 1000 * 1000 * 1000;
  std::unique_lock<std::mutex> lock(watchdogMutex_);
  while (!stopping_) {
    watchdogWake_.wait_for(lock, std::chrono::seconds(1));
    if (stopping_) break;
    if (armed_.load() && steadyNs() - lastActivity_.load() > kLimitNs) {
      std::fprintf(stderr, "headless watchdog: no message pump or sleep for 60 s; aborting\n");
      std::fflush(stderr);
      std::abort();
    }
  }
}

void HeadlessPlatformImpl::debugOut(std::string_view text) {
  {
    std::lock_guard<std::mutex> lock(recordMutex_);
    debugLines_.emplace_back(text);
    if (!options_.dumpDir.empty()) {
      if (std::optional<ScreenDumpCue> cue = screenDumpCue(text, dumpName_)) {
        dumpName_ = std::move(cue->name);
        dumpAt_ = clock_.elapsed() + cue->settleMs;
        screenDumps_ = 0;
      }
    }
    // A stored chat line changes the separate chat window: its next canvas is a picture.
    if (!options_.dumpDir.empty() && text.rfind("chat ", 0) == 0) canvasDumpTag_ = "canvas-" + dumpTag(text);
    if (!options_.dumpDir.empty()) dialogDumpTag_ = dumpTag(text);
  }
  pump_.onDebugLine(text);
  common::debugOutToStderr(text);
}

std::string HeadlessPlatformImpl::takeDialogDumpName() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  if (dialogDumpTag_.empty()) return {};
  return std::to_string(++dumps_) + "-" + std::exchange(dialogDumpTag_, std::string()) + ".ppm";
}

std::string HeadlessPlatformImpl::takeCanvasDumpName() {
  std::lock_guard<std::mutex> lock(recordMutex_);
  if (canvasDumpTag_.empty()) return {};
  return std::to_string(++dumps_) + "-" + std::exchange(canvasDumpTag_, std::string()) + ".ppm";
}

void HeadlessPlatformImpl::dumpScreen() {
  std::string name, done;
  {
    std::lock_guard<std::mutex> lock(recordMutex_);
    if (dumpName_.empty() || clock_.elapsed() < dumpAt_) return;
    name = std::to_string(++dumps_) + "-" + dumpName_ + ".ppm";
    if (++screenDumps_ >= options_.dumpFrames) done = std::exchange(dumpName_, std::string());
  }
  display_.dumpPpm(options_.dumpDir + "/" + name);
  // A road that compares a screen's frames waits for this line (AFTER) before it moves on, however
  // slowly the frames came. The line is the backend's, not the game's: it opens gates and goes to
  // stderr, but does not pass through debugOut, where it would cue or name a picture.
  if (!done.empty()) {
    const std::string line = "headless: dumps of " + done + " done";
    pump_.onDebugLine(line);
    common::debugOutToStderr(line);
  }
}

void HeadlessPlatformImpl::inject(const Msg& m) {
  Msg copy = m;
  copy.time = clock_.ms();
  translator_.push(copy);
}

void HeadlessPlatformImpl::setRegistryValue(Hive hive, const std::string& key, const std::string& value,
                                            const std::string& data) {
  registry_->set(hive, key, value, data);
}

void HeadlessPlatformImpl::setShellResult(int openUrlResult, int winExecResult) {
  openUrlResult_.store(openUrlResult);
  winExecResult_.store(winExecResult);
}

bool HeadlessPlatformImpl::windowAcceptsFiles(WindowId w) {
  const HeadlessWindows::Rec* r = windows_.rec(w);
  return r && r->desc.acceptFiles;
}

bool HeadlessPlatformImpl::windowDoubleClicks(WindowId w) {
  const HeadlessWindows::Rec* r = windows_.rec(w);
  return r && r->desc.doubleClicks;
}

Size HeadlessPlatformImpl::windowClientSize(WindowId w) {
  const HeadlessWindows::Rec* r = windows_.rec(w);
  return r ? r->desc.client : Size{};
}

}  // namespace plat::headless_impl

namespace plat {

std::unique_ptr<HeadlessPlatform> makeHeadlessPlatform(HeadlessOptions options) {
  return std::make_unique<headless_impl::HeadlessPlatformImpl>(std::move(options));
}

// Here rather than beside the slot, so that a program that installs a platform of its own links
// none of the headless backend.
HeadlessPlatform& installHeadless(HeadlessOptions options) {
  std::unique_ptr<HeadlessPlatform> p = makeHeadlessPlatform(std::move(options));
  HeadlessPlatform& ref = *p;
  install(std::move(p));
  return ref;
}

}  // namespace plat
