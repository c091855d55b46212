/*
 * Converts twips to pixels at the primary screen's logical horizontal DPI; sizes and rectangles
 * convert each value separately through the same rounding, so heights and tops also use the X DPI.
 */
#include "shell/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace velmorin::twips {

namespace {

double dotsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 96 DPI is assumed, giving 15 twips a pixel.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

}  // namespace

int toPixels(int twips) {
    // Rounds to the nearest pixel, halves away from zero: 100 twips at 96 DPI gives 6.67, so 7
    // pixels.
    return static_cast<int>(std::lround(twips * dotsPerInch() / 1440.0));
}

QSize size(int width, int height) {
    return {toPixels(width), toPixels(height)};
}

QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

}  // namespace velmorin::twips
