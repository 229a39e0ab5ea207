#include "plat/cpu_features.h"

namespace plat {

namespace {

struct Features {
  bool ssse3 = false, avx2 = false;
};

const Features& features() {
  static const Features f = [] {
    Features got;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    got.ssse3 = __builtin_cpu_supports("ssse3") != 0;
    got.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
    return got;
  }();
  return f;
}

}  // namespace

bool cpuHasSsse3() { return features().ssse3; }
bool cpuHasAvx2() { return features().avx2; }

}  // namespace plat
