#pragma once

namespace quarn {

// The media kind of a draft. A record carries it as the position plus one (NO_FILE 1 ... AUDIO 4).
enum class FileType { NO_FILE, PICTURE, VIDEO, AUDIO };

namespace filetype {

constexpr int code(FileType type) {
  return static_cast<int>(type) + 1;
}

// 2, 3 and 4 map to their kinds; every other code is NO_FILE.
constexpr FileType fromCode(int code) {
  switch (code) {
    case 2:
      return FileType::PICTURE;
    case 3:
      return FileType::VIDEO;
    case 4:
      return FileType::AUDIO;
    default:
      return FileType::NO_FILE;
  }
}

}  // namespace filetype

}  // namespace quarn
