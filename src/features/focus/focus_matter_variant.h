#pragma once

#include "features/editor/domain/space_matter.h"

#include <QVariantMap>

namespace quarn {

// A matter as QML holds it (id, teamId, userId, title, kind, userName, participateCount,
// createdTime) and back.
QVariantMap focusMatterToVariant(const SpaceMatter& matter);
SpaceMatter focusMatterFromVariant(const QVariantMap& map);

}  // namespace quarn
