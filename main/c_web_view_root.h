#pragma once
// The web view's browser refuses to start as root with its sandbox on, and ends the process.

namespace tarnivo {

// As root (which has no sandbox to keep), asks the browser to start without it, keeping the
// other browser flags already set. True when it did; call before the application is made.
bool AllowWebViewAsRoot();

}  // namespace tarnivo
