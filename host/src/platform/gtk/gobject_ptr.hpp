// Ownership of GObject references held beyond one function (locals use g_autoptr).
#pragma once

#include <glib-object.h>

#include <memory>

namespace shotmark::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr)
      g_object_unref(object);
  }
};

// Owns one strong reference to a GObject of type T.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes ownership of a reference the caller already holds (a "transfer full" return value).
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

}  // namespace shotmark::platform::gtk
