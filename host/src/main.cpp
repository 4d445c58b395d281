// Entry point of Shotmark, the released program. Its command line names files to open; it reads
// no environment of its own. The test build's entry point is test_main.cpp.
#include <string_view>
#include <vector>

#include "startup/run.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return shotmark::run(shotmark::releaseOptions(arguments));
}
