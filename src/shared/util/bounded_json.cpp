/*
 * Parses JSON into a tree while limiting its depth and number of values. The parser reports each
 * token to BoundedSax, which checks the limits first and only then passes the token to the
 * library's tree builder. A callback that returns false ends the parse, and BoundedSax remembers
 * why, so that parseBoundedJson() can word the error.
 */
#include "shared/util/bounded_json.h"

#include <limits>

namespace quarn {

namespace {

// The library's own tree builder, with a count of open containers that refuses the one too many.
class BoundedSax {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

  BoundedSax(Json& root, std::size_t maxValues) : _dom(root, /*allow_exceptions=*/false), _left(maxValues) {}

  // Counting comes first, so a refused value never reaches the builder. With maxValues 2, "[1,2]"
  // stops at the 2: the array and the 1 have used both.
  bool null() { return _count() && _dom.null(); }
  bool boolean(bool value) { return _count() && _dom.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return _count() && _dom.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return _count() && _dom.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return _count() && _dom.number_float(value, text);
  }
  bool string(Json::string_t& value) { return _count() && _dom.string(value); }
  bool binary(Json::binary_t& value) { return _count() && _dom.binary(value); }
  // Keys are not counted, only their values: {"a":1} counts as two, the object and the 1.
  bool key(Json::string_t& value) { return _dom.key(value); }

  bool start_object(std::size_t size) { return _count() && _open() && _dom.start_object(size); }
  bool start_array(std::size_t size) { return _count() && _open() && _dom.start_array(size); }
  bool end_object() {
    // Leaving a container gives its level back, so siblings don't add up: "[[],[]]" peaks at depth
    // 2.
    --_depth;
    return _dom.end_object();
  }
  bool end_array() {
    --_depth;
    return _dom.end_array();
  }

  // Reached for malformed text, not when a limit stops the parse; _error is then still empty.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    _error = ex.what();
    _position = position;
    return false;
  }

  bool tooDeep() const { return _tooDeep; }
  bool tooMany() const { return _tooMany; }
  const std::string& error() const { return _error; }
  std::size_t position() const { return _position; }

 private:
  bool _open() {
    // The 128th open container still passes; the 129th sets the flag and is refused.
    if (++_depth <= kMaxJsonDepth) return true;
    _tooDeep = true;
    return false;
  }
  bool _count() {
    if (_left > 0) {
      --_left;
      return true;
    }
    _tooMany = true;
    return false;
  }

  Dom _dom;
  int _depth = 0;
  // Values that may still be accepted; tested before it is lowered, so it can't wrap below zero.
  std::size_t _left;
  bool _tooDeep = false;
  bool _tooMany = false;
  std::string _error;
  std::size_t _position = 0;
};

}  // namespace

std::optional<Json> parseBoundedJson(QByteArrayView bytes, std::string* error) {
  // The largest size_t serves as "no limit" on the count; the depth limit still applies.
  return parseBoundedJson(bytes, error, std::numeric_limits<std::size_t>::max());
}

std::optional<Json> parseBoundedJson(QByteArrayView bytes, std::string* error, std::size_t maxValues) {
  Json root;
  BoundedSax sax(root, maxValues);
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  bool ok = false;
  try {
    ok = Json::sax_parse(begin, end, &sax);
  } catch (const Json::exception& e) {
    // The tree builder throws only on a value it cannot hold; treat it as unreadable.
    if (error) *error = e.what();
    return std::nullopt;
  }
  // After a failed parse root may hold part of a tree, so it is returned only on success.
  if (ok) return root;
  if (error) {
    // The limits are asked first, because sax.error() has no text when one of them ended the
    // parse.
    if (sax.tooDeep()) {
      *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else if (sax.tooMany()) {
      *error = "more than " + std::to_string(maxValues) + " values";
    } else {
      *error = sax.error();
    }
  }
  return std::nullopt;
}

}  // namespace quarn
