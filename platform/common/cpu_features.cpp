/*
 * Works out once per process whether the CPU supports SSSE3 and AVX2, which vendor, family and
 * model it is, and whether AVX2 code should be preferred. features() builds every answer in a
 * function-local static on its first call, and the four public queries only read that cache. AVX2
 * is preferred only when the CPU has it and cpuSplitsWideOps does not list the identity. On builds
 * that are not x86 every flag stays false and the identity stays default-constructed.
 */
#include "plat/cpu_features.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace plat {

namespace {

struct Features {
  bool ssse3 = false, avx2 = false, prefer_avx2 = false;
  CpuIdentity id;
};

CpuIdentity read_identity() {
  CpuIdentity id;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d)) return id;
  // CPUID leaf 0 returns the vendor text in EBX, EDX, ECX, in that order, so the three copies
  // follow that order and not the register order.
  std::memcpy(id.vendor, &b, 4);
  std::memcpy(id.vendor + 4, &d, 4);
  std::memcpy(id.vendor + 8, &c, 4);
  if (a < 1 || !__get_cpuid(1, &a, &b, &c, &d)) return id;
  const int base_family = int(a >> 8 & 15), base_model = int(a >> 4 & 15);
  // The extended family is added only when the base family is 15. For example, base 15 with
  // extended 8 gives 0x17. The extended model is prefixed only for families 6 and 15.
  id.family = base_family == 15 ? base_family + int(a >> 20 & 255) : base_family;
  id.model = base_family == 6 || base_family == 15 ? base_model | int(a >> 16 & 15) << 4 : base_model;
#endif
  return id;
}

const Features& features() {
  static const Features f = [] {
    Features got;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    got.ssse3 = __builtin_cpu_supports("ssse3") != 0;
    got.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
    got.id = read_identity();
    got.prefer_avx2 = got.avx2 && !cpuSplitsWideOps(got.id);
    return got;
  }();
  return f;
}

}  // namespace

bool cpuHasSsse3() { return features().ssse3; }
bool cpuHasAvx2() { return features().avx2; }
CpuIdentity cpuIdentity() { return features().id; }
bool cpuPrefersAvx2() { return features().prefer_avx2; }

bool cpuSplitsWideOps(const CpuIdentity& id) {
  if (std::strcmp(id.vendor, "AuthenticAMD") == 0)
    return id.family == 0x15 || id.family == 0x16 || (id.family == 0x17 && id.model < 0x30);
  if (std::strcmp(id.vendor, "HygonGenuine") == 0) return id.family == 0x18;
  return false;
}

}  // namespace plat
