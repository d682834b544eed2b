// The GUI layer's table of numbered objects. The program refers to its window, its controls,
// its images and the label's brush by small numbers of its own choosing; the table maps each
// number to the handle that is alive under it, so that shutdown can release what is left and a
// test can see that nothing is.
#pragma once

#include <windows.h>

#include <cstddef>

namespace netglance {

// The numbers the program uses.
inline constexpr int kMainWindowNumber = 0;
inline constexpr int kStatusLabelNumber = 0;
inline constexpr int kGraphViewNumber = 2;
inline constexpr int kGraphImageNumber = 3;
inline constexpr int kBackgroundImageNumber = 6;
inline constexpr int kMainTimerNumber = 1;

// The kinds of object. Numbers are per kind: window 0 and control 0 are different objects.
enum class ObjectKind { Window, Control, Image, Brush };

// Room for numbers 0..kMaxObjectNumber of each kind.
inline constexpr int kMaxObjectNumber = 15;

// Puts `handle` under `number`, in place of whatever was there (which is not released).
// False for a number out of range.
bool RegisterObject(ObjectKind kind, int number, void* handle);
// The handle under `number`, or null.
void* FindObject(ObjectKind kind, int number);
// Forgets the entry under `number` without releasing anything.
void ForgetObject(ObjectKind kind, int number);
// Forgets the entry that holds `handle`, if any (an image released through another road).
void ForgetHandle(ObjectKind kind, void* handle);
// How many entries hold a handle, over all kinds.
size_t LiveObjectCount();

inline HWND FindWindowObject(int number) {
  return static_cast<HWND>(FindObject(ObjectKind::Window, number));
}
inline HWND FindControl(int number) { return static_cast<HWND>(FindObject(ObjectKind::Control, number)); }
inline HBITMAP FindImage(int number) { return static_cast<HBITMAP>(FindObject(ObjectKind::Image, number)); }

// Deletes the image under `number` (DeleteObject) and forgets it.
void DeleteImage(int number);

}  // namespace netglance
