// The processor query: which cores count as splitting 256-bit operations, and the identity read
// from the processor against the one the system reports.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "plat/cpu_features.h"

namespace {

plat::CpuIdentity identity(const char* vendor, int family, int model) {
  plat::CpuIdentity id;
  std::strncpy(id.vendor, vendor, sizeof id.vendor - 1);
  id.family = family;
  id.model = model;
  return id;
}

// The rows tie the answer to vendor, family and model together. For example, family 0x17 splits
// for AMD below model 0x31 in these rows but never for Intel, so a rule on family alone would fail
// here.
TEST(CpuFeatures, SplitWideOpsByVendorFamilyAndModel) {
  const struct {
    const char* vendor;
    int family, model;
    bool splits;
  } cases[] = {
      {"AuthenticAMD", 0x15, 0x02, true},   // Bulldozer family
      {"AuthenticAMD", 0x16, 0x30, true},   // Jaguar family
      {"AuthenticAMD", 0x17, 0x01, true},   // Zen
      {"AuthenticAMD", 0x17, 0x08, true},   // Zen+
      {"AuthenticAMD", 0x17, 0x18, true},   // Zen, mobile
      {"AuthenticAMD", 0x17, 0x31, false},  // Zen 2
      {"AuthenticAMD", 0x17, 0x71, false},  // Zen 2
      {"AuthenticAMD", 0x19, 0x01, false},  // Zen 3
      {"AuthenticAMD", 0x19, 0x11, false},  // Zen 4
      {"AuthenticAMD", 0x1A, 0x02, false},  // Zen 5
      {"HygonGenuine", 0x18, 0x01, true},
      {"GenuineIntel", 0x06, 0x55, false},
      {"GenuineIntel", 0x17, 0x01, false},  // the family numbers are the vendor's own
      {"", 0, 0, false},
  };
  // Each row is checked on its own, and the streamed text names the row that failed.
  for (const auto& c : cases)
    EXPECT_EQ(plat::cpuSplitsWideOps(identity(c.vendor, c.family, c.model)), c.splits)
        << c.vendor << " family " << c.family << " model " << c.model;
}

// Compares cpuIdentity with the first processor block that /proc/cpuinfo reports. It then checks
// that cpuPrefersAvx2 holds exactly when AVX2 is present and the core does not split wide
// operations.
TEST(CpuFeatures, IdentityMatchesTheSystemsReportAndDecidesTheDefault) {
  const plat::CpuIdentity id = plat::cpuIdentity();
  std::ifstream info("/proc/cpuinfo");
  if (!info) GTEST_SKIP() << "no /proc/cpuinfo";
  std::string line, vendor;
  int family = -1, model = -1;
  // Takes the text after the colon and its space: "cpu family\t: 23" gives "23".
  const auto value = [&] { return line.substr(line.find(':') + 2); };
  // Reading stops once all three fields are found. Matching "model\t" keeps the "model name" line
  // from being taken as the model number.
  while (std::getline(info, line) && (vendor.empty() || family < 0 || model < 0)) {
    if (line.rfind("vendor_id", 0) == 0) vendor = value();
    else if (line.rfind("cpu family", 0) == 0) family = std::stoi(value());
    else if (line.rfind("model\t", 0) == 0) model = std::stoi(value());
  }
  // A report lacking any of the three fields skips the test instead of failing it.
  if (vendor.empty() || family < 0 || model < 0) GTEST_SKIP() << "no x86 identity in /proc/cpuinfo";
  EXPECT_EQ(id.vendor, vendor);
  EXPECT_EQ(id.family, family);
  EXPECT_EQ(id.model, model);
  EXPECT_EQ(plat::cpuPrefersAvx2(), plat::cpuHasAvx2() && !plat::cpuSplitsWideOps(id));
}

}  // namespace
