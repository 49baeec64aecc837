#pragma once

#include <QByteArrayView>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quarn {

using Json = nlohmann::ordered_json;

// Deepest nesting accepted from outside. Copying, comparing, printing and destroying a value walk it
// recursively, so a deeper value must never be built.
inline constexpr int kMaxJsonDepth = 128;

// Parses one JSON text (UTF-8, nothing but blanks after the value). A container opened past
// kMaxJsonDepth levels stops the parse at once, so no too-deep value ever exists. None when the text
// is not JSON or nests too deep; `error` then says why and where.
std::optional<Json> parseBoundedJson(QByteArrayView bytes, std::string* error = nullptr);

// The same, also refusing a text of more than `maxValues` values (every member, element and the
// root count): a small text of many tiny values ("[{},{},…]") builds a tree many times its size,
// and this stops the parse before that.
std::optional<Json> parseBoundedJson(QByteArrayView bytes, std::string* error, std::size_t maxValues);

}  // namespace quarn
