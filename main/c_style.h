#pragma once
// How the windows look and where they open: the application's one style sheet (the light
// gradients of the design's styled controls) and centring on the screen.
class QApplication;
class QWidget;

namespace tarnivo {

// Sets the style sheet on the application; every window takes it.
void ApplyApplicationStyle(QApplication& app);
// Moves a top-level window to the centre of its screen's available area, first making it no
// bigger than that area.
void CenterOnScreen(QWidget* window);

}  // namespace tarnivo
