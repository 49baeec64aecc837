#pragma once

#include <QString>

#include <optional>

namespace quarn {

// The English (english = true) or Chinese text of a service reason key; none for an unknown key.
std::optional<QString> errorMessageForReason(const QString& reason, bool english);

// None for a missing or empty reason, else its text in English when the active locale's name
// starts with "en", otherwise in Chinese.
std::optional<QString> localizedReason(const std::optional<QString>& reason);

// Every known reason key, in table order.
QStringList knownReasonKeys();

}  // namespace quarn
