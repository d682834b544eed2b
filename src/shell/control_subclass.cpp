#include "shell/control_subclass.h"

namespace netglance {
namespace {

constexpr wchar_t kLinkProperty[] = L"netglance.subclass";

ControlSubclass* LinkOf(HWND control) {
  return static_cast<ControlSubclass*>(GetPropW(control, kLinkProperty));
}

}  // namespace

bool SubclassControl(HWND control, WNDPROC proc, ControlSubclass& link, void* owner) {
  if (control == nullptr) return false;
  link.owner = owner;
  link.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  // The link first: the procedure may see a message as soon as it is installed.
  if (!SetPropW(control, kLinkProperty, &link)) return false;
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  return true;
}

void* SubclassOwner(HWND control) {
  const ControlSubclass* link = LinkOf(control);
  return link != nullptr ? link->owner : nullptr;
}

LRESULT CallPreviousProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const ControlSubclass* link = LinkOf(control);
  if (link == nullptr || link->previous == nullptr) return DefWindowProcW(control, message, wParam, lParam);
  const LRESULT result = CallWindowProcW(link->previous, control, message, wParam, lParam);
  if (message == WM_NCDESTROY) RemovePropW(control, kLinkProperty);
  return result;
}

}  // namespace netglance
