#pragma once
// What the core draws on: a pen, a brush, lines, ellipses and text in device pixels, as a
// window's painter or a test's recorder implements it. Colours are 0x00BBGGRR values.
#include <cstdint>
#include <string>

namespace tarnivo {

enum class TBrushStyle { bsSolid, bsClear };

class TCanvas {
public:
  virtual ~TCanvas() = default;
  virtual void SetPenColor(std::int32_t color) = 0;
  virtual void SetPenWidth(int iWidth) = 0;
  virtual void SetBrushColor(std::int32_t color) = 0;
  virtual void SetBrushStyle(TBrushStyle style) = 0;
  virtual void SetFontColor(std::int32_t color) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // A line from the pen position to (x, y), which becomes the pen position.
  virtual void LineTo(int x, int y) = 0;
  // The ellipse in the box (x1, y1)-(x2, y2), outlined with the pen and filled with the brush.
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // The text with its top left corner at (x, y), on the brush unless the brush is clear.
  virtual void TextOut(int x, int y, const std::string& sText) = 0;
};

}  // namespace tarnivo
