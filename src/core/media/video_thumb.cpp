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

#include <cmath>
#include <memory>

namespace quarn {

namespace {

struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct SwsFreer {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

// Decodes frames of stream `index` until the first complete picture.
bool firstFrame(AVFormatContext* format, AVCodecContext* codec, int index, AVFrame* frame) {
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  if (!packet) return false;
  while (av_read_frame(format, packet.get()) >= 0) {
    const bool ours = packet->stream_index == index;
    const int sent = ours ? avcodec_send_packet(codec, packet.get()) : -1;
    av_packet_unref(packet.get());
    if (ours && sent >= 0 && avcodec_receive_frame(codec, frame) == 0) return true;
  }
  // End of file: drain what the decoder still holds.
  avcodec_send_packet(codec, nullptr);
  return avcodec_receive_frame(codec, frame) == 0;
}

// Clockwise rotation in degrees asked by the stream's display matrix (0, 90, 180 or 270).
int displayRotation(const AVStream* stream) {
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  const double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(ccw)) return 0;
  int cw = static_cast<int>(std::lround(-ccw / 90.0)) * 90 % 360;
  return cw < 0 ? cw + 360 : cw;
}

}  // namespace

bool VideoThumb::writeFrame(const QString& videoPath, const QString& target, int maxSide, int quality) {
  AVFormatContext* rawFormat = nullptr;
  if (avformat_open_input(&rawFormat, QFile::encodeName(videoPath).constData(), nullptr, nullptr) < 0)
    return false;
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return false;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return false;
  AVStream* stream = format->streams[index];

  std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0) return false;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return false;

  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  if (!frame || !firstFrame(format.get(), codec.get(), index, frame.get())) return false;
  const int w = frame->width;
  const int h = frame->height;
  if (w <= 0 || h <= 0) return false;

  // Fit within maxSide × maxSide, never enlarging.
  const double scale = std::min(1.0, double(maxSide) / std::max(w, h));
  const int tw = std::max(1, static_cast<int>(std::lround(w * scale)));
  const int th = std::max(1, static_cast<int>(std::lround(h * scale)));
  std::unique_ptr<SwsContext, SwsFreer> sws(sws_getContext(w, h, static_cast<AVPixelFormat>(frame->format),
                                                           tw, th, AV_PIX_FMT_RGB24, SWS_AREA, nullptr,
                                                           nullptr, nullptr));
  if (!sws) return false;
  QImage image(tw, th, QImage::Format_RGB888);
  if (image.isNull()) return false;
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
  if (sws_scale(sws.get(), frame->data, frame->linesize, 0, h, dst, dstStride) <= 0) return false;

  if (const int rotation = displayRotation(stream)) image = image.transformed(QTransform().rotate(rotation));

  const QByteArray jpeg = imagecodec::encodeJpeg(image, quality);
  if (jpeg.isEmpty()) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(jpeg) != jpeg.size()) return false;
  return out.commit();
}

QString VideoThumb::targetFor(const QString& videoPath) const {
  const QByteArray hash =
      QCryptographicHash::hash(videoPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return _tempFolder + QStringLiteral("/thumb_") + QString::fromLatin1(hash) + QStringLiteral(".jpg");
}

QCoro::Task<std::optional<QString>> VideoThumb::frameFile(QString videoPath) {
  const QString target = targetFor(videoPath);
  try {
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
