#include "social/macro/macro_media.h"

#include <optional>
#include <set>

#include "core/file/whole_file.h"
#include "core/reset/module_resets.h"
#include "graphics/mda/mda.h"

namespace {

// Names remembered as failed; past that, failures are still quiet but no longer logged.
constexpr size_t kFailedRemembered = 256;
// A longer name is no file: it is neither looked for nor logged nor remembered.
constexpr size_t kNameMax = 260;

// One kept media file: loaded, failed or not tried.
struct KeptMedia {
  int32_t handle = -1;
  bool tried = false;
  std::string name;
};

struct MacroMedia {
  KeptMedia icon, panel, drawn;
  std::set<std::string> failed;  // names that did not load: tried once until forgotten
  bool text_kept = false;
  std::string text_name;
  std::optional<std::string> text;
};
MacroMedia g_media;

// A script may name a new missing file every call: each is logged once and none opens a box.
int32_t load(KeptMedia& kept, const char* name) {
  if (kept.tried) return kept.handle;
  kept.tried = true;
  kept.name = name;
  kept.handle = -1;
  if (kept.name.size() >= kNameMax || g_media.failed.count(kept.name)) return -1;
  const bool remember = g_media.failed.size() < kFailedRemembered;
  int32_t handle = -1;
  if (mda_load_present_file(name, &handle, remember ? "macro" : nullptr) != 0) {
    if (remember) g_media.failed.insert(kept.name);
    return -1;
  }
  kept.handle = handle;
  return kept.handle;
}

void release(KeptMedia& kept) {
  if (kept.handle >= 0) mda_object_release(&kept.handle);
  kept = KeptMedia{};
}

MODULE_RESET("macro media", [] { g_media = MacroMedia{}; });

}  // namespace

int32_t macro_media_icon_file() { return load(g_media.icon, MACRO_ICON_FILE); }
int32_t macro_media_panel_file() { return load(g_media.panel, MACRO_PANEL_FILE); }

int32_t macro_media_draw_file(const char* name) {
  if (g_media.drawn.tried && g_media.drawn.name != name) release(g_media.drawn);
  return load(g_media.drawn, name);
}

const std::string* macro_media_text_file(const char* name) {
  if (!g_media.text_kept || g_media.text_name != name) {
    g_media.text_kept = true;
    g_media.text_name = name;
    g_media.text.reset();
    FILE_BUFFER buffer;
    if (load_whole_file(name, &buffer) == 0) {
      g_media.text.emplace(reinterpret_cast<const char*>(buffer.data), buffer.length);
    }
    file_buffer_free(&buffer);
  }
  return g_media.text ? &*g_media.text : nullptr;
}

void macro_media_forget() {
  release(g_media.icon);
  release(g_media.panel);
  release(g_media.drawn);
  g_media.failed.clear();
  g_media.text_kept = false;
  g_media.text_name.clear();
  g_media.text.reset();
}
