#pragma once
// How the windows look and where they open: the application's one style sheet (the light
// gradients of the design's styled controls) and where a window opens.
class QApplication;
class QWidget;

namespace tarnivo {

// Room kept for a window's title bar, which the window manager adds above its contents and whose
// height is unknown until the window shows.
inline constexpr int kTitleBarAllowance = 32;

// Sets the style sheet on the application; every window takes it.
void ApplyApplicationStyle(QApplication& app);
// Makes a top-level window no bigger than its screen's available area and moves it to the centre
// of its parent window when that is shown (else of the screen), its frame wholly on the screen.
void CenterOnScreen(QWidget* window);

}  // namespace tarnivo
