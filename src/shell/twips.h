#pragma once

#include <QRect>
#include <QSize>

// Window geometry is given in twips (1/1440 inch) and drawn at the screen's logical DPI,
// 15 twips a pixel at 96 DPI.
namespace velmorin::twips {

int toPixels(int twips);
QSize size(int width, int height);
QRect rect(int left, int top, int width, int height);

}  // namespace velmorin::twips
