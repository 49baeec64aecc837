/*
 * Keeps the draft being composed or edited and posts it. The setters build a changed copy of the
 * state and hand it to _replace, which keeps the media model and the generation counters in step.
 * To post, publish marks the progress as busy and runs _run on a snapshot of the draft, so edits
 * made meanwhile don't reach that post. A footprint card without files may be merged into the
 * day's record; otherwise the files are uploaded one after another and the record is created last.
 * A change of account before that step ends the run with nothing created.
 */
#include "publish_controller.h"

#include "core/bridge/ai_footprint_daily.h"
#include "core/http/api_exception.h"
#include "core/media/oss_uploader.h"
#include "core/media/video_thumb.h"
#include "core/platform/clock.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/domain/matter_kind.h"
#include "features/user/user_id_watch.h"
#include "l10n/app_localizations.h"
#include "publish_progress.h"
#include "shared/util/ip_city.h"
#include "shared/util/toast_util.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace quarn {

namespace {

// The first three are compared with the card's type and kVoteMatter with the matter kind. They are
// separate numberings and must not be mixed.
constexpr int kPlace = 16;
constexpr int kVote = 24;
constexpr int kAiFootprint = 25;
constexpr int kVoteMatter = 2;
const char* const kPlaceKey = "place";

QString postingText() {
  return tr2(QStringLiteral("Posting"), QStringLiteral("发布中"));
}

QString uploadingText(int number, int count) {
  return tr2(QStringLiteral("Uploading "), QStringLiteral("上传图片 ")) + QString::number(number) + u'/' +
         QString::number(count);
}

// A missing key, a null and a text of spaces count as blank. A value of another type counts as
// filled, so the city prefill leaves it alone.
bool placeIsBlank(const Json& data) {
  auto it = data.find(kPlaceKey);
  if (it == data.end() || it->is_null()) return true;
  return it->is_string() && QString::fromStdString(it->get<std::string>()).trimmed().isEmpty();
}

// A publish refused by the client itself; its message is what the user reads.
class PublishRefused : public ApiException {
 public:
  // failureText recognises this type and passes its message on unchanged, so the text must already
  // be in the user's language.
  explicit PublishRefused(QString message) : ApiException(-1, std::move(message)) {}
};

// Clears the progress on every way out of a publish.
struct ProgressReset {
  // The guard lives in a coroutine that can outlast the progress object, so it holds a guarded
  // pointer and skips the clearing when the object is gone.
  QPointer<PublishProgress> progress;
  void (*clear)(PublishProgress&);
  ~ProgressReset() {
    if (progress) clear(*progress);
  }
};

}  // namespace

PublishController::PublishController(ContentApi& content, OssUploader& uploader, VideoThumb& thumbs,
                                     IpCity& city, ToastUtil& toast, PublishProgress& progress,
                                     std::shared_ptr<Clock> clock, UserInfoController& user, QObject* parent)
    : Holder(PublishState{}, parent),
      _content(content),
      _uploader(uploader),
      _thumbs(thumbs),
      _city(city),
      _toast(toast),
      _progress(progress),
      _clock(std::move(clock)),
      _media(std::make_unique<DraftMediaModel>()) {
  // The model has no QObject parent, and the QML engine may take ownership of such an object when
  // a method returns it. This keeps the garbage collector from deleting what the unique_ptr owns.
  QJSEngine::setObjectOwnership(_media.get(), QJSEngine::CppOwnership);
  // Another account starts from an empty draft; a publish still on its way posts nothing more.
  onUserIdChanged(user, this, [this] {
    ++_account;
    _replace(PublishState{}, true);
  });
}

PublishController::~PublishController() = default;

PublishController* PublishController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, publishProvider);
}

// Every change of the draft passes through here, and the order matters. The card type is compared
// while state() is still the old one, the media model is synced before next is moved away, and the
// signal comes last so that its listeners read the new draft. A new draft raises both counters; an
// edit raises only the card counter, and only when the type changes.
void PublishController::_replace(PublishState next, bool newDraft) {
  if (newDraft) ++_generation;
  if (newDraft || next.blockSetting.type != state().blockSetting.type) ++_cardGeneration;
  _media->sync(next.aVSetting);
  setState(std::move(next));
  if (newDraft) Q_EMIT draftGenerationChanged();
}

void PublishController::startCompose(bool inSpace) {
  _city.get();  // not awaited: the answer is kept for the place card
  PublishState fresh;
  fresh.isCanEdit = true;
  // A draft begun in a space starts as visible to its members (1), any other as visible to its
  // author only (2).
  fresh.targetSetting.value = inSpace ? 1 : 2;
  _replace(std::move(fresh), true);
}

void PublishController::loadContent(const ContentInfo& record, bool canEdit) {
  const FileType type = filetype::fromCode(record.fileType);
  PublishState next;
  next.infoSetting.id = record.id;
  next.infoSetting.userId = record.userId;
  next.infoSetting.createdTime = record.createdTime;
  next.infoSetting.commentCount = record.commentCount;
  // A record without an id has not been stored yet, so it is treated as one to create.
  next.infoSetting.getType = record.id.isEmpty() ? PublishGetType::create : PublishGetType::update;
  next.contentSetting = {record.content, record.title};
  if (!record.files.isEmpty()) {
    QList<UploadedFile> list;
    list.reserve(record.files.size());
    for (const FileInfo& f : record.files) list.append({f.id, f.url()});
    // Files whose stored type code says "no file" are shown as pictures, so a filled list never
    // carries NO_FILE.
    next.aVSetting = {list, type == FileType::NO_FILE ? FileType::PICTURE : type};
  }
  // A goal needs both dates; a record with just one of them loads with the goal off.
  if (record.okrFrom && record.okrTo) {
    next.okrSetting.isUse = true;
    next.okrSetting.startTime = record.okrFrom;
    next.okrSetting.endTime = record.okrTo;
  }
  next.targetSetting.value = record.permissions;
  next.isCanEdit = canEdit;
  _replace(std::move(next), true);
}

void PublishController::setContent(const QString& text) {
  _replace(state().copyWith({.contentSetting = state().contentSetting.copyWith(text)}), false);
}

// The id is the first 8 bytes of the path's SHA-256, read as an unsigned big-endian number and
// written in decimal. The same path gives the same id on every machine and in every run, so the id
// can be worked out again from the path.
QString PublishController::localFileId(const QString& path) {
  const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
  return QString::number(qFromBigEndian<quint64>(digest.constData()));
}

void PublishController::setAssetsList(FileType type, const QStringList& paths, bool replace) {
  QList<UploadedFile> list = replace ? QList<UploadedFile>() : state().aVSetting.uploadedList;
  // Paths already listed, or given twice, are added once: a list holding a, given a, b and b, ends
  // as a, b. When replacing, the set starts empty but still filters repeats among the new paths.
  QSet<QString> present;
  for (const UploadedFile& f : list) present.insert(f.url);
  for (const QString& path : paths) {
    if (present.contains(path)) continue;
    present.insert(path);
    list.append({localFileId(path), path});
  }
  _replace(state().copyWith({.aVSetting = state().aVSetting.copyWith(type, list)}), false);
}

void PublishController::setAssets(int fileTypeCode, const QStringList& paths, bool replace) {
  setAssetsList(filetype::fromCode(fileTypeCode), paths, replace);
}

void PublishController::deleteAudioVideo(const QStringList& ids) {
  const QSet<QString> gone(ids.begin(), ids.end());
  QList<UploadedFile> kept;
  for (const UploadedFile& f : state().aVSetting.uploadedList)
    if (!gone.contains(f.id)) kept.append(f);
  // Once the last file is gone the type goes back to NO_FILE, so an empty list doesn't keep a
  // picture or video type.
  const FileType type = kept.isEmpty() ? FileType::NO_FILE : state().aVSetting.fileType;
  _replace(state().copyWith({.aVSetting = state().aVSetting.copyWith(type, kept)}), false);
}

void PublishController::setBlockType(int code) {
  // _replace raises the counter only when the type differs, so a repeat has to be counted here. In
  // both cases one call raises it by one.
  if (code == state().blockSetting.type) ++_cardGeneration;  // the same card again: emptied
  _replace(state().copyWith({.blockSetting = PublishBlockSetting{code, Json::object()}}), false);
  if (code == kPlace) _prefillPlace();
}

void PublishController::_prefillPlace() {
  if (!placeIsBlank(state().blockSetting.data)) return;
  if (const std::optional<QString> cached = _city.cachedCity()) {
    setBlockField(QString::fromLatin1(kPlaceKey), Json(cached->toStdString()));
    return;
  }
  // The generation is passed by value, so the late answer can be matched against the draft that
  // asked for it.
  _prefillPlaceLate(_generation);
}

QCoro::Task<> PublishController::_prefillPlaceLate(int generation) {
  QPointer<PublishController> self(this);
  const std::optional<QString> city = co_await _city.get();
  if (!self || !city || city->isEmpty()) co_return;
  // Only while the same draft still shows a place card with an empty place.
  if (generation != _generation || state().blockSetting.type != kPlace ||
      !placeIsBlank(state().blockSetting.data))
    co_return;
  setBlockField(QString::fromLatin1(kPlaceKey), Json(city->toStdString()));
}

void PublishController::setBlockField(const QString& key, std::optional<Json> value) {
  // Card data that isn't an object is replaced by an empty one, because a key can't be set on
  // another JSON type. An absent value removes the key.
  Json data = state().blockSetting.data.is_object() ? state().blockSetting.data : Json::object();
  const std::string k = key.toStdString();
  if (value)
    data[k] = std::move(*value);
  else
    data.erase(k);
  _replace(state().copyWith({.blockSetting = state().blockSetting.copyWith(std::nullopt, data)}), false);
}

void PublishController::setBlockValue(const QString& key, const QVariant& value) {
  bool tooDeep = false;
  // An empty result has two meanings, which tooDeep tells apart. Null or undefined removes the
  // field, while a value nested too deep leaves the field as it was.
  std::optional<Json> json = jsonFromVariant(value, &tooDeep);
  if (tooDeep) {
    qWarning("card value for %s nests too deep; not stored", qPrintable(key));
    return;
  }
  setBlockField(key, std::move(json));
}

void PublishController::clearBlock() {
  _replace(state().copyWith({.blockSetting = PublishBlockSetting{}}), false);
}

void PublishController::setOkrSetting(const PublishOkrSetting::Changes& changes) {
  PublishState::Changes c{.okrSetting = state().okrSetting.copyWith(changes)};
  // A goal and a shared matter exclude each other; setJoinable does the reverse. Only an explicit
  // true ends the matter, so changing just the dates or the colour leaves joinable alone.
  if (changes.isUse == true) c.joinable = false;
  _replace(state().copyWith(c), false);
}

void PublishController::setGoal(bool isUse, const QDateTime& start, const QDateTime& end) {
  PublishOkrSetting::Changes c{.isUse = isUse};
  // An invalid date is left out of the changes, so the draft keeps the one it has.
  if (start.isValid()) c.startTime = start;
  if (end.isValid()) c.endTime = end;
  setOkrSetting(c);
}

void PublishController::setVisibleSelectedData(int value) {
  _replace(state().copyWith({.targetSetting = state().targetSetting.copyWith(value)}), false);
}

void PublishController::setJoinable(bool on, int kind) {
  const PublishState& now = state();
  if (on && now.okrSetting.isUse) {
    _toast.show(tr2(QStringLiteral("Starting a shared matter and a goal can't coexist; the goal was removed"),
                    QStringLiteral("发起一件事与目标不能同时带,已取消目标")));
  }
  // The vote card follows the vote matter. Turning that kind on puts the card in unless it is
  // already there, and leaving it, by switching off or by going from kind 2 to 1, takes the card
  // out. A vote card chosen without a vote matter stays.
  const bool wasVoteMatter = now.joinable && now.matterKind == kVoteMatter;
  PublishState::Changes c{.joinable = on, .matterKind = kind};
  if (on && kind == kVoteMatter) {
    if (now.blockSetting.type != kVote) c.blockSetting = now.blockSetting.copyWith(kVote);
  } else if (wasVoteMatter && now.blockSetting.type == kVote) {
    c.blockSetting = PublishBlockSetting{};
  }
  if (on) {
    // The default deadline is taken only when the registry's entry really carries this kind; for a
    // code that it answers with another entry, none is used.
    c.matterDeadline = MatterKindRegistry::of(kind).code == kind
                           ? MatterKindRegistry::of(kind).defaultDeadline(_clock->now())
                           : std::nullopt;
    // Starting a matter drops the link to an existing one, as setMatter drops joinable for a link.
    // The goal is reset as a whole, so its dates and colour go as well as the switch.
    c.matterId = QString();
    c.matterTitle = QString();
    c.okrSetting = PublishOkrSetting{};
  }
  _replace(now.copyWith(c), false);
}

void PublishController::setMatterDeadline(const QDateTime& deadline) {
  // An invalid date is ignored, so this call can replace a deadline but not clear one.
  if (!deadline.isValid()) return;
  _replace(state().copyWith({.matterDeadline = deadline}), false);
}

void PublishController::setMatter(const QString& id, const QString& title) {
  PublishState::Changes c{.matterId = id, .matterTitle = title};
  // Only a real link ends joinable; an empty id just removes the link.
  if (!id.isEmpty()) c.joinable = false;
  _replace(state().copyWith(c), false);
}

void PublishController::bumpCommentCount(const QString& recordId) {
  const PublishInfoSetting& info = state().infoSetting;
  // The comment may belong to a record other than the one loaded here, whose count must not move.
  if (info.id != recordId) return;
  _replace(state().copyWith({.infoSetting = info.copyWith(info.commentCount + 1)}), false);
}

int PublishController::fileTypeCode() const {
  return filetype::code(state().aVSetting.fileType);
}

QVariantMap PublishController::blockData() const {
  const Json& data = state().blockSetting.data;
  if (!data.is_object()) return {};
  // The card's JSON type and Qt's are bridged through text. Data that isn't an object has already
  // given an empty map above.
  return QJsonDocument::fromJson(QByteArray::fromStdString(data.dump())).object().toVariantMap();
}

namespace {

constexpr int kMaxDepth = 128;

// One value from QML as JSON. Null and undefined give null; false when it nests too deep.
bool toJson(const QVariant& in, int depth, Json& out) {
  // The outermost value has depth 0, so depth 128 is still accepted and 129 is refused. The limit
  // bounds the recursion for deep or endless nesting.
  if (depth > kMaxDepth) return false;
  QVariant value = in;
  // A script value is unwrapped first; otherwise the switch wouldn't know its type and would turn
  // it into text.
  if (value.typeId() == qMetaTypeId<QJSValue>()) value = value.value<QJSValue>().toVariant();
  if (!value.isValid() || value.isNull()) {
    out = Json();
    return true;
  }
  switch (value.typeId()) {
    case QMetaType::Bool:
      out = value.toBool();
      return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      out = value.toLongLong();
      return true;
    case QMetaType::Double:
    case QMetaType::Float: {
      // NaN and the infinities have no JSON form and become null. Otherwise 3.0 is stored as 3 and
      // 2.5 stays 2.5. The bound is 2^53, below which a double holds every whole number exactly,
      // so the cast loses nothing.
      const double d = value.toDouble();
      if (!std::isfinite(d)) {
        out = Json();
      } else if (d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
        out = static_cast<qint64>(d);  // whole numbers stay integral in the card's JSON
      } else {
        out = d;
      }
      return true;
    }
    case QMetaType::QDateTime:
      out = jsonread::toIsoUtc(value.toDateTime()).toStdString();
      return true;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
      out = Json::object();
      const QVariantMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        Json item;
        // One item that nests too deep refuses the whole value, so no half-converted map or list
        // is stored.
        if (!toJson(it.value(), depth + 1, item)) return false;
        out[it.key().toStdString()] = std::move(item);
      }
      return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
      out = Json::array();
      for (const QVariant& element : value.toList()) {
        Json item;
        if (!toJson(element, depth + 1, item)) return false;
        out.push_back(std::move(item));
      }
      return true;
    }
    default:
      // Any other type is stored as its text form, which is empty if Qt has no conversion to a
      // string for it.
      out = value.toString().toStdString();
      return true;
  }
}

}  // namespace

std::optional<Json> PublishController::jsonFromVariant(const QVariant& value, bool* tooDeep) {
  Json out;
  const bool ok = toJson(value, 0, out);
  if (tooDeep) *tooDeep = !ok;
  // Only a null at the top gives an absent value; nulls inside a map or list stay in the JSON.
  if (!ok || out.is_null()) return std::nullopt;
  return out;
}

QCoro::Task<PublishController::Result> PublishController::publish(QString spaceId) {
  if (_progress.busy()) co_return NothingPosted;
  // Taken before the first wait, so a second call made meanwhile is refused.
  _progress.set(postingText());
  // Set up only after the busy check, so a refused second call can't clear the progress of the
  // publish under way. It also runs when _run throws, and the exception goes on to the caller.
  ProgressReset reset{&_progress, [](PublishProgress& p) { p.set(std::nullopt); }};
  const Result result = co_await _run(std::move(spaceId));
  co_return result;
}

QCoro::Task<PublishController::Result> PublishController::_run(QString spaceId) {
  const PublishState draft = state();
  const QString text = draft.contentSetting.content.trimmed();
  const QList<UploadedFile> items = draft.aVSetting.uploadedList;
  // Text, a file or a card is enough to post. A title or a goal alone is not.
  if (text.isEmpty() && items.isEmpty() && draft.blockSetting.type == 0) co_return NothingPosted;
  const std::optional<QString> space = spaceId.isEmpty() ? std::nullopt : std::optional<QString>(spaceId);
  QPointer<PublishController> self(this);
  // Compared with _account after the waits below. The controller itself outlives a change of user,
  // so the guarded pointer alone would not notice one.
  const quint64 account = _account;

  if (draft.blockSetting.type == kAiFootprint && items.isEmpty()) {
    const Json data = draft.blockSetting.data;
    // The typed text goes with the sessions: a non-empty one replaces the record's text.
    const AiFootprintMergeResult merge =
        co_await AiFootprintDaily::mergeIntoToday(_content, data, space, text);
    if (!self || account != _account) co_return NothingPosted;
    // A failed merge ends the publish with an error instead of falling through, so no second
    // record is created. A result that is neither failed nor merged goes on to the normal post
    // below. A footprint card with files skips the merge altogether.
    if (merge == AiFootprintMergeResult::failed) {
      throw PublishRefused(tr2(QStringLiteral("Couldn't merge into today's footprint; nothing was posted"),
                               QStringLiteral("没能并进今天的足迹,未发布")));
    }
    if (merge == AiFootprintMergeResult::merged) {
      _toast.show(tr2(QStringLiteral("Merged into today's footprint"), QStringLiteral("已并进今天那条足迹")));
      co_return Merged;
    }
  }

  QList<FileInfo> stored;
  int missing = 0;
  const bool video = draft.aVSetting.fileType == FileType::VIDEO;
  const int count = int(items.size());
  for (int i = 0; i < count; ++i) {
    _progress.set(uploadingText(i + 1, count));
    const QString url = items.at(i).url;
    if (url.startsWith(QLatin1String("http"))) continue;
    // A file that has vanished from disk is counted and passed over, so the others can still be
    // uploaded.
    if (url.isEmpty() || !QFileInfo(url).isFile()) {
      ++missing;
      continue;
    }
    if (!video) {
      FileInfo picture = co_await _uploader.uploadFile(url);
      if (!self || account != _account) co_return NothingPosted;
      stored.append(picture);
      continue;
    }
    // A video is stored as its cover picture followed by the clip. If no frame can be taken, the
    // clip goes alone.
    const std::optional<QString> frame = co_await _thumbs.frameFile(url);
    if (!self) co_return NothingPosted;
    if (frame) {
      const QString frameName = QStringLiteral("videoFrame");
      // The error is held back so that the temporary frame file is removed whether the upload
      // worked or not; only then is it thrown again.
      std::exception_ptr failed;
      try {
        FileInfo cover = co_await _uploader.uploadFile(*frame, frameName);
        stored.append(cover);
      } catch (...) {
        failed = std::current_exception();
      }
      QFile::remove(*frame);
      if (failed) std::rethrow_exception(failed);
    }
    const QString videoName = QStringLiteral("video");
    FileInfo clip = co_await _uploader.uploadFile(url, videoName);
    if (!self || account != _account) co_return NothingPosted;
    stored.append(clip);
  }
  // Signed out (or another account) during the uploads: nothing is posted under the next token.
  if (account != _account) co_return NothingPosted;
  // Missing files stop the post only when nothing was uploaded: with one of three local pictures
  // gone, the other two are posted.
  if (stored.isEmpty() && missing > 0) {
    throw PublishRefused(tr2(QStringLiteral("The attached files could not be found; nothing was posted"),
                             QStringLiteral("找不到附带的文件,未发布")));
  }
  _progress.set(postingText());

  const PublishOkrSetting& goal = draft.okrSetting;
  CreateContentArgs args;
  args.teamId = space;
  args.title = draft.contentSetting.title.isEmpty() ? tr2(QStringLiteral("Note"), QStringLiteral("记录"))
                                                    : draft.contentSetting.title;
  args.content = text;
  // The file type is sent only along with files, so a post without uploads doesn't claim to have
  // pictures or a video.
  if (!stored.isEmpty()) {
    args.files = stored;
    args.fileType = filetype::code(draft.aVSetting.fileType);
  }
  args.recordType = goal.isUse ? 2 : 1;
  args.permissions = draft.targetSetting.value;
  if (goal.isUse) {
    args.color = ContentApi::colorText(goal.color);
    args.okrFrom = goal.startTime;
    args.okrTo = goal.endTime;
  }
  args.blockType = draft.blockSetting.type;
  // An empty card object is left out, so a card without data sends just its type.
  if (draft.blockSetting.data.is_object() && !draft.blockSetting.data.empty())
    args.blockData = QString::fromStdString(draft.blockSetting.data.dump());
  args.joinable = draft.joinable;
  if (draft.joinable) {
    args.matterKind = draft.matterKind;
    // The deadline goes along for kinds 0 to 2 only; another kind is posted without it, even if
    // the draft holds one.
    if (draft.matterKind >= 0 && draft.matterKind <= 2) args.matterDeadline = draft.matterDeadline;
  }
  if (!draft.matterId.isEmpty()) args.matterId = draft.matterId;
  // A failure here leaves as an exception through publish, so Created is returned only when the
  // call ended without one.
  co_await _content.createContent(args);
  co_return Created;
}

QString PublishController::failureText(const std::exception_ptr& error) {
  // Rethrowing recovers the error's real type. The refusal is caught first to keep its own words;
  // the empty handler lets every other error, like a null one, reach the general message below.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const PublishRefused& e) {
    return e.message;
  } catch (...) {
  }
  return httpErrMsg(
      error, tr2(QStringLiteral("Failed to publish, please try again"), QStringLiteral("发布失败，请重试")));
}

PublishController& publishProvider(RootScope& scope) {
  return scope.provide<PublishController>([&] {
    return new PublishController(contentApiProvider(scope), ossUploaderProvider(scope),
                                 videoThumbProvider(scope), ipCityProvider(scope), toastProvider(scope),
                                 publishProgressProvider(scope), scope.platform().clock,
                                 userInfoProvider(scope));
  });
}

PublishProgress* PublishProgress::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, publishProgressProvider);
}

PublishProgress& publishProgressProvider(RootScope& scope) {
  return scope.provide<PublishProgress>([] { return new PublishProgress(nullptr); });
}

}  // namespace quarn
