// The updater's one split of a path into its folder (separator kept) and its name.
#include <gtest/gtest.h>

#include <string_view>

#include "updater/engine/safe_path.h"

namespace {

TEST(SplitFolder, Table) {
  struct Case {
    std::string_view path;
    bool backslash;
    std::string_view folder, name;
  };
  const Case cases[] = {
      {"", true, "", ""},
      {"patch.zip", true, "", "patch.zip"},
      {"/", true, "/", ""},
      {"/update", true, "/", "update"},
      {"data/", true, "data/", ""},
      {"data/map/1.map", true, "data/map/", "1.map"},
      {"data\\map\\1.map", true, "data\\map\\", "1.map"},
      {"data/map\\1.map", true, "data/map\\", "1.map"},
      {"data\\map/1.map", true, "data\\map/", "1.map"},
      {"C:\\", true, "C:\\", ""},
      // Paths already in our form: a '\' is part of a name.
      {"data\\map\\1.map", false, "", "data\\map\\1.map"},
      {"data/a\\b", false, "data/", "a\\b"},
      {"/", false, "/", ""},
      {"data/", false, "data/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.path << "\" backslash " << c.backslash);
    const updater::PathParts parts = updater::SplitFolder(c.path, c.backslash);
    EXPECT_EQ(parts.folder, c.folder);
    EXPECT_EQ(parts.name, c.name);
  }
}

}  // namespace
