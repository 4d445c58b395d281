#include "startup/config_thread.hpp"

#include <pthread.h>

#include <exception>
#include <optional>

namespace shotmark {
namespace {

class ThreadAttributes {
 public:
  ThreadAttributes() { status_ = pthread_attr_init(&attr_); }
  ~ThreadAttributes() {
    if (status_ == 0)
      pthread_attr_destroy(&attr_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  int status() const { return status_; }
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_{};
  int status_ = 0;
};

struct ThreadStart {
  const char* name;
  const std::function<void()>* body;
};

void* threadMain(void* argument) {
  const auto* start = static_cast<const ThreadStart*>(argument);
  pthread_setname_np(pthread_self(), start->name);
  (*start->body)();
  return nullptr;
}

}  // namespace

std::error_code runOnThreadWithStack(const char* name, std::size_t stackBytes,
                                     const std::function<void()>& body) {
  ThreadAttributes attributes;
  if (attributes.status() != 0)
    return {attributes.status(), std::generic_category()};
  if (const int error = pthread_attr_setstacksize(attributes.get(), stackBytes); error != 0) {
    return {error, std::generic_category()};
  }
  ThreadStart start{name, &body};
  pthread_t thread{};
  if (const int error = pthread_create(&thread, attributes.get(), threadMain, &start); error != 0) {
    return {error, std::generic_category()};
  }
  pthread_join(thread, nullptr);
  return {};
}

ConfigOutcome buildConfigOnStartupThread(const std::function<HostConfig()>& build,
                                         std::size_t stackBytes) {
  std::optional<HostConfig> config;
  std::string failure;
  const std::error_code error = runOnThreadWithStack(kConfigThreadName, stackBytes, [&] {
    try {
      config = build();
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown error";
    }
  });
  if (error) {
    return StartupFailure{"unable to create thread with 8MiB stack: " + error.message()};
  }
  if (!config) {
    return StartupFailure{
        "Shotmark: building the application configuration failed during creation: " + failure};
  }
  return std::move(*config);
}

}  // namespace shotmark
