// One small owner per kind of Windows handle, so that no handle is released by hand and every
// path out of a function releases what it made. Each is move-only; release() hands the handle
// over to a new owner. The others live beside what makes their handles: a loaded library is a
// SystemLibrary (system/system_library.h), a tray icon a ShellIcon (tray_indicator.h). A
// child window has no owner of its own: its parent destroys it.
#pragma once

#include <windows.h>

#include <utility>

namespace netglance {

template <typename Handle, typename Traits>
class ScopedHandle {
 public:
  ScopedHandle() = default;
  explicit ScopedHandle(Handle h) : handle_(h) {}
  ~ScopedHandle() { reset(); }
  ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  Handle release() { return std::exchange(handle_, nullptr); }
  void reset(Handle h = nullptr) {
    if (handle_ != nullptr) Traits::Close(handle_);
    handle_ = h;
  }

 private:
  Handle handle_ = nullptr;
};

struct GdiObjectTraits {
  static void Close(HGDIOBJ h) { DeleteObject(h); }
};
struct MemoryDcTraits {
  static void Close(HDC h) { DeleteDC(h); }
};
struct WindowTraits {
  static void Close(HWND h) { DestroyWindow(h); }
};
struct AcceleratorTraits {
  static void Close(HACCEL h) { DestroyAcceleratorTable(h); }
};

using ScopedBitmap = ScopedHandle<HBITMAP, GdiObjectTraits>;
using ScopedBrush = ScopedHandle<HBRUSH, GdiObjectTraits>;
using ScopedFont = ScopedHandle<HFONT, GdiObjectTraits>;
using ScopedMemoryDc = ScopedHandle<HDC, MemoryDcTraits>;  // from CreateCompatibleDC
using ScopedWindow = ScopedHandle<HWND, WindowTraits>;
using ScopedAccelerators = ScopedHandle<HACCEL, AcceleratorTraits>;

// A window class registered by this program, unregistered when it goes. Holds nothing when the
// registration failed (a class of that name already existed, say), so that a class of someone
// else's is never unregistered.
class ScopedWindowClass {
 public:
  ScopedWindowClass() = default;
  explicit ScopedWindowClass(const WNDCLASSEXW& windowClass)
      : module_(windowClass.hInstance),
        name_(windowClass.lpszClassName),
        registered_(RegisterClassExW(&windowClass) != 0) {}
  ~ScopedWindowClass() { reset(); }
  ScopedWindowClass(ScopedWindowClass&& other) noexcept
      : module_(other.module_), name_(other.name_), registered_(std::exchange(other.registered_, false)) {}
  ScopedWindowClass& operator=(ScopedWindowClass&& other) noexcept {
    if (this != &other) {
      reset();
      module_ = other.module_;
      name_ = other.name_;
      registered_ = std::exchange(other.registered_, false);
    }
    return *this;
  }
  ScopedWindowClass(const ScopedWindowClass&) = delete;
  ScopedWindowClass& operator=(const ScopedWindowClass&) = delete;

  explicit operator bool() const { return registered_; }
  void reset() {
    if (registered_) UnregisterClassW(name_, module_);
    registered_ = false;
  }

 private:
  HINSTANCE module_ = nullptr;
  const wchar_t* name_ = nullptr;  // a name with static storage
  bool registered_ = false;
};

// A window DC from GetDC, given back with ReleaseDC.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC for the scope and puts the previous one back.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelect() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;
  bool ok() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace netglance
