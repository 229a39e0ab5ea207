// The codec's one allocation path: tests swap the hook to fail each allocation in turn. The
// progressive writer's image-sized working memory is kept for the next image rather than returned,
// so that a program writing many images does not take fresh pages (and their faults) for each.
#include <atomic>
#include <mutex>
#include <new>

#include "jpeg/internal.h"

namespace {

void* default_alloc(size_t size, size_t align, void*) {
  return ::operator new(size, std::align_val_t(align), std::nothrow);
}
void default_release(void* p, void*) { ::operator delete(p, std::align_val_t(32)); }

const JpegAllocHooks kDefaultHooks{default_alloc, default_release, nullptr};
std::atomic<const JpegAllocHooks*> g_hooks{&kDefaultHooks};

// The block kept between images (default allocator only: a test's hooks see every block come
// back), and a bound on what is worth keeping.
constexpr size_t kKeepLimit = size_t(64) << 20;
std::mutex g_kept_mutex;
jcodec::WorkBlock g_kept;

}  // namespace

void jpeg_set_alloc_hooks(const JpegAllocHooks* hooks) { g_hooks.store(hooks ? hooks : &kDefaultHooks); }

namespace jcodec {

void* alloc(size_t size, size_t align) {
  if (size == 0 || size > kMemoryCap) return nullptr;
  // Every block is at least 32-byte aligned so that one release path fits all.
  align = 32;
  const JpegAllocHooks* h = g_hooks.load();
  return h->alloc(size, align, h->ctx);
}

void release(void* p) {
  if (!p) return;
  const JpegAllocHooks* h = g_hooks.load();
  h->release(p, h->ctx);
}

WorkBlock take_work_block(size_t size) {
  if (g_hooks.load() == &kDefaultHooks) {
    WorkBlock old;
    {
      std::lock_guard<std::mutex> lock(g_kept_mutex);
      old = g_kept;
      g_kept = WorkBlock{};
    }
    if (old.p && old.size >= size) return old;
    if (old.p) default_release(old.p, nullptr);  // too small: a larger one replaces it
  }
  WorkBlock b;
  b.p = alloc(size);
  b.size = b.p ? size : 0;
  b.keep = b.p && g_hooks.load() == &kDefaultHooks;
  return b;
}

void give_back_work_block(WorkBlock b) {
  if (!b.p) return;
  if (!b.keep) return release(b.p);
  if (b.size <= kKeepLimit) {
    std::lock_guard<std::mutex> lock(g_kept_mutex);
    // another image's block may have come back meanwhile: the larger one stays
    if (g_kept.size < b.size) std::swap(g_kept, b);
  }
  if (b.p) default_release(b.p, nullptr);
}

}  // namespace jcodec
