/*
 * Turns a flip value between −1 and 1 into the look of the turning page. frame() collects angle,
 * tilt, scale and half from the helpers, and transform() builds the matrix from that frame; no
 * state is kept between calls.
 */
#include "animated_page_flip_builder.h"

#include <cmath>
#include <numbers>

namespace quarn {

// The angle grows to a quarter turn at the middle and then falls back, so the second face is not
// mirrored: 0.5 gives pi/2, 0.75 gives pi/4, 1 gives 0.
double AnimatedPageFlipBuilder::_rotationAngle(double v) {
  constexpr double pi = std::numbers::pi;
  if (v > -0.5 && v <= 0.5) return v * pi;
  if (v > 0.5) return pi - v * pi;
  return -pi - v * pi;
}

bool AnimatedPageFlipBuilder::_isAnimationFirstHalf(double v) {
  return std::abs(v) < 0.5;
}

// Zero at both ends, with the sign changing at the middle: 0.25 gives +0.25 * maxTilt, 0.75 gives
// −0.25 * maxTilt.
double AnimatedPageFlipBuilder::_getTilt(double v, double maxTilt) {
  const double t = v >= -0.5 ? std::abs(v - 0.5) - 0.5 : v + 1;
  return _isAnimationFirstHalf(v) ? t * -maxTilt : t * maxTilt;
}

// Smallest at the middle: with maxShrink 0.2 the page is at 0.9 there and at 1 at either end.
double AnimatedPageFlipBuilder::_scale(double v, double maxShrink) {
  double a = std::abs(v);
  if (a >= 0.5) a = 1 - a;
  return 1 - a * maxShrink;
}

PageFlipFrame AnimatedPageFlipBuilder::frame(double v, double maxTilt, double maxShrink) {
  return {_rotationAngle(v), _getTilt(v, maxTilt), _scale(v, maxShrink), _isAnimationFirstHalf(v)};
}

QMatrix4x4 AnimatedPageFlipBuilder::transform(const PageFlipFrame& f, double width, double height) {
  const float c = float(std::cos(f.angle));
  const float s = float(std::sin(f.angle));
  // Rotation about the y axis; row 3 column 0 carries the perspective tilt.
  QMatrix4x4 turn(c, 0, s, 0,   //
                  0, 1, 0, 0,   //
                  -s, 0, c, 0,  //
                  float(f.tilt), 0, 0, 1);
  QMatrix4x4 shrink;
  shrink.scale(float(f.scale), float(f.scale), 1);
  QMatrix4x4 m;
  // Each call multiplies on the right, so a point goes through these steps last to first: centre
  // to the origin, shrink, turn, back again.
  m.translate(float(width / 2), float(height / 2));
  m *= turn * shrink;
  m.translate(float(-width / 2), float(-height / 2));
  return m;
}

}  // namespace quarn
