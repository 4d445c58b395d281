// Entry point of Shotmark, the released program. It reads no command line and no environment;
// the test build's entry point is test_main.cpp.
#include "startup/run.hpp"

int main() {
  return shotmark::run();
}
