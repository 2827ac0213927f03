#pragma once
#include <stdexcept>

namespace tw {

// A refused operation. Its message is the system's own text and reaches the user unchanged.
class UserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure reported by the SQL engine; the message is the engine's own.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tw
