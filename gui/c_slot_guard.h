#pragma once
// The one guard of the windows: every slot, timer handler and overridden event handler runs its
// body through it, so no exception crosses the event loop; an escaped error shows the error box.
// While a loop pumps events (ProcessMessages), a busy guard keeps commands and timer handlers from
// re-entering: they run through RunCommand, which does nothing while one is held.
#include <exception>
#include <type_traits>
#include <utility>

namespace tarnivo {

// Shows the error box for an exception that reached a slot; never throws.
void ReportSlotError(const std::exception* e) noexcept;

template <class F>
void RunGuarded(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (const std::exception& e) {
    ReportSlotError(&e);
  } catch (...) {
    ReportSlotError(nullptr);
  }
}

namespace detail {
// A slot body may take the signal's arguments or none.
template <class F, class... A>
void CallSlot(F& body, A&&... args) {
  if constexpr (std::is_invocable_v<F&, A...>)
    body(std::forward<A>(args)...);
  else
    body();
}
}  // namespace detail

// A slot functor for connect(): the body runs guarded.
template <class F>
auto Guarded(F body) {
  return [body = std::move(body)](auto&&... args) mutable -> void {
    RunGuarded([&] { detail::CallSlot(body, std::forward<decltype(args)>(args)...); });
  };
}

// Held by a loop that pumps events; nests.
class TBusyGuard {
public:
  TBusyGuard();
  ~TBusyGuard();
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;
};
bool IsBusy();

// A command or timer body: guarded, and skipped while a busy guard is held.
template <class F>
void RunCommand(F&& body) noexcept {
  if (!IsBusy()) RunGuarded(std::forward<F>(body));
}
template <class F>
auto Command(F body) {
  return [body = std::move(body)](auto&&... args) mutable -> void {
    RunCommand([&] { detail::CallSlot(body, std::forward<decltype(args)>(args)...); });
  };
}
// Told when an exclusive command begins and once it has ended, returned or raised: the working
// set's notifier holds what the command changes and tells the views once.
class TCommandListener {
public:
  virtual void CommandBegins() = 0;
  virtual void CommandEnds() = 0;

protected:
  ~TCommandListener() = default;
};
// Listeners are not owned; one removes itself before it goes away.
void AddCommandListener(TCommandListener* listener);
void RemoveCommandListener(TCommandListener* listener);

// Where a command begins and ends: the outermost span tells the listeners.
class TCommandSpan {
public:
  TCommandSpan();
  ~TCommandSpan();
  TCommandSpan(const TCommandSpan&) = delete;
  TCommandSpan& operator=(const TCommandSpan&) = delete;
};

// A command whose body holds a busy guard while it runs: the boxes and wait windows it shows run
// their own event loops, and no other command or timer handler starts meanwhile. It is one
// command span, ended while the guard still holds, so the views' refresh at its end is not
// interrupted either.
template <class F>
auto ExclusiveCommand(F body) {
  return Command([body = std::move(body)] {
    const TBusyGuard busy;
    const TCommandSpan span;
    body();
  });
}

}  // namespace tarnivo
