#pragma once

#include <QString>

namespace quarn::footprint {

// The first `units` UTF-16 code units of `text`; a cut never splits a surrogate pair.
QString cutUnits(const QString& text, qsizetype units);

// `text` cut to `units` code units followed by "…" when it is longer than that.
QString cutWithEllipsis(const QString& text, qsizetype units);

}  // namespace quarn::footprint
