/*
 * Turns the first decodable picture of a video into a small upright JPEG file. frameFile hands the
 * blocking writeFrame to the media worker and turns a failure or exception into a log line and an
 * empty result. writeFrame opens the container, picks a video stream, decodes, scales, rotates,
 * encodes and commits the file, giving up at the first step that fails. FFmpeg is reached only
 * through the function table that ffmpeg() fills at run time, so `loaded` must be checked before
 * anything else in the table is called.
 */
#include "core/media/video_thumb.h"

#include "core/media/image_codec.h"
#include "core/media/media_log.h"
#include "core/media/media_worker.h"
#include "core/state/root_scope.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTransform>

#include <qcoro/qcorofuture.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QLibrary>

#include <cmath>
#include <memory>

namespace quarn {

namespace {

// FFmpeg is loaded with the first video frame, not with the client: its libraries pull in about
// a hundred more (encoders, TLS, XML, ...), which would otherwise all be mapped and relocated
// before the first window shows. The headers give the types and the major versions.
#define QUARN_FFMPEG_FUNCTIONS(X)         \
  X(Format, avformat_open_input)          \
  X(Format, avformat_find_stream_info)    \
  X(Format, av_find_best_stream)          \
  X(Format, avformat_close_input)         \
  X(Format, av_read_frame)                \
  X(Format, av_stream_get_side_data)      \
  X(Codec, avcodec_alloc_context3)        \
  X(Codec, avcodec_parameters_to_context) \
  X(Codec, avcodec_open2)                 \
  X(Codec, avcodec_free_context)          \
  X(Codec, avcodec_send_packet)           \
  X(Codec, avcodec_receive_frame)         \
  X(Codec, av_packet_alloc)               \
  X(Codec, av_packet_free)                \
  X(Codec, av_packet_unref)               \
  X(Util, av_frame_alloc)                 \
  X(Util, av_frame_free)                  \
  X(Util, av_display_rotation_get)        \
  X(Scale, sws_getContext)                \
  X(Scale, sws_scale)                     \
  X(Scale, sws_freeContext)

// One pointer for each function in the list above. decltype takes the type from the headers
// without referring to the symbol, so nothing has to be linked; a newly used function must be
// added to the list.
struct Ffmpeg {
#define QUARN_FFMPEG_POINTER(lib, name) decltype(&::name) name = nullptr;
  QUARN_FFMPEG_FUNCTIONS(QUARN_FFMPEG_POINTER)
#undef QUARN_FFMPEG_POINTER
  bool loaded = false;
};

// The values index the `libraries` array in ffmpeg(), so both must keep the same order.
enum FfmpegLibrary { Format, Codec, Util, Scale };

// The library of the major version the client was built against: libavcodec.so.59,
// avcodec-59.dll.
std::unique_ptr<QLibrary> openLibrary(const char* name, int major) {
  // The major version is part of the name because the code reads FFmpeg's structs directly, and
  // their layout is only fixed within one major version.
  const QString base = QLatin1String(name);
#ifdef Q_OS_WIN
  auto library = std::make_unique<QLibrary>(QStringLiteral("%1-%2").arg(base).arg(major));
#else
  auto library = std::make_unique<QLibrary>(base, major);
#endif
  // A failed load is only logged here; its functions then do not resolve, and `loaded` ends up
  // false.
  if (!library->load()) qCWarning(lcMedia).noquote() << "[media] " + library->errorString();
  return library;
}

// Loaded once, on the first call from any thread; never unloaded.
const Ffmpeg& ffmpeg() {
  // The language runs this initializer once, and other threads calling meanwhile wait for it to
  // finish.
  static const Ffmpeg api = [] {
    Ffmpeg f;
    // Destroying a QLibrary does not unload the library, so the resolved pointers outlive this
    // array.
    const std::unique_ptr<QLibrary> libraries[] = {
        openLibrary("avformat", LIBAVFORMAT_VERSION_MAJOR),
        openLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR),
        openLibrary("avutil", LIBAVUTIL_VERSION_MAJOR),
        openLibrary("swscale", LIBSWSCALE_VERSION_MAJOR),
    };
    f.loaded = true;
// X(Format, av_read_frame) looks up "av_read_frame" in libraries[0]. A single missing function
// turns `loaded` false for the whole table.
#define QUARN_FFMPEG_RESOLVE(lib, name)                                        \
  f.name = reinterpret_cast<decltype(f.name)>(libraries[lib]->resolve(#name)); \
  f.loaded = f.loaded && f.name != nullptr;
    QUARN_FFMPEG_FUNCTIONS(QUARN_FFMPEG_RESOLVE)
#undef QUARN_FFMPEG_RESOLVE
    return f;
  }();
  return api;
}

// The closing functions take the address of a pointer in order to null it; here that is the
// deleter's own copy. unique_ptr calls a deleter only for a non-null pointer.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { ffmpeg().avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { ffmpeg().avcodec_free_context(&c); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { ffmpeg().av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { ffmpeg().av_frame_free(&f); }
};
// Unlike the others, sws_freeContext takes the pointer itself.
struct SwsFreer {
  void operator()(SwsContext* s) const { ffmpeg().sws_freeContext(s); }
};

// Decodes frames of stream `index` until the first complete picture.
bool firstFrame(AVFormatContext* format, AVCodecContext* codec, int index, AVFrame* frame) {
  std::unique_ptr<AVPacket, PacketFreer> packet(ffmpeg().av_packet_alloc());
  if (!packet) return false;
  while (ffmpeg().av_read_frame(format, packet.get()) >= 0) {
    const bool ours = packet->stream_index == index;
    // Packets of other streams, such as sound, are skipped. One the decoder rejects is passed over
    // too, so a damaged start does not end the search.
    const int sent = ours ? ffmpeg().avcodec_send_packet(codec, packet.get()) : -1;
    // Must happen on each round, since the next read reuses the packet. The decoder keeps its own
    // reference to data it still needs.
    ffmpeg().av_packet_unref(packet.get());
    if (ours && sent >= 0 && ffmpeg().avcodec_receive_frame(codec, frame) == 0) return true;
  }
  // End of file: drain what the decoder still holds.
  ffmpeg().avcodec_send_packet(codec, nullptr);
  // Decoders may hold pictures back to reorder them, so a very short video can yield its only
  // picture here.
  return ffmpeg().avcodec_receive_frame(codec, frame) == 0;
}

// Clockwise rotation in degrees asked by the stream's display matrix (0, 90, 180 or 270).
int displayRotation(const AVStream* stream) {
  const uint8_t* matrix = ffmpeg().av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  // FFmpeg reports the angle counterclockwise, and NaN for a matrix that has no rotation to read.
  const double ccw = ffmpeg().av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(ccw)) return 0;
  // Negated and rounded to the nearest quarter turn: -90 gives 90, while 90 gives -90 and then 270
  // on the next line.
  int cw = static_cast<int>(std::lround(-ccw / 90.0)) * 90 % 360;
  return cw < 0 ? cw + 360 : cw;
}

}  // namespace

bool VideoThumb::writeFrame(const QString& videoPath, const QString& target, int maxSide, int quality) {
  if (!ffmpeg().loaded) return false;
  // Stays a raw pointer until the open succeeds, because avformat_open_input frees the context
  // itself when it fails.
  AVFormatContext* rawFormat = nullptr;
  if (ffmpeg().avformat_open_input(&rawFormat, QFile::encodeName(videoPath).constData(), nullptr, nullptr) <
      0)
    return false;
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  // Some containers lack full stream details in their header; this reads a few packets to fill
  // them in.
  if (ffmpeg().avformat_find_stream_info(format.get(), nullptr) < 0) return false;
  const AVCodec* decoder = nullptr;
  // The result is negative when there is no video stream or no decoder for it.
  const int index = ffmpeg().av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return false;
  AVStream* stream = format->streams[index];

  std::unique_ptr<AVCodecContext, CodecFreer> codec(ffmpeg().avcodec_alloc_context3(decoder));
  // Brings over the size and the codec's extra data, which some decoders need before they are
  // opened.
  if (!codec || ffmpeg().avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) return false;
  if (ffmpeg().avcodec_open2(codec.get(), decoder, nullptr) < 0) return false;

  std::unique_ptr<AVFrame, FrameFreer> frame(ffmpeg().av_frame_alloc());
  if (!frame || !firstFrame(format.get(), codec.get(), index, frame.get())) return false;
  const int w = frame->width;
  const int h = frame->height;
  if (w <= 0 || h <= 0) return false;

  // Fit within maxSide × maxSide, never enlarging.
  const double scale = std::min(1.0, double(maxSide) / std::max(w, h));
  // For 1920 × 1080 and a side of 720 the scale is 0.375, giving 720 × 405. The lower bound of 1
  // matters for extreme shapes: 4000 × 1 would round to a height of 0.
  const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
  std::unique_ptr<SwsContext, SwsFreer> sws(
      ffmpeg().sws_getContext(w, h, static_cast<AVPixelFormat>(frame->format), tw, th, AV_PIX_FMT_RGB24,
                              SWS_AREA, nullptr, nullptr, nullptr));
  if (!sws) return false;
  QImage image(tw, th, QImage::Format_RGB888);
  if (image.isNull()) return false;
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  // QImage pads rows to 4 bytes, so the stride is not always three times the width: 405 pixels
  // take 1215 bytes but a row has 1216.
  int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  if (ffmpeg().sws_scale(sws.get(), frame->data, frame->linesize, 0, h, dst, dstStride) <= 0) return false;

  // Turning after scaling moves fewer pixels, and the result still fits because the box is square:
  // 720 × 405 becomes 405 × 720.
  if (const int rotation = displayRotation(stream)) image = image.transformed(QTransform().rotate(rotation));

  const QByteArray jpeg = imagecodec::encodeJpeg(image, quality);
  if (jpeg.isEmpty()) return false;
  // Returning before commit discards the temporary file and leaves an earlier target as it was.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(jpeg) != jpeg.size()) return false;
  return out.commit();
}

// Only the path is hashed, not the content, and 24 hex digits of the hash are kept.
QString VideoThumb::targetFor(const QString& videoPath) const {
  const QByteArray hash =
      QCryptographicHash::hash(videoPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return _tempFolder + QStringLiteral("/thumb_") + QString::fromLatin1(hash) + QStringLiteral(".jpg");
}

QCoro::Task<std::optional<QString>> VideoThumb::frameFile(QString videoPath) {
  const QString target = targetFor(videoPath);
  try {
    // The job captures copies and calls a static method, so it does not use this object while it
    // runs.
    QFuture<bool> work =
        _worker.run([videoPath, target] { return writeFrame(videoPath, target, kMaxSide, kQuality); });
    const bool written = co_await work;
    if (written && QFileInfo::exists(target)) co_return target;
    qCWarning(lcMedia).noquote() << "[media] 无法截取视频帧: " + videoPath;
  } catch (const std::exception& e) {
    qCWarning(lcMedia).noquote() << "[media] 截取视频帧失败: " + QString::fromUtf8(e.what());
  }
  co_return std::nullopt;
}

VideoThumb& videoThumbProvider(RootScope& scope) {
  return scope.provide<VideoThumb>(
      [&] { return new VideoThumb(mediaWorkerProvider(scope), scope.platform().folders->temp()); });
}

}  // namespace quarn
