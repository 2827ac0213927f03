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
  // A caller that reads a file itself takes the open file as the answer (true), and with it the
  // descriptor; otherwise (false) the descriptor stays the callee's.
  virtual bool takeFile(int /*fd*/) { return false; }
};

using ResponderPtr = std::shared_ptr<Responder>;

}  // namespace tw
