// The test server scripts that must be refused, each with the line its error names.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "tools/testserver/script.h"

namespace veldra_test {

struct RefusedScript {
  const char* text;
  int line;
};

inline void expectRefused(std::initializer_list<RefusedScript> cases) {
  for (const RefusedScript& c : cases) {
    try {
      testserver::Script::parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const testserver::ScriptError& e) {
      EXPECT_EQ(e.line, c.line) << c.text << " -> " << e.what();
    }
  }
}

}  // namespace veldra_test
