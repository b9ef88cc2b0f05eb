#pragma once
// Whether the machine has a network connection, from the interfaces' state; no request is made.
#include <functional>

namespace tarnivo {

bool IsInternetConnected();

// Tests replace the system's answer; an empty provider restores it. Answers the previous one.
using InternetStateProvider = std::function<bool()>;
InternetStateProvider SetInternetStateProvider(InternetStateProvider provider);

}  // namespace tarnivo
