/*
 * Turns a document into indented text in one recursive pass that appends to a single string. The
 * value's type picks the form, and members and elements are written one level deeper than their
 * container.
 */
#include "app/core/json_text.hpp"

#include <cmath>

#include "app/core/json_writer.hpp"
#include "app/core/numbers.hpp"

namespace tw {

namespace {

// Written in place, without a text per member: a return's document has thousands of them.
void newline(int level, std::string& out) {
  out += '\n';
  out.append(static_cast<std::size_t>(level) * 2, ' ');
}

void write(const Json& value, int depth, std::string& out) {
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out += "{";
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ",";
      first = false;
      newline(depth + 1, out);
      appendJsonString(out, key);
      out += ": ";
      write(member, depth + 1, out);
    }
    // Uses the container's own depth, so the closing bracket lines up with the line that opened
    // it.
    newline(depth, out);
    out += "}";
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ",";
      newline(depth + 1, out);
      write(value[i], depth + 1, out);
    }
    newline(depth, out);
    out += "]";
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    // The library's dump would write 18.0 where the page writes 18. Non-finite values are caught
    // first because jsNumberText would give NaN or Infinity, which JSON lacks.
    out += std::isfinite(number) ? jsNumberText(number) : "null";
  } else if (value.is_string()) {
    appendJsonString(out, value.get_ref<const std::string&>());
  } else if (value.is_number_integer() && !value.is_number_unsigned()) {
    // Unsigned values take the last branch, since those above 9223372036854775807 do not fit
    // std::int64_t.
    appendJsonNumber(out, value.get<std::int64_t>());
  } else {
    appendJson(out, value);
  }
}

}  // namespace

std::string indentedJsonText(const Json& value) {
  std::string out;
  write(value, 0, out);
  return out;
}

}  // namespace tw
