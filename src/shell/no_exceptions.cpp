// netglance.exe is built without exceptions, and nothing in it could catch one: a failure that
// the C++ library would report by throwing (out of memory, a length beyond max_size, an empty
// std::function called) can only end the program. These definitions end it at once instead,
// with a nonzero exit code and without a word: abort() would have the runtime show its
// "abnormal program termination" box first, and leave the program hanging until someone
// answers it. Linked into the exe alone (the tests keep the library's own), they keep the
// throwing machinery out of it: exception objects and their strings, the unwinder, the
// demangling terminate handler, and the thread library that all of these lock with.
#include <windows.h>

#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

namespace {

// The exit codes: a block of memory could not be had (ERROR_NOT_ENOUGH_MEMORY, 8), or the library
// was asked for something it cannot do (a length, index or cast out of range, an empty function
// called: ERROR_INVALID_PARAMETER, 87). Neither is abort()'s 3, so that whoever reads the code
// can tell which way the program went.
constexpr UINT kOutOfMemory = ERROR_NOT_ENOUGH_MEMORY;
constexpr UINT kImpossibleRequest = ERROR_INVALID_PARAMETER;

// No DLL is told, no handler of the runtime runs: the process is in the middle of a tick, and
// nothing it holds needs more than the system's own clean-up.
[[noreturn]] void EndAtOnce(UINT code) {
  TerminateProcess(GetCurrentProcess(), code);
  // TerminateProcess of the calling process does not return; should it, nothing else may run.
  ExitProcess(code);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  EndAtOnce(kOutOfMemory);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// Every function of the library's own definitions of these is replaced, so that none of it is
// linked (half of them would be two definitions of one function).
namespace std {
void __throw_bad_exception() { EndAtOnce(kImpossibleRequest); }
void __throw_bad_alloc() { EndAtOnce(kOutOfMemory); }
void __throw_bad_array_new_length() { EndAtOnce(kImpossibleRequest); }
void __throw_bad_cast() { EndAtOnce(kImpossibleRequest); }
void __throw_bad_typeid() { EndAtOnce(kImpossibleRequest); }
void __throw_logic_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_domain_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_invalid_argument(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_length_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_out_of_range(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_out_of_range_fmt(const char*, ...) { EndAtOnce(kImpossibleRequest); }
void __throw_runtime_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_range_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_overflow_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_underflow_error(const char*) { EndAtOnce(kImpossibleRequest); }
void __throw_bad_function_call() { EndAtOnce(kImpossibleRequest); }
}  // namespace std
