#pragma once

#include <QMatrix4x4>

namespace quarn {

// One frame of a page turn: what the turning page looks like at controller value v (−1…1).
struct PageFlipFrame {
  double angle = 0;  // rotation about the vertical axis, radians
  double tilt = 0;   // perspective entry (row 3, column 0)
  double scale = 1;
  bool firstHalf = true;

  bool operator==(const PageFlipFrame&) const = default;
};

// The frame maths of the page turn, shared by the view and the tests.
struct AnimatedPageFlipBuilder {
  static double _rotationAngle(double v);
  static bool _isAnimationFirstHalf(double v);
  static double _getTilt(double v, double maxTilt);
  static double _scale(double v, double maxShrink);

  static PageFlipFrame frame(double v, double maxTilt, double maxShrink);
  // The page's transform about its centre: rotation about the vertical axis with the tilt as
  // its perspective entry, then the scale (scale, scale, 1, 1).
  static QMatrix4x4 transform(const PageFlipFrame& f, double width, double height);
};

}  // namespace quarn
