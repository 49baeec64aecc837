#!/usr/bin/env bash
# Writes today's demo AI-assistant session logs under <folder>/.claude/projects, so the footprint
# scanner has something to read on a machine without an assistant: `demo-sessions.sh <folder>`.
set -euo pipefail
root="${1:?usage: demo-sessions.sh <folder>}"
day="$(date +%Y-%m-%d)"
zone="$(date +%:z)"
at() { printf '%sT%s%s' "$day" "$1" "$zone"; }
prompt() { printf '{"type":"user","timestamp":"%s","cwd":"%s","message":{"role":"user","content":"%s"}}\n' "$(at "$1")" "$2" "$3"; }
edit() { printf '{"type":"assistant","timestamp":"%s","message":{"content":[{"type":"tool_use","name":"Edit","input":{"file_path":"%s"}}]}}\n' "$(at "$1")" "$2"; }
write() {
  local dir="$root/.claude/projects/$1"
  mkdir -p "$dir"
  cat > "$dir/$2.jsonl"
}
{
  prompt 09:05:00 /home/demo/work/quarn "Add the card palette sheet with three groups"
  edit 09:12:00 /home/demo/work/quarn/src/features/editor/presentation/CardPaletteSheet.qml
  prompt 09:24:00 /home/demo/work/quarn "Cells should appear in place when capabilities load"
  edit 09:31:00 /home/demo/work/quarn/src/features/editor/presentation/card_palette_model.cpp
} | write -home-demo-work-quarn palette
{
  prompt 10:40:00 /home/demo/work/quarn "修复可见范围保存失败后状态栏不回退的问题"
  edit 10:52:00 /home/demo/work/quarn/src/features/editor/presentation/visibility_saver.cpp
  prompt 11:06:00 /home/demo/work/quarn "两次快速选择要按顺序发出"
} | write -home-demo-work-quarn visibility
{
  prompt 14:10:00 /home/demo/notes "Summarise this week's reading notes into three bullets"
  edit 14:18:00 /home/demo/notes/week-50.md
} | write -home-demo-notes notes
echo "$root"
