#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace quarn {

// One attempt of the recompression: longest edge in pixels and JPEG quality (1 to 100).
struct CompressStep {
  int maxEdge = 0;
  int quality = 0;
  bool operator==(const CompressStep&) const = default;
};

// The image work done on the background worker. Pure functions: no state, safe on any thread.
namespace imagecodec {

// Decodes any format the codec knows, with the EXIF orientation applied; none when undecodable.
// With `maxEdge` set, a larger picture is decoded straight at that longest edge (as
// fitLongestEdge sizes it), so pictures past the reader's allocation limit still decode.
std::optional<QImage> decode(const QByteArray& bytes, int maxEdge = 0);
// Scales down with averaging so that the longer side equals `maxEdge` (landscape and square
// images by width, portrait ones by height); smaller images are returned as they are.
QImage fitLongestEdge(const QImage& image, int maxEdge);
// JPEG bytes; transparent areas are laid on white. Empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality);

// Decodes `input` once and encodes it with each step in turn while the best result so far is
// larger than `limit` bytes. A step's result counts only when it is smaller than the input and
// than the best so far. Undecodable input, or no step smaller, gives the input back.
QByteArray recompress(const QByteArray& input, const QList<CompressStep>& steps, qint64 limit);

// Whether the file holds a whole picture the codec reads: a text file named .jpg, a picture cut
// short (a JPEG without its end after the last scan) or an empty file do not.
bool isWholePicture(const QString& path);

// The centred square of the picture (side = the shorter side, origin at the integer halves of
// the difference), as JPEG quality 90. Undecodable input is returned unchanged.
QByteArray cropSquare(const QByteArray& input);

}  // namespace imagecodec
}  // namespace quarn
