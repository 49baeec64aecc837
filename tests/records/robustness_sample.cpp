/*
 * Parses one fixed JSON literal afresh at each call, so a caller can drop or retype members in its
 * own copy without affecting another caller.
 */
#include "robustness_sample.h"

namespace quarn::test {

// A record touching every key the readers look at, plus a comment, a vote and a space.
Json sample() {
  // block_data is text holding JSON, not a nested object: the raw literal passes the backslashes
  // through and the parser turns them into quotes. okr_to carries an offset where the other times
  // end in Z, so it names 2026-01-31T16:00:00Z, a day earlier in UTC than its digits suggest.
  return Json::parse(R"json({
    "id": "r1", "user_id": "u1", "team_id": "t1", "title": "T", "content": "C",
    "cover": {"file_name": "c.jpg", "file_size": 3}, "files": [{"file_name": "a.jpg"}],
    "file_type": 2, "record_type": 1, "permissions": 1, "appreciate_count": 2, "comment_count": 1,
    "okr_from": "2026-01-01T00:00:00Z", "okr_to": "2026-02-01T00:00:00+08:00", "is_deleted": false,
    "created_time": "2026-01-01T00:00:00Z", "updated_time": "2026-01-01T00:00:00Z", "block_type": 15,
    "block_data": "{\"items\":[{\"text\":\"a\",\"done\":true}]}", "joinable": true, "matter_kind": 2,
    "matter_deadline": "2026-01-09T15:59:59Z", "participate_count": 3, "matter_last_name": "Ann",
    "matter_last_text": "ok", "viewer_liked": true, "vote_counts": {"o0": 1}, "vote_mine": "o0",
    "user_name": "Ann", "user_nickname": "an", "user_avatar": {"file_name": "me.jpg"},
    "comment": "x", "content_id": "r1", "reply_count": 1, "root_comment_id": "c0",
    "counts": {"o0": 2}, "total": 2, "mine": "o0", "closed": false, "deadline": "2026-01-02T00:00:00Z",
    "winners": ["o0"], "matter_id": "m1", "kind": 1, "until": "2026-01-01T00:30:00Z", "name": "Crew",
    "avatar": {"file_name": "t.png"}, "size": 3, "goal_enabled": true, "cards_disabled": [12],
    "admin_ids": ["u1"], "visibility": 1, "team": {"id": "t1"}, "admin_info": [{"user_id": "u1"}],
    "activity": {"r1": 5}, "next_page_state": "p2"
  })json");
}

}  // namespace quarn::test
