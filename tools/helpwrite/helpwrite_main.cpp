// helpwrite OUTLINE OUT.res    writes the help topic table from its outline (see helpwrite.h)
// helpwrite --list FILE.res    prints its rows and the tree as the help window lists it
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/helpwrite/helpwrite.h"
#include "tools/reswrite/reswrite.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: helpwrite OUTLINE OUT.res | helpwrite --list FILE.res\n");
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--list") {
      std::ifstream f(argv[2], std::ios::binary);
      if (!f) throw std::runtime_error(std::string("cannot read ") + argv[2]);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      std::fputs(helpw::list_table(bytes).c_str(), stdout);
      return 0;
    }
    resw::save(argv[2], helpw::write_table(helpw::read_outline(argv[1])));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "helpwrite: %s\n", e.what());
    return 1;
  }
}
