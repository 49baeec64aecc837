#pragma once

#include "features/editor/domain/file_type.h"
#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// Whether the open record is a new one or a loaded record that has an id.
enum class PublishGetType { create, update };

// The identity of the record shown or edited.
struct PublishInfoSetting {
  QString id;
  QString userId;  // the author
  std::optional<QDateTime> createdTime;
  int commentCount = 0;
  PublishGetType getType = PublishGetType::create;

  // The same identity with another comment count.
  PublishInfoSetting copyWith(int count) const {
    PublishInfoSetting next = *this;
    next.commentCount = count;
    return next;
  }
  bool operator==(const PublishInfoSetting&) const = default;
};

struct PublishContentSetting {
  QString content;
  QString title;

  // A new text; the title is kept.
  PublishContentSetting copyWith(QString text) const { return {std::move(text), title}; }
  bool operator==(const PublishContentSetting&) const = default;
};

// One attached file: a picked local file (url = its path) or a stored file of a loaded record
// (url = its web address).
struct UploadedFile {
  QString id;
  QString url;
  bool operator==(const UploadedFile&) const = default;
};

// The attached media: pictures, or one video.
struct PublishAVSetting {
  QList<UploadedFile> uploadedList;
  FileType fileType = FileType::NO_FILE;

  PublishAVSetting copyWith(FileType type, QList<UploadedFile> list) const { return {std::move(list), type}; }
  bool isAudioMode() const { return fileType == FileType::AUDIO && !uploadedList.isEmpty(); }
  bool isVideoMode() const { return fileType == FileType::VIDEO && !uploadedList.isEmpty(); }
  bool operator==(const PublishAVSetting&) const = default;
};

// The goal period.
struct PublishOkrSetting {
  static constexpr quint32 kDefaultColor = 0xFFC8821A;

  bool isUse = false;
  std::optional<QDateTime> startTime;
  std::optional<QDateTime> endTime;
  quint32 color = kDefaultColor;  // 32-bit ARGB

  // Absent members keep their value, so the dates cannot be cleared here.
  struct Changes {
    std::optional<quint32> color;
    std::optional<QDateTime> endTime;
    std::optional<bool> isUse;
    std::optional<QDateTime> startTime;
  };
  PublishOkrSetting copyWith(const Changes& c) const {
    PublishOkrSetting next = *this;
    if (c.color) next.color = *c.color;
    if (c.endTime) next.endTime = *c.endTime;
    if (c.isUse) next.isUse = *c.isUse;
    if (c.startTime) next.startTime = *c.startTime;
    return next;
  }
  bool operator==(const PublishOkrSetting&) const = default;
};

// The visibility sent as the record's permissions: 0 everyone, 1 space members, 2 only me.
struct PublishTargetSetting {
  int value = 1;

  PublishTargetSetting copyWith(int v) const { return {v}; }
  // The text of a visibility value in the language active at the call.
  static QString getVisibleDesc(int value);
  bool operator==(const PublishTargetSetting&) const = default;
};

// The attached card: its block type code (0 for none) and its values.
struct PublishBlockSetting {
  int type = 0;
  Json data = Json::object();

  PublishBlockSetting copyWith(std::optional<int> t = std::nullopt,
                               std::optional<Json> d = std::nullopt) const {
    PublishBlockSetting next = *this;
    if (t) next.type = *t;
    if (d) next.data = std::move(*d);
    return next;
  }
  bool operator==(const PublishBlockSetting&) const = default;
};

// The record open in the editor: a draft being composed, or an own record loaded for display
// (`isCanEdit` false).
struct PublishState {
  PublishInfoSetting infoSetting;
  PublishContentSetting contentSetting;
  PublishAVSetting aVSetting;
  PublishOkrSetting okrSetting;
  PublishTargetSetting targetSetting;
  PublishBlockSetting blockSetting;
  bool isCanEdit = true;
  bool joinable = false;
  int matterKind = 0;
  std::optional<QDateTime> matterDeadline;  // local time
  QString matterId;
  QString matterTitle;

  // Each given member replaces the current value, each absent one keeps it; `isCanEdit` is
  // always kept. An absent deadline and "none" are the same, so a deadline is never cleared.
  struct Changes {
    std::optional<PublishAVSetting> aVSetting;
    std::optional<PublishBlockSetting> blockSetting;
    std::optional<PublishContentSetting> contentSetting;
    std::optional<PublishInfoSetting> infoSetting;
    std::optional<bool> joinable;
    std::optional<QDateTime> matterDeadline;
    std::optional<QString> matterId;
    std::optional<int> matterKind;
    std::optional<QString> matterTitle;
    std::optional<PublishOkrSetting> okrSetting;
    std::optional<PublishTargetSetting> targetSetting;
  };
  PublishState copyWith(Changes c = {}) const {
    PublishState next = *this;
    if (c.aVSetting) next.aVSetting = std::move(*c.aVSetting);
    if (c.blockSetting) next.blockSetting = std::move(*c.blockSetting);
    if (c.contentSetting) next.contentSetting = std::move(*c.contentSetting);
    if (c.infoSetting) next.infoSetting = std::move(*c.infoSetting);
    if (c.joinable) next.joinable = *c.joinable;
    if (c.matterDeadline) next.matterDeadline = *c.matterDeadline;
    if (c.matterId) next.matterId = std::move(*c.matterId);
    if (c.matterKind) next.matterKind = *c.matterKind;
    if (c.matterTitle) next.matterTitle = std::move(*c.matterTitle);
    if (c.okrSetting) next.okrSetting = std::move(*c.okrSetting);
    if (c.targetSetting) next.targetSetting = std::move(*c.targetSetting);
    return next;
  }
  bool operator==(const PublishState&) const = default;
};

}  // namespace quarn
