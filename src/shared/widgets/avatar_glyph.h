#pragma once

#include <QString>

namespace quarn {

// The one character shown by an avatar without a picture: the first user-perceived character
// of the trimmed name that holds a basic Latin letter, a digit, "_" or a CJK ideograph
// (U+4E00..U+9FA5); else the name's first user-perceived character; `fallback` for a blank name.
QString avatarGlyph(const QString& name, const QString& fallback);

}  // namespace quarn
