#pragma once
// How a page call is answered. Implementations may be called from any thread.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace tw {

class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(nlohmann::json value) = 0;
  virtual void reject(std::string error) = 0;
};

using ResponderPtr = std::shared_ptr<Responder>;

}  // namespace tw
