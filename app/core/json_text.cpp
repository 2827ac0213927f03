#include "app/core/json_text.hpp"

#include <cmath>

#include "app/core/numbers.hpp"

namespace tw {

namespace {

void write(const Json& value, int depth, std::string& out) {
  auto newline = [&](int level) {
    out += "\n" + std::string(static_cast<std::size_t>(level) * 2, ' ');
  };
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
      newline(depth + 1);
      out += Json(key).dump() + ": ";
      write(member, depth + 1, out);
    }
    newline(depth);
    out += "}";
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ",";
      newline(depth + 1);
      write(value[i], depth + 1, out);
    }
    newline(depth);
    out += "]";
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    out += std::isfinite(number) ? jsNumberText(number) : "null";
  } else {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

std::string indentedJsonText(const Json& value) {
  std::string out;
  write(value, 0, out);
  return out;
}

}  // namespace tw
