// The stand-in shell32's misbehaviours, which Wine's own shell cannot be made to show (its plain
// answers are compared with Wine's by standin_answers). Each is switched on by its environment
// variable, and each shows in what the stand-in answers next: a late request by the refusals and
// acceptances that follow it (a late add is held: the same add again is a duplicate, and a
// change of it is accepted), a busy change by the icon still being there afterwards, a slow
// shell by the time an answer takes.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using NotifyFn = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAA* data);

// The stand-in loaded afresh, after `variable` was set to `value` (the stand-in reads its
// environment once, at its first request): a process of its own as far as the stand-in knows.
class StandinShell {
 public:
  StandinShell(const char* variable, const char* value) : variable_(variable) {
    if (variable_ != nullptr) SetEnvironmentVariableA(variable_, value);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll = path;
    dll = dll.substr(0, dll.find_last_of('\\') + 1) + "shell32_standin.dll";
    module_ = LoadLibraryA(dll.c_str());
    if (module_ != nullptr) {
      notify_ = reinterpret_cast<NotifyFn>(reinterpret_cast<void*>(GetProcAddress(module_, "Shell_NotifyIconA")));
    }
  }
  ~StandinShell() {
    if (module_ != nullptr) FreeLibrary(module_);
    if (variable_ != nullptr) SetEnvironmentVariableA(variable_, nullptr);
  }
  StandinShell(const StandinShell&) = delete;
  StandinShell& operator=(const StandinShell&) = delete;

  bool loaded() const { return notify_ != nullptr; }

  // Asks each of "add", "modify" and "delete" in turn, for icon 1 of one window; the answers
  // as "1 0 ...".
  std::string Ask(const std::string& questions) {
    std::istringstream words(questions);
    std::string answers;
    for (std::string word; words >> word;) {
      const DWORD message = word == "add" ? NIM_ADD : word == "modify" ? NIM_MODIFY : NIM_DELETE;
      NOTIFYICONDATAA data = {};
      data.cbSize = NOTIFYICONDATAA_V1_SIZE;
      data.hWnd = window_;
      data.uID = 1;
      data.uFlags = message == NIM_ADD ? NIF_MESSAGE | NIF_ICON : message == NIM_MODIFY ? NIF_ICON : 0;
      data.uCallbackMessage = message == NIM_ADD ? WM_APP : 0;
      if (!answers.empty()) answers += ' ';
      answers += notify_(message, &data) ? '1' : '0';
    }
    return answers;
  }

 private:
  const char* variable_;
  HMODULE module_ = nullptr;
  NotifyFn notify_ = nullptr;
  // The stand-in holds icons by (window, id) and never looks at the window itself.
  HWND window_ = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x00C0FFEE));
};

TEST(Shell32Standin, EachMisbehaviourAnswersAsItsVariableSays) {
  const struct {
    const char* variable;
    const char* value;
    const char* questions;
    const char* answers;
  } cases[] = {
      {nullptr, nullptr, "modify add add modify modify delete delete", "0 1 0 1 1 1 0"},
      // Not ready at log-on: the first adds are refused, whatever they are.
      {"NETGLANCE_STANDIN_REFUSE_ADDS", "2", "add add modify add add", "0 0 0 1 0"},
      // Late: carried out, answered FALSE. The add is held (a duplicate, a change accepted)...
      {"NETGLANCE_STANDIN_LATE_REQUESTS", "1", "add add modify delete delete", "0 0 1 1 0"},
      // ...and a late change and remove were done too: the icon is gone, the next add taken.
      {"NETGLANCE_STANDIN_LATE_REQUESTS", "2-3", "add modify delete modify add", "1 0 0 0 1"},
      // Busy: changes 2 and 3 are refused, and the icon stays (a duplicate, a change accepted).
      {"NETGLANCE_STANDIN_BUSY_CHANGES", "2-3", "add modify modify modify add modify delete",
       "1 1 0 0 0 1 1"},
      {"NETGLANCE_STANDIN_BUSY_CHANGES", "1", "add modify modify", "1 0 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable != nullptr ? c.variable : "no variable") + "=" +
                 (c.value != nullptr ? c.value : ""));
    StandinShell shell(c.variable, c.value);
    ASSERT_TRUE(shell.loaded()) << "shell32_standin.dll beside the test";
    EXPECT_EQ(shell.Ask(c.questions), c.answers) << c.questions;
  }
}

TEST(Shell32Standin, ASlowShellAnswersNoSoonerThanItsDelay) {
  StandinShell shell("NETGLANCE_STANDIN_DELAY_MS", "300");
  ASSERT_TRUE(shell.loaded());
  const DWORD start = GetTickCount();
  EXPECT_EQ(shell.Ask("add modify delete"), "1 1 1");
  // A lower bound only, less the tick count's granularity: a busy machine makes it longer.
  EXPECT_GE(GetTickCount() - start, 3u * 300u - 50u);
}

}  // namespace
