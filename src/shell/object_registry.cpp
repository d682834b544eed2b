// The numbered objects: one small fixed table per kind. Fixed, because the program has a
// handful of objects and a table that never allocates cannot fail half way.
#include "shell/object_registry.h"

namespace netglance {
namespace {

constexpr int kKindCount = 4;
void* g_objects[kKindCount][kMaxObjectNumber + 1] = {};

void** Slot(ObjectKind kind, int number) {
  if (number < 0 || number > kMaxObjectNumber) return nullptr;
  return &g_objects[static_cast<int>(kind)][number];
}

}  // namespace

bool RegisterObject(ObjectKind kind, int number, void* handle) {
  void** slot = Slot(kind, number);
  if (slot == nullptr) return false;
  *slot = handle;
  return true;
}

void* FindObject(ObjectKind kind, int number) {
  void** slot = Slot(kind, number);
  return slot == nullptr ? nullptr : *slot;
}

void ForgetObject(ObjectKind kind, int number) { RegisterObject(kind, number, nullptr); }

void ForgetHandle(ObjectKind kind, void* handle) {
  if (handle == nullptr) return;
  for (void*& entry : g_objects[static_cast<int>(kind)]) {
    if (entry == handle) entry = nullptr;
  }
}

size_t LiveObjectCount() {
  size_t count = 0;
  for (const auto& kind : g_objects) {
    for (void* entry : kind) count += entry != nullptr ? 1 : 0;
  }
  return count;
}

void DeleteImage(int number) {
  HBITMAP image = FindImage(number);
  ForgetObject(ObjectKind::Image, number);
  if (image != nullptr) DeleteObject(image);
}

}  // namespace netglance
