// The texts the MCP server gives AI clients: Chinese only, independent of the client language.
#include "mcp_protocol.h"

namespace quarn {

// Parsed on the first call and kept for the rest of the process; `handle` copies it into an
// answer, and `encodedFixedAnswer` keeps its own encoded copy. A tool's "name" needs a branch in
// `routeOfTool`, or it is listed but answers "unknown tool". The property names are a contract as
// well: `_footprints` reads "space", "since" and "user", and `_publish` reads "space", "replace"
// and "content" by these spellings. A syntax slip in the literal compiles but makes Json::parse
// throw at run time.
const McpProtocol::Json& McpProtocol::_tools() {
  // Tool descriptors in "tools/list" order: "name", "description", "inputSchema".
  static const Json tools = Json::parse(R"json([
  {
    "name": "quarn_spaces",
    "description": "列出我加入的 Quarn 空间,并标出哪些空间开启了 AI 足迹(没开的空间发不进去)。",
    "inputSchema": {
      "type": "object",
      "properties": {}
    }
  },
  {
    "name": "quarn_teammate_progress",
    "description": "读某个空间里大家的工作足迹 —— 知道队友做到哪一步了(哪些提交、动了哪些文件)。**开工前应当先调一次**:避免重复别人刚做完的活,或改到别人正在改的地方。可按人和时间过滤。",
    "inputSchema": {
      "type": "object",
      "properties": {
        "space": {
          "type": "string",
          "description": "空间 id(用 quarn_spaces 拿)"
        },
        "since": {
          "type": "string",
          "description": "只要这个时刻之后的足迹(ISO8601),例如今天零点"
        },
        "user": {
          "type": "string",
          "description": "只要某个人的(user_id)"
        }
      },
      "required": [
        "space"
      ]
    }
  },
  {
    "name": "quarn_scan_local",
    "description": "扫本机今天的 AI 会话,拿回**碎片**:会话标题、时间窗、git 提交标题、改过的文件。这些不是足迹 —— 归纳成\"做成了什么\"是你的活,归纳完再调 quarn_publish_footprint。返回里还有 **published_today**(今天已经发过的会话起点+标题):发布是追加合并,不看它就会把同一段活重复写进去。(扫描由 Quarn 桌面端做:它快、确定,而且知道哪些路径不能外传。)",
    "inputSchema": {
      "type": "object",
      "properties": {}
    }
  },
  {
    "name": "quarn_publish_footprint",
    "description": "把我这段时间的工作足迹发到 Quarn。同一天已经发过就自动并进那一条(一天一条,不刷屏)。足迹只给 AI 读,不出现在任何人的记录墙上。**有体量上限**:60 段会话 / 每段 20 条提交、30 个文件 / 单条 300 字 / 整份 32KB。超出的部分会被裁掉并在返回的 trimmed 里说明 —— 与其被裁,不如先合并同类项再发。",
    "inputSchema": {
      "type": "object",
      "properties": {
        "sessions": {
          "type": "array",
          "maxItems": 60,
          "description": "这段时间做成了什么。最多 60 段 —— 一天并成一条,几十段已是极重度使用;超了保留最近的,裁掉的量会在返回里说明",
          "items": {
            "type": "object",
            "properties": {
              "start": {
                "type": "string",
                "description": "开始时间(ISO8601)"
              },
              "end": {
                "type": "string",
                "description": "结束时间(ISO8601)"
              },
              "project": {
                "type": "string",
                "maxLength": 300,
                "description": "项目名(通常是仓库目录名)"
              },
              "title": {
                "type": "string",
                "maxLength": 300,
                "description": "这段活在做什么(一句话)"
              },
              "activeMin": {
                "type": "integer",
                "description": "实际投入分钟数"
              },
              "commits": {
                "type": "array",
                "items": {
                  "type": "string",
                  "maxLength": 300
                },
                "maxItems": 20,
                "description": "产出的提交标题 —— 足迹里最有信息的一维。最多 20 条、每条 300 字以内,超了会被裁掉(返回里的 trimmed 会说明)"
              },
              "files": {
                "type": "array",
                "items": {
                  "type": "string",
                  "maxLength": 300
                },
                "maxItems": 30,
                "description": "改动过的文件(相对仓库根;绝对路径会暴露本机目录结构)。最多 30 个"
              }
            },
            "required": [
              "title"
            ]
          }
        },
        "space": {
          "type": "string",
          "description": "发到哪个空间。**不传就走 Quarn 里设的默认**(没设过且恰好只有一个空间开了 AI 足迹,就用那个;否则只发给自己)。返回的 space 会告诉你实际发去了哪。空间没开 AI 足迹会被拒绝"
        },
        "replace": {
          "type": "boolean",
          "description": "整份覆盖今天那一条,而不是追加。重新归纳了全天就用它 —— 追加会让同一段活写进去两遍(措辞稍变就绕过了去重)"
        },
        "content": {
          "type": "string",
          "maxLength": 300,
          "description": "**这一天的一两句话总结**,写人话,不要写\"今天的工作足迹\"这种废话 —— 它是这条记录的正文,人扫一眼就看这句。举例:\"把登录改完上线了,顺手修掉两个老崩溃;下午在查导出慢的问题,还没定位到。\" 追加发布时**重写这一天的总结**(不是只写新增那段),正文会被覆盖成新的这句 —— 一天里做的事变多了,概括本来就该跟着变。"
        }
      },
      "required": [
        "sessions"
      ]
    }
  }
])json");
  // The limits in the schemas only inform the client, as `_callTool` does not check arguments
  // against them; `_publish` passes the sessions through `clampSessionsReporting` instead. The
  // same numbers recur in the descriptions and in `instructions()`. The limit of 60 sessions, for
  // example, stands in "maxItems", in two descriptions and in the instructions, so a change has to
  // reach all of them.
  return tools;
}

// The guidance a client receives in the "initialize" answer. It refers to tools and answer keys by
// name, so it has to follow the routes: "published_today" comes from `_scan`, while "space" and
// "trimmed" come from `_publish`. Its statement that an empty "space" means only the user can read
// the record matches the empty string `_publish` returns when no space was settled. Its duplicate
// rule, start plus title, uses the same two session fields that `_publishedToday` lists.
QString McpProtocol::instructions() {
  // Each entry is one line of the text and an empty entry is a blank line. The comma after every
  // literal matters: without it the compiler joins two neighbours into one line and reports
  // nothing.
  static const char* const lines[] = {
      "Quarn 工作足迹 —— 你和队友的 AI 之间同步进度的地方。",
      "",
      "开工前:如果这个项目对应某个 Quarn 空间,先用 quarn_teammate_progress 看一眼",
      "队友最近做到哪一步了(哪些提交、动了哪些文件)。这能避免你重复别人刚做完的活、",
      "或者改到别人正在改的地方。看到相关进展就在动手前告诉用户。",
      "",
      "收工时(或用户说\"发一下今天的足迹\"):",
      "  1. quarn_scan_local 拿本机今天的会话碎片(会话标题 / git 提交 / 改过的文件)。",
      "     返回里还有 published_today —— **今天你已经发过什么**,先看它;",
      "  2. **你来归纳** —— 碎片不是足迹。把零散会话并成几件\"做成了什么\",",
      "     title 写成一句人话的工作项,commits 保留人斟酌过的提交标题;",
      "  3. quarn_publish_footprint 发出去。同一天只会有一条,新内容并进那一条。",
      "",
      "【content 必须写】它是这条记录的正文,人扫一眼只看这句。写**这一天的一两句话",
      "总结**,人话,别写\"今天的工作足迹\"\"AI 工作记录\"这类废话 —— 每天都一模一样的",
      "标题等于没写。好的样子:\"把登录改完上线了,顺手修掉两个老崩溃;下午在查导出慢",
      "的问题,还没定位到。\"",
      "同一天再次发布时**重写整天的总结**(不是只描述新增那段),正文会被覆盖成新的",
      "这句 —— 一天里做的事变多了,概括本来就该跟着变。",
      "",
      "【别把同一段活发两遍】发布是追加合并,去重只认「起点 + 标题」。而你每次 scan",
      "拿到的都是**全天**碎片 —— 重新归纳时措辞稍有不同,就绕过了去重,同一段活会被",
      "写进去好几遍。两条路选一条:",
      "  · 只提交 published_today 里没有的那些(增量);",
      "  · 或者重新归纳全天,带 replace: true 整份覆盖 —— 想重写今天的说法时用这个,",
      "    比小心翼翼算增量更稳。",
      "",
      "【发到哪儿】space 不传就走 Quarn 里设的默认(没设过而恰好只有一个空间开了",
      "AI 足迹,就是那个)。返回里的 space 会告诉你实际发去了哪 —— 如果是空的,说明",
      "只发给了你自己、队友读不到,该提醒用户去 Quarn 设一下默认空间。",
      "",
      "写足迹的准绳:第一读者是**队友的 AI**,不是人。所以要写\"做成了什么\"(可验证的",
      "产出),不要写\"聊了什么\"(过程)。文件路径一律相对仓库根,绝不给绝对路径。",
      "",
      "体量有硬上限,别硬塞:一条足迹最多 60 段会话,每段最多 20 条提交、30 个文件,",
      "单条文本 300 字以内,整份数据 32KB 以内。超了服务端直接拒收;发布前若被裁剪,",
      "返回里会有 trimmed 告诉你裁掉了多少 —— 看到它就说明该精简了(合并同类提交、",
      "只留有信息量的那些),而不是原样再发一次。",
      "",
      "这些工具都由 Quarn 桌面端代发,凭证一步都不经过你。",
  };
  QStringList joined;
  // These are narrow literals, so the decoding is right only if the compiler stores them as UTF-8.
  for (const char* line : lines) joined.append(QString::fromUtf8(line));
  // The break goes between entries only: "a", "", "b" gives "a", a blank line and "b", with no
  // newline at the end. Unlike the tool list, this text is built anew on each call.
  return joined.join(u'\n');
}

}  // namespace quarn
