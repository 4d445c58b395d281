#include "startup/fatal.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace shotmark {

void fatal(std::string_view message) {
  std::cerr << message << '\n';
  std::cerr.flush();
  std::fflush(nullptr);
  // The event loop and the web engine's threads may be running: leave without unwinding them.
  _exit(kStartupFailureStatus);
}

}  // namespace shotmark
