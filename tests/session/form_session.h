#pragma once
// What the sessions of the two forms share: the stand-ins a form runs with here (a fake clock, scripted
// message boxes, a clipboard in memory), the application's start and end, keys sent through the queue,
// the shadow copy's records and the bookkeeping of typed text, and the checks that hold on any form.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datagrid/DBGridXUnit.h"
#include "platform/data/db.h"
#include "platform/data/memdataset.h"
#include "platform/forms/forms.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/clipboard.h"
#include "platform/win/clock.h"
#include "platform/win/dialogs.h"
#include "tests/session/session_driver.h"
#include "tests/session/session_input.h"

namespace session {

// A record's values as text (empty for null), in the order of a session's field list.
template <int N>
struct TRecordValues {
  std::string Text[N];
  bool Null[N] = {};
  bool operator==(const TRecordValues&) const = default;
};

// The current record of D, field I read from the field named Names[I].
template <int N>
TRecordValues<N> ReadRecord(TDataSet* D, const char* const (&Names)[N]) {
  TRecordValues<N> v;
  for (int i = 0; i < N; ++i) {
    TField* f = D->FieldByName(Names[i]);
    v.Null[i] = f->IsNull();
    v.Text[i] = v.Null[i] ? std::string() : f->AsString();
  }
  return v;
}

// Every record of D by its first field (an integer key), as the shadow copy starts.
template <int N>
std::map<int, TRecordValues<N>> ReadAllRecords(TMemDataSet* D, const char* const (&Names)[N]) {
  std::map<int, TRecordValues<N>> all;
  for (int i = 0; i < D->RecordCount(); ++i) {
    D->BeginReadAt(i);
    TRecordValues<N> v = ReadRecord(D, Names);
    D->EndReadAt();
    all[std::stoi(v.Text[0])] = v;
  }
  return all;
}

// Whether two texts of a float field say the same amount. The field's text (and so an editor showing it
// again) carries 15 significant digits: a value typed with more is the same once shown.
inline bool SameAmount(const std::string& Held, const std::string& Typed) {
  if (Typed.empty() || Held.empty()) return false;
  double h = StrToFloat(Held), t = StrToFloat(Typed);
  return std::fabs(h - t) < 1e-9 + 5e-15 * std::max(std::fabs(h), std::fabs(t));
}

// Every session's clock starts here.
constexpr uint64_t kStartMs = 1000000;

class FormSession : public Session {
 protected:
  // The stand-ins installed and the units every form needs started; a form's own units start next,
  // then StartApplication.
  FormSession() {
    win::ResetWindowManager();
    clock_.Install();
    clock_.Set(kStartMs);
    dialogs_.Install();
    win::InstallClipboardBackend(&clip_);
    FormsUnit::Initialize();
    DBGridXUnit::Initialize();
  }
  ~FormSession() override {
    DBGridXUnit::Finalize();
    win::InstallClipboardBackend(nullptr);
    dialogs_.Uninstall();
    clock_.Uninstall();
  }
  // Exceptions that reach the application are noted for the checks, as its message box would show them.
  void StartApplication() {
    Application->Initialize();
    Application->OnException = [this](TObject*, const std::exception& E) { exceptions_.push_back(E.what()); };
  }
  // The form's timer the checks watch: it ticks every TickMs, counting in Ticks, from the start.
  void WatchTimer(const int& Ticks, int TickMs) {
    ticks_ = &Ticks;
    tickMs_ = TickMs;
  }
  // The forms gone and the window manager reset, before a form's own units end.
  static void EndApplication() {
    Application->OnException = nullptr;
    Application->DestroyForms();
    win::ResetWindowManager();
  }

  void Advance(uint64_t Ms) { session::Advance(clock_, Ms); }
  // The clock moved on by 100 ms to 3 s, as A picks: the watched timer ticks on the way.
  void AdvanceTimers(uint32_t A) {
    const uint64_t ms = 100 + A % 2900;
    const int before = *ticks_;
    Advance(ms);
    ExpectTicks(*ticks_ - before, ms, "");
  }
  // The program's own loop runs with nothing to do for 100 ms to 1.5 s (A picks), as a user pauses: each
  // idle turn does an adopter's idle work of a few milliseconds (B picks), so that timers fall due during
  // it (up to 24 ms), and then the loop waits for what comes next. The watched timer ticks on the way.
  void RunIdle(uint32_t A, uint32_t B) {
    const uint64_t start = clock_.NowMs(), until = start + 100 + A % 1400, work = 1 + B % 24;
    const int before = *ticks_;
    Application->OnIdle = [this, work](TObject*, bool& Done) {
      clock_.Advance(work);
      Done = true;
    };
    for (int turns = 0; clock_.NowMs() < until && turns < 100000; ++turns) Application->HandleMessage();
    Application->OnIdle = nullptr;
    ExpectTicks(*ticks_ - before, clock_.NowMs() - start, " of the program's idle loop");
  }
  // A press at From, moved to To in Moves steps, held while the clock moves on by HoldMs, and let go
  // (BeforeRelease runs just before, with the clock moved on).
  void DragHeld(TPoint From, TPoint To, int Moves, uint64_t HoldMs, const std::function<void()>& BeforeRelease = {}) {
    input_.Press(From);
    Pump();
    for (int i = 1; i <= Moves; ++i) {
      input_.MoveHeld(TPoint(From.X + (To.X - From.X) * i / Moves, From.Y + (To.Y - From.Y) * i / Moves));
      Pump();
    }
    Advance(HoldMs);
    if (BeforeRelease) BeforeRelease();
    input_.Release(To);
    Pump();
  }
  void Press(UINT Vk, bool Ctrl = false, bool Shift = false) {
    input_.Key(Vk, Ctrl, Shift);
    Pump();
  }

  // The tester listens beside the handlers already there (a grid's sum list hooks the same events).
  static void Chain(TDataSetNotifyEvent& Event, TDataSetNotifyEvent Mine) {
    TDataSetNotifyEvent before = Event;
    Event = [before, Mine](TDataSet* D) {
      Mine(D);
      if (before) before(D);
    };
  }
  // A record posted, cancelled or deleted holds no typed text any more.
  void Forget(int Id) {
    for (auto it = pending_.begin(); it != pending_.end();) it = it->first.first == Id ? pending_.erase(it) : std::next(it);
    for (auto it = touched_.begin(); it != touched_.end();) it = it->first == Id ? touched_.erase(it) : std::next(it);
  }

  // What holds on any form after a step: nothing went wrong during it, no exception reached the
  // application but those Excused (the user's errors, told in a box), the form's timer kept ticking, and
  // the focus is in a window that can be seen. Empty when all holds; the step's exceptions are kept in
  // lastExceptions_ for the trace.
  std::string CheckCommon(const std::function<bool(const std::string&)>& Excused) {
    if (!failures_.empty()) return failures_.front();
    for (const std::string& x : exceptions_)
      if (!Excused(x)) return "exception reached the application: " + x;
    lastExceptions_ = exceptions_;
    exceptions_.clear();
    // Counted from the start, the watched timer is never more than two ticks behind the clock.
    const uint64_t elapsed = clock_.NowMs() - kStartMs;
    if (static_cast<uint64_t>(*ticks_) + 2 < elapsed / static_cast<uint64_t>(tickMs_))
      return "the form's timer ticked " + std::to_string(*ticks_) + " times in the " + std::to_string(elapsed) +
             " ms since the start";
    HWND f = GetFocus();
    if (f && !IsWindowVisible(f)) {
      TWinControl* c = TWinControl::FindControl(f);
      return "a hidden window holds the focus (" + (c ? c->ClassName() : std::string("?")) + ")";
    }
    return std::string();
  }
  // A shown pop-up lies on the screen.
  static std::string CheckOnScreen(TWinControl* Popup) {
    RECT r{};
    GetWindowRect(Popup->Handle(), &r);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (r.left < 0 || r.top < 0 || r.right > sw || r.bottom > sh) return "a pop-up lies off the screen";
    return std::string();
  }

  // Got ticks of the watched timer in Ms (During names the step's part, if any) are its due ticks but one
  // at the most (the phase of its ticks against the step's start).
  void ExpectTicks(int Got, uint64_t Ms, const char* During) {
    if (Got + 1 < static_cast<int>(Ms / static_cast<uint64_t>(tickMs_)))
      failures_.push_back("the form's timer ticked " + std::to_string(Got) + " times in " + std::to_string(Ms) +
                          " ms" + During);
  }

  win::FakeClock clock_;
  win::ScriptedDialogs dialogs_;
  win::MemoryClipboard clip_;
  Input input_;
  // Text typed into a record's field (record ID, field index) and not yet posted or thrown away, and
  // the cells whose value a step chose rather than typed.
  std::map<std::pair<int, int>, std::string> pending_;
  std::set<std::pair<int, int>> touched_;
  std::vector<std::string> failures_, exceptions_, lastExceptions_;

 private:
  const int* ticks_ = nullptr;
  int tickMs_ = 1;
};

}  // namespace session
