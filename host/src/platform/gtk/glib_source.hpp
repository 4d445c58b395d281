// Ownership of a GLib main-context source held by its id (timeouts, Unix signal watches).
#pragma once

#include <glib.h>

#include <utility>

namespace shotmark::platform::gtk {

// Removes the source when the owner goes or is reset. A source that removes itself (a one-shot
// timeout that fired, a callback that returned G_SOURCE_REMOVE) must be forgotten with
// release() first, since its id may be reused.
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : id_(id) {}
  ~SourceId() { reset(); }
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;
  SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceId& operator=(SourceId&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }

  void reset() {
    if (id_ != 0)
      g_source_remove(std::exchange(id_, 0));
  }
  void release() { id_ = 0; }
  explicit operator bool() const { return id_ != 0; }

 private:
  guint id_ = 0;
};

}  // namespace shotmark::platform::gtk
