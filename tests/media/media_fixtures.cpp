/*
 * Builds image and video samples for tests and measures results against them. Pixels come from
 * generators with explicit seeds, so equal arguments give equal images, and the encoders turn
 * those images into bytes in memory. Video and GIF samples are instead rendered by an external
 * ffmpeg process straight to a path. Failures surface as false or -1 rather than as exceptions, so
 * callers have to check the return values.
 */
#include "media_fixtures.h"

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtEndian>

namespace fixtures {

bool writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // The data goes to a temporary file that replaces the target only in commit(). A failed open or
  // short write stops the chain before that, leaving an existing file at the path untouched.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Draws a red ramp across and a green ramp down over constant blue, plus noise in [-noise, noise -
// 1]. From noise 127 up the ramps are dropped and only noise around 128 remains. grain must be
// positive because it is a divisor.
QImage photo(int width, int height, quint32 seed, int noise, int grain) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  // One noise value per grain × grain block, so that the grain survives scaling down.
  const int columns = (width + grain - 1) / grain;
  // Three channel offsets per block, for one row of blocks. Width 10 with grain 4 gives 3 columns
  // and 9 values; pixel x = 9 reads from index 6.
  QList<int> blockNoise(columns * 3);
  for (int y = 0; y < height; ++y) {
    // Redrawn only when a new row of blocks starts; the rows in between reuse the values, which
    // makes the blocks grain pixels tall.
    if (y % grain == 0) {
      for (int& n : blockNoise) n = int(random.bounded(2 * noise)) - noise;
    }
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int* n = &blockNoise[x / grain * 3];
      // No clamp is needed at 127 or 128: with noise 128 the sum spans exactly 0 to 255. A larger
      // value would wrap within the channel.
      line[x] = noise >= 127
                    ? qRgb(128 + n[0], 128 + n[1], 128 + n[2])
                    : qRgb(std::clamp(x * 255 / width + n[0], 0, 255),
                           std::clamp(y * 255 / height + n[1], 0, 255), std::clamp(128 + n[2], 0, 255));
    }
  }
  return image;
}

QByteArray jpeg(const QImage& image, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image);
  return out;
}

QByteArray png(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return out;
}

QByteArray noisePng(int width, int height, bool transparentLeft) {
  // RGB32 has no usable alpha channel, so the conversion must come before transparent pixels are
  // written.
  QImage image = photo(width, height).convertToFormat(QImage::Format_ARGB32);
  if (transparentLeft) {
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width / 2; ++x) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return png(image);
}

// Paints red, green and blue vertical thirds, then tags the JPEG with an orientation without
// turning the pixels. A reader that honours the tag shows the bands moved, one that ignores it
// shows them left to right.
QByteArray bandedJpegWithOrientation(int width, int height, int orientation) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(3);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int n = int(random.bounded(40));
      const int band = x * 3 / width;
      line[x] = band == 0 ? qRgb(255 - n, n, n) : band == 1 ? qRgb(n, 255 - n, n) : qRgb(n, n, 255 - n);
    }
  }
  QByteArray bytes = jpeg(image, 90);
  // APP1 "Exif": a big-endian TIFF header and one IFD with the orientation tag (0x0112).
  QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
  tiff += QByteArray("\x00\x01", 2);                                         // one entry
  tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);                 // orientation, SHORT, count 1
  tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0');  // value, padded
  tiff += QByteArray(4, '\0');                                               // no next IFD
  const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
  QByteArray segment("\xff\xe1", 2);
  // The segment length counts its own two bytes but not the marker: 6 + 26 payload bytes give 34.
  const quint16 length = qToBigEndian<quint16>(quint16(payload.size() + 2));
  segment += QByteArray(reinterpret_cast<const char*>(&length), 2) + payload;
  bytes.insert(2, segment);  // right after SOI
  return bytes;
}

// Compares each colour channel separately, with the tolerance inclusive; alpha is ignored.
bool isNear(const QColor& seen, const QColor& expected, int tolerance) {
  return std::abs(seen.red() - expected.red()) <= tolerance &&
         std::abs(seen.green() - expected.green()) <= tolerance &&
         std::abs(seen.blue() - expected.blue()) <= tolerance;
}

bool ffmpeg(const QStringList& arguments) {
  QProcess process;
  // -y overwrites an existing output instead of prompting, which would stall an unattended run.
  process.start(
      QStringLiteral("ffmpeg"),
      QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")} + arguments);
  // Also false when the program could not be started, so a missing ffmpeg and a run over 60
  // seconds look the same to callers.
  if (!process.waitForFinished(60000)) return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The source runs at 10 frames per second, so 20 frames make a two-second animation.
bool makeGif(const QString& path, int frames) {
  return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=320x240:rate=10"), QStringLiteral("-frames:v"),
                 QString::number(frames), path});
}

bool makeVideo(const QString& path, int width, int height, int rotation) {
  // A rotated video takes two passes, and ffmpeg cannot read and write the same file, hence the
  // intermediate name. Rotation 0 writes directly to path.
  const QString plain = rotation ? path + QStringLiteral(".plain.mp4") : path;
  if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
               QStringLiteral("testsrc=size=%1x%2:rate=10").arg(width).arg(height), QStringLiteral("-t"),
               QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), plain})) {
    return false;
  }
  if (!rotation) return true;
  // The display rotation is written when the stream is copied into a new file.
  const bool ok =
      ffmpeg({QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"),
              QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(rotation), path});
  // Runs whether or not the copy succeeded, so ok has to be saved first.
  QFile::remove(plain);
  return ok;
}

// Recovers the encoder quality by scaling the standard table for each quality from 1 to 100 and
// comparing it with the stored one. Gives -1 if no quality matches exactly, as with custom tables,
// or if no suitable table is found.
int jpegQuality(const QByteArray& jpeg) {
  // The standard luminance table, in zig-zag order as stored in a DQT segment.
  static const int kLuminance[64] = {
      16, 11,  12, 14, 12, 10, 16,  14,  13,  14, 18, 17,  16,  19,  24,  40,  26, 24,  22,  22, 24, 49,
      35, 37,  29, 40, 58, 51, 61,  60,  57,  51, 56, 55,  64,  72,  92,  78,  64, 68,  87,  69, 55, 56,
      80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
  // Starts after the two SOI bytes and hops from segment to segment.
  for (qsizetype i = 2; i + 4 < jpeg.size();) {
    if (uchar(jpeg[i]) != 0xFF) return -1;
    const uchar marker = uchar(jpeg[i + 1]);
    const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
    // Accepts only a segment that opens with table 0 in 8-bit precision; the 65 bytes are one
    // precision/id byte and 64 entries.
    if (marker == 0xDB && i + 4 + 65 <= jpeg.size() && (uchar(jpeg[i + 4]) & 0xF0) == 0 &&
        (uchar(jpeg[i + 4]) & 0x0F) == 0) {
      for (int q = 1; q <= 100; ++q) {
        // Quality 50 gives scale 100, the table unchanged. Quality 90 gives 20, so the first entry
        // becomes (16 * 20 + 50) / 100 = 3. At 100 the scale is 0 and the clamp lifts all entries
        // to 1.
        const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
        bool same = true;
        for (int k = 0; k < 64 && same; ++k)
          same = std::clamp((kLuminance[k] * scale + 50) / 100, 1, 255) == uchar(jpeg[i + 5 + k]);
        if (same) return q;
      }
      return -1;
    }
    // The length field includes itself, so only the two marker bytes are added.
    i += 2 + length;
  }
  return -1;
}

}  // namespace fixtures
