#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Small generated pictures and videos for the media tests. Pictures are made with Qt's own
// codecs; GIFs and videos with the ffmpeg program.
namespace fixtures {

bool writeFile(const QString& path, const QByteArray& bytes);

// Noise over a smooth gradient, so that JPEG sizes stay realistic for a photo of that size.
// `noise` is the amplitude of the grain (more grain, larger JPEGs).
QImage photo(int width, int height, quint32 seed = 7, int noise = 24, int grain = 1);
QByteArray jpeg(const QImage& image, int quality);
QByteArray png(const QImage& image);
// A noisy PNG; with `transparentLeft` its left half is fully transparent.
QByteArray noisePng(int width, int height, bool transparentLeft);
// Three noisy vertical bands (red, green, blue from left to right) as JPEG quality 90, with an
// EXIF block that gives the display orientation (1 to 8).
QByteArray bandedJpegWithOrientation(int width, int height, int orientation);
// The quality a JPEG was written with (1 to 100), found by matching its luminance quantisation
// table against the standard table scaled for each quality; -1 when none matches.
int jpegQuality(const QByteArray& jpeg);

bool isNear(const QColor& seen, const QColor& expected, int tolerance = 70);

// Runs ffmpeg with the arguments; false when it is missing or fails.
bool ffmpeg(const QStringList& arguments);
// An animated GIF of `frames` frames, 320 × 240.
bool makeGif(const QString& path, int frames);
// A one-second H.264 video; `rotation` adds a display rotation (0 or 90).
bool makeVideo(const QString& path, int width, int height, int rotation = 0);

}  // namespace fixtures
