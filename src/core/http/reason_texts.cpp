/*
 * Turns the service's raw reason key into an English or Chinese sentence. The texts sit in one
 * constexpr table; the first lookup builds a hash from key to row, and later lookups share it.
 * localizedReason drops absent and empty keys, chooses the language and passes on to
 * errorMessageForReason, which answers nullopt for a key the table lacks, so a caller such as
 * httpErrMsg can put its own fallback there. knownReasonKeys walks the table itself and needs
 * neither the hash nor a language.
 */
#include "core/http/reason_texts.h"

#include "l10n/app_localizations.h"

#include <QHash>
#include <QStringList>

#include <array>

namespace quarn {

namespace {

// Plain pointers to string literals keep this a literal type, so the whole table can be constexpr
// and needs no construction at startup. Literals live as long as the program, so a row's pointers
// stay valid wherever the row is used. The table's type fixes its number of rows, and that number
// has to change along with the rows: too many rows don't compile, while too few compile silently
// and leave rows of null pointers at the end.
struct ReasonRow {
  // Compared whole and case-sensitively with the service's "reason". It must be ASCII, because
  // both readers of the table convert it with fromLatin1, which would split a multi-byte UTF-8
  // character into several and make the key unfindable. Two keys may share a text in one language
  // and differ in the other, as "device_id_required" and "device_id_required_v2" do, so rows can't
  // be merged by looking at the English alone.
  const char* key;
  // Shown as it stands, with no placeholders filled in. A limit is therefore part of both the key
  // and the text: "name_too_long_20" says 20, and a reason "name_too_long_30" would need its own
  // row, or the caller's fallback appears.
  const char* english;
  // The compiler must emit these literals as UTF-8, because errorMessageForReason decodes them
  // with fromUtf8; under another execution character set the text would come out garbled.
  const char* chinese;
};

// One short sentence per key, without a final full stop. A key ending in "_<number>" states
// that limit in both texts; a key about a request field keeps the field's name in both.
constexpr std::array<ReasonRow, 146> kReasons{{
    {"account_deregistered_or_disabled", "This account has been deregistered or disabled",
     "该账号已注销或被禁用"},
    {"account_disabled", "This account has been disabled", "该账号已被禁用"},
    {"admin_required", "Admin permission is required", "需要管理员权限"},
    {"ai_service_not_configured", "The AI service is not configured", "AI 服务未配置"},
    {"already_admin", "This member is already an admin", "该成员已是管理员"},
    {"already_processed", "This has already been processed", "已处理过"},
    {"application_not_found", "Application not found", "申请不存在"},
    {"application_pending_already", "You already have an application pending", "已有待审核的申请"},
    {"application_reason_too_long_200", "Application reason can't exceed 200 characters",
     "申请理由长度不能超过 200"},
    {"auth_code_required", "auth_code is required", "auth_code 必填"},
    {"bio_too_long_60", "Bio can't exceed 60 characters", "简介长度不能超过 60"},
    {"can_only_recall_own_message", "You can only recall your own messages", "只能撤回自己的消息"},
    {"cannot_dm_self", "You can't send a direct message to yourself", "不能给自己发私信"},
    {"cannot_operate_on_self", "You can't do this to yourself", "不能对自己进行此操作"},
    {"cannot_transfer_to_self", "You can't transfer to yourself", "不能转让给自己"},
    {"cannot_wave_at_self", "You can't wave at yourself", "不能和自己打招呼"},
    {"captcha_daily_limit_reached", "Today's limit of verification codes has been reached",
     "今日验证码次数已达上限"},
    {"captcha_expired", "Verification code has expired", "验证码已过期"},
    {"captcha_incorrect", "Incorrect verification code", "验证码错误"},
    {"captcha_required", "captcha is required", "captcha 必填"},
    {"captcha_send_too_frequent", "Verification codes are requested too often, please try again later",
     "验证码发送过于频繁,请稍后再试"},
    {"captcha_too_many_attempts", "Too many verification attempts, please request a new code",
     "验证码尝试次数过多,请重新获取"},
    {"code_required", "code is required", "code 必填"},
    {"comment_contains_violation", "Comment contains prohibited content", "评论包含违规内容"},
    {"comment_content_empty", "Comment can't be empty", "评论内容不能为空"},
    {"comment_not_found", "Comment not found", "评论不存在"},
    {"comment_required", "comment is required", "comment 必填"},
    {"comment_too_long_500", "Comment can't exceed 500 characters", "评论长度不能超过 500"},
    {"content_before_required", "content_before is required", "content_before 必填"},
    {"content_id_required", "content_id is required", "content_id 必填"},
    {"content_not_found", "Content not found", "内容不存在"},
    {"content_or_attachment_required", "Please enter content or add an attachment", "请输入内容或附件"},
    {"content_violation_edit_failed", "Content contains prohibited information, editing failed",
     "内容包含违规信息,修改失败"},
    {"content_violation_publish_failed", "Content contains prohibited information, publishing failed",
     "内容包含违规信息,发布失败"},
    {"conversation_id_empty", "conversation_id can't be empty", "conversation_id 不能为空"},
    {"coordinates_out_of_range", "coordinates are out of range", "coordinates 超出范围"},
    {"date_out_of_range", "date is out of range", "date 超出范围"},
    {"date_required", "date is required", "date 必填"},
    {"device_id_missing", "device_id is missing", "缺少 device_id"},
    {"device_id_required", "device_id is required", "device_id 必填"},
    {"device_id_required_v2", "device_id is required", "请提供 device_id"},
    {"email_too_long_100", "Email can't exceed 100 characters", "邮箱长度不能超过 100"},
    {"feedback_content_empty", "Feedback can't be empty", "反馈内容不能为空"},
    {"feedback_too_long_2000", "Feedback can't exceed 2000 characters", "反馈长度不能超过 2000"},
    {"focus_ended", "This focus has already ended", "该专注已结束"},
    {"focus_not_found", "Focus not found", "专注不存在"},
    {"group_chat_admin_only", "Only admins can do this in the group chat", "群聊中仅管理员可以操作"},
    {"group_name_required", "group_name is required", "group_name 必填"},
    {"group_name_too_long_20", "Group name can't exceed 20 characters", "分组名称长度不能超过 20"},
    {"group_not_found", "Group not found", "分组不存在"},
    {"huawei_phone_format_invalid", "Invalid phone format", "phone 格式无效"},
    {"id_required", "id is required", "id 必填"},
    {"image_violation_publish_failed", "Image contains prohibited content, publishing failed",
     "图片包含违规内容,发布失败"},
    {"invalid_date_format", "Invalid date format", "date 格式无效"},
    {"invalid_email_format", "Invalid email format", "email 格式无效"},
    {"invalid_id", "Invalid id", "无效的 id"},
    {"invalid_peer_id", "Invalid peer_id", "无效的 peer_id"},
    {"invalid_permissions_value", "Invalid permissions value", "无效的 permissions 值"},
    {"invalid_phone_format", "Invalid phone format", "phone 格式无效"},
    {"invalid_poll_option", "Invalid poll option", "无效的投票选项"},
    {"invalid_refresh_token", "Invalid refresh_token", "无效的refresh_token"},
    {"invalid_request_body", "Invalid request body", "无效的请求体"},
    {"invalid_room_id", "Invalid room_id", "无效的 room_id"},
    {"invalid_space_type", "Invalid space_type", "无效的 space_type"},
    {"invalid_time_window", "Invalid time_window", "无效的 time_window"},
    {"invalid_to_user_id", "Invalid to_user_id", "无效的 to_user_id"},
    {"invalid_visibility_range", "Invalid visibility_range", "无效的 visibility_range"},
    {"join_space_to_participate", "Join this space to participate", "加入该空间后才能参与"},
    {"join_space_to_view", "Join this space to view", "加入该空间后才能查看"},
    {"link_expired", "This link has expired", "链接已过期"},
    {"link_id_required", "link_id is required", "link_id 必填"},
    {"matter_already_ended", "This matter has already ended", "这件事已结束"},
    {"matter_not_found", "Matter not found", "这件事不存在"},
    {"matter_not_found_or_deleted", "Matter not found or deleted", "这件事不存在或已删除"},
    {"member_grouping_disabled", "Member groups are turned off in this space", "该空间未开启成员分组"},
    {"memo_color_too_long", "Note colour is too long", "记录颜色值过长"},
    {"message_already_sent", "This message has already been sent", "消息已发送"},
    {"message_content_empty", "Message can't be empty", "消息内容不能为空"},
    {"message_not_found", "Message not found", "消息不存在"},
    {"name_change_once_per_90_days", "The name can be changed only once every 90 days",
     "名称每 90 天只能修改一次"},
    {"name_keyword_required", "name_keyword is required", "name_keyword 必填"},
    {"name_required", "name is required", "name 必填"},
    {"name_too_long_20", "Name can't exceed 20 characters", "名称长度不能超过 20"},
    {"nickname_too_long_20", "Nickname can't exceed 20 characters", "昵称长度不能超过 20"},
    {"no_permission_edit_others_avatar", "You don't have permission to edit others' avatars",
     "无权修改他人头像"},
    {"no_permission_join_poll", "You don't have permission to join this poll", "无权参与该投票"},
    {"no_permission_others_group", "You don't have permission to change others' groups",
     "无权操作他人的分组"},
    {"no_permission_to_delete", "You don't have permission to delete this", "无权删除"},
    {"no_permission_to_edit", "You don't have permission to edit this", "无权修改"},
    {"no_permission_to_view", "You don't have permission to view this", "无权查看"},
    {"no_permission_view_poll", "You don't have permission to view this poll", "无权查看该投票"},
    {"no_weather_data", "No weather data", "暂无天气数据"},
    {"not_a_focus_matter", "This matter is not a focus", "这件事不是专注"},
    {"not_a_poll", "This is not a poll", "这不是投票"},
    {"not_space_member", "Not a member of this space", "不是该空间成员"},
    {"not_team_member", "Not a member of this team", "不是该团队成员"},
    {"only_admin_can_pin", "Only admins can pin", "只有管理员能置顶"},
    {"only_initiator_or_admin_can_end", "Only the initiator or an admin can end this",
     "只有发起人或管理员能结束"},
    {"only_owner_can_appoint", "Only the owner can appoint admins", "只有所有者能任命管理员"},
    {"only_owner_can_dissolve", "Only the owner can dissolve this space", "只有所有者能解散空间"},
    {"only_owner_can_operate", "Only the owner can do this", "只有所有者能操作"},
    {"only_owner_can_transfer", "Only the owner can transfer ownership", "只有所有者能转让"},
    {"org_id_required", "org_id is required", "org_id 必填"},
    {"other_not_space_member", "The other person is not a member of this space", "对方不是该空间成员"},
    {"owner_must_transfer_before_leaving", "The owner must transfer ownership before leaving",
     "所有者需先转让才能退出"},
    {"personal_cannot_post_space_only", "Individuals can't post space-only notes",
     "个人不能发仅团队可见日志"},
    {"phone_already_bound", "This phone number is already bound", "该手机号已绑定"},
    {"phone_already_taken", "This phone number is already in use", "该手机号已被使用"},
    {"phone_and_captcha_required", "phone and captcha are required", "phone 和 captcha 必填"},
    {"phone_required", "phone is required", "phone 必填"},
    {"poll_closed", "This poll has closed", "投票已截止"},
    {"private_space_public_denied", "Notes in a private space can't be made public",
     "私密空间的记录不能设为所有人可见"},
    {"provider_and_id_token_required", "provider and id_token are required", "provider 和 id_token 必填"},
    {"qr_code_already_processed", "QR code has already been processed", "二维码已被处理"},
    {"qr_code_expired_refresh", "QR code has expired, please refresh and rescan", "二维码已过期,请刷新重扫"},
    {"qr_login_id_required", "qr_login_id is required", "qr_login_id 必填"},
    {"qr_session_expired", "QR session has expired", "QR会话已失效"},
    {"qr_session_not_found", "QR session not found", "QR会话不存在"},
    {"recall_time_exceeded", "The time for recalling this message has passed", "已超过可撤回时间"},
    {"refresh_token_required", "refresh_token is required", "请提供refresh_token"},
    {"region_too_long_50", "Region can't exceed 50 characters", "地区长度不能超过 50"},
    {"report_not_found", "Report not found", "举报不存在"},
    {"resource_not_found", "Not found", "不存在"},
    {"root_id_required", "root_id is required", "root_id 必填"},
    {"session_expired_relogin", "Your session has expired, please sign in again", "登录已失效,请重新登录"},
    {"space_admin_only_post", "Only admins can post notes in this space", "该空间仅管理员可以发记录"},
    {"space_desc_too_long_200", "Space description can't exceed 200 characters", "空间描述长度不能超过 200"},
    {"space_dissolved", "This space has been dissolved", "该空间已解散"},
    {"space_group_chat_closed", "This space's group chat is closed", "该空间群聊已关闭"},
    {"space_intro_too_long_200", "Space introduction can't exceed 200 characters",
     "空间介绍长度不能超过 200"},
    {"space_name_required", "space_name is required", "space_name 必填"},
    {"space_name_too_long_50", "Space name can't exceed 50 characters", "空间名称长度不能超过 50"},
    {"space_not_found", "Space not found", "空间不存在"},
    {"space_not_public_cannot_join", "This space isn't public and can't be joined", "该空间未公开,无法加入"},
    {"space_requires_approval", "Joining this space requires approval", "加入该空间需要审核"},
    {"target_not_admin", "The member is not an admin", "对方不是管理员"},
    {"target_not_team_member", "The member is not in this team", "对方不是该团队成员"},
    {"team_id_required", "team_id is required", "team_id 必填"},
    {"team_id_required_v2", "team_id is required", "请提供 team_id"},
    {"team_not_found", "Team not found", "团队不存在"},
    {"text_too_long_2000", "Text can't exceed 2000 characters", "文本长度不能超过 2000"},
    {"topic_not_found", "Topic not found", "话题不存在"},
    {"user_name_required", "user_name is required", "user_name 必填"},
    {"user_not_found", "User not found", "用户不存在"},
    {"user_not_found_or_deregistered", "User not found or deregistered", "用户不存在或已注销"},
    {"you_not_space_member", "You're not a member of this space", "你不是该空间成员"},
}};

// Maps each key to the address of its row in kReasons. The table has static storage, so these
// addresses hold for the whole run and the hash owns no rows. Returning a reference spares each
// lookup a copy of the hash object.
const QHash<QString, const ReasonRow*>& reasonIndex() {
  // A function-local static is built on the first call, and the language makes concurrent first
  // callers wait until it is finished. Being const afterwards, it can be read from several threads
  // without a lock. Building it here rather than at namespace scope also lets a lookup made during
  // another global's initialisation find a filled hash.
  static const QHash<QString, const ReasonRow*> index = [] {
    QHash<QString, const ReasonRow*> h;
    // The loop variable has to be a reference: with a copy, &row would point at a local that is
    // gone after the loop. insert() replaces an existing entry, so if a key were listed twice the
    // later row would win the lookup, while knownReasonKeys would still list both.
    for (const ReasonRow& row : kReasons) h.insert(QString::fromLatin1(row.key), &row);
    return h;
  }();
  return index;
}

}  // namespace

// The language is the caller's choice, so this lookup doesn't depend on the locale. With
// "bio_too_long_60" and english true it gives "Bio can't exceed 60 characters"; with false, the
// Chinese text with the same 60. "bio_too_long_80" gives nullopt, because the number is never
// parsed out of the key.
std::optional<QString> errorMessageForReason(const QString& reason, bool english) {
  // value() returns a default-constructed pointer, thus null, for an absent key and adds nothing
  // to the shared hash.
  const ReasonRow* row = reasonIndex().value(reason);
  if (!row) return std::nullopt;
  // Decodes into a new QString at each call, so the caller owns its text and may change it without
  // touching the table.
  return QString::fromUtf8(english ? row->english : row->chinese);
}

// Taking an optional lets a caller pass a reason that may be absent without testing it first; a
// plain QString, as httpErrMsg passes, converts implicitly. The result is nullopt both for no
// reason and for an unknown one, so callers can't tell these cases apart and handle them with one
// value_or.
std::optional<QString> localizedReason(const std::optional<QString>& reason) {
  // The absent case must be tested first, since reading through an empty optional is undefined.
  if (!reason || reason->isEmpty()) return std::nullopt;
  // The language is asked for at each call and not stored here. A text already handed out, such as
  // one kept in an exception's message, stays in the language it was made in.
  return errorMessageForReason(*reason, isEnglishByLocaleName());
}

// Follows the table's order. Taking the keys from reasonIndex() instead would give QHash's order,
// which is unspecified and can differ between runs.
QStringList knownReasonKeys() {
  QStringList keys;
  // size() is unsigned and reserve() takes the signed qsizetype, hence the explicit cast;
  // reserving up front avoids regrowing the list while it fills.
  keys.reserve(static_cast<qsizetype>(kReasons.size()));
  // Uses the same fromLatin1 conversion as the index, so a key from this list can be passed
  // straight to errorMessageForReason and finds its row.
  for (const ReasonRow& row : kReasons) keys.append(QString::fromLatin1(row.key));
  return keys;
}

}  // namespace quarn
