// The staff module's commands: users, PIN checks and the owner's second factor.
#include "app/staff/commands.hpp"

#include "app/core/command_args.hpp"
#include "app/database/lifecycle.hpp"
#include "app/staff/totp.hpp"
#include "app/staff/users.hpp"

namespace tw {

namespace {

// The one check of this text's form at this layer is that it is JSON text; the length and digits
// are judged later, when the PIN is compared or stored.
struct PinArgs {
  std::string pin;
};
// Found by argument-dependent lookup when the command's JSON is converted, so it must share a
// namespace with its struct. A number such as 1111 is refused with "pin must be text" rather than
// turned into digits.
void from_json(const Json& json, PinArgs& args) { field(json, "pin", args.pin); }

struct CreateUserArgs {
  std::string username;
  std::string pin;
  std::string role;
};
void from_json(const Json& json, CreateUserArgs& args) {
  field(json, "username", args.username);
  field(json, "pin", args.pin);
  field(json, "role", args.role);
}

struct UserPinArgs {
  std::int64_t id = 0;
  std::string pin;
};
void from_json(const Json& json, UserPinArgs& args) {
  field(json, "id", args.id);
  field(json, "pin", args.pin);
}

// What a page remembers of a signed-in user. All three values are matched against the stored row,
// so a stale name or role finds nothing.
struct SessionUserArgs {
  std::int64_t id = 0;
  std::string username;
  std::string role;
};
void from_json(const Json& json, SessionUserArgs& args) {
  field(json, "id", args.id);
  field(json, "username", args.username);
  field(json, "role", args.role);
}

struct UserRoleArgs {
  std::int64_t id = 0;
  std::string role;
};
void from_json(const Json& json, UserRoleArgs& args) {
  field(json, "id", args.id);
  field(json, "role", args.role);
}

struct TotpSecretArgs {
  std::int64_t id = 0;
  std::string secret;
};
void from_json(const Json& json, TotpSecretArgs& args) {
  field(json, "id", args.id);
  field(json, "secret", args.secret);
}

struct TotpEnrolledArgs {
  std::int64_t id = 0;
  // The default carries meaning: {"id": 1} alone marks user 1 as enrolled, and undoing it takes an
  // explicit false.
  bool enrolled = true;
};
void from_json(const Json& json, TotpEnrolledArgs& args) {
  field(json, "id", args.id);
  optionalField(json, "enrolled", args.enrolled);
}

struct OtpauthUriArgs {
  std::string account;
  std::string secret;
  // Used when the caller names no issuer; from_json overwrites it only if the key is given.
  std::string issuer{kTotpIssuer};
};
void from_json(const Json& json, OtpauthUriArgs& args) {
  field(json, "account", args.account);
  field(json, "secret", args.secret);
  optionalField(json, "issuer", args.issuer);
}

struct VerifyTotpArgs {
  std::string secret;
  std::string code;
};
void from_json(const Json& json, VerifyTotpArgs& args) {
  field(json, "secret", args.secret);
  field(json, "code", args.code);
}

}  // namespace

// Each database handler calls getDatabase() when it runs, not when it is registered, so the
// database may be closed and reopened between commands. The registered names and JSON keys are the
// contract with callers.
void registerStaffCommands(CommandRegistry& registry) {
  registry.add<PinArgs>("users.findUserByPin", [](const PinArgs& args) {
    // An empty optional becomes JSON null, so an unmatched PIN is an ordinary answer and not an
    // error.
    return orNull(findUserByPin(getDatabase(), args.pin));
  });
  registry.add<SessionUserArgs>("users.findSessionUser", [](const SessionUserArgs& args) {
    return orNull(findSessionUser(getDatabase(), args.id, args.username, args.role));
  });

  registry.add("users.pinHashInputs", [] { return pinHashInputs(getDatabase()); });
  registry.add("users.listUsers", [] { return listUsers(getDatabase()); });
  // Answers with no value; a refused role or PIN reaches the caller as the error thrown by
  // createUser.
  registry.add<CreateUserArgs>("users.createUser", [](const CreateUserArgs& args) {
    createUser(getDatabase(), args.username, args.pin, args.role);
  });
  registry.add<UserPinArgs>("users.updateUserPin", [](const UserPinArgs& args) {
    updateUserPin(getDatabase(), args.id, args.pin);
  });
  registry.add<UserRoleArgs>("users.updateUserRole", [](const UserRoleArgs& args) {
    updateUserRole(getDatabase(), args.id, args.role);
  });
  registry.add<IdArgs>("users.deleteUser",
                       [](const IdArgs& args) { deleteUser(getDatabase(), args.id); });
  registry.add<IdArgs>("users.isTotpEnrolled",
                       [](const IdArgs& args) { return isTotpEnrolled(getDatabase(), args.id); });
  registry.add<TotpSecretArgs>("users.saveTotpSecret", [](const TotpSecretArgs& args) {
    saveTotpSecret(getDatabase(), args.id, args.secret);
  });
  registry.add<TotpEnrolledArgs>("users.markTotpEnrolled", [](const TotpEnrolledArgs& args) {
    markTotpEnrolled(getDatabase(), args.id, args.enrolled);
  });
  // Null covers both an unknown id and a user without a secret, so the caller can't tell them
  // apart here.
  registry.add<IdArgs>("users.getTotpSecret", [](const IdArgs& args) {
    return orNull(getTotpSecret(getDatabase(), args.id));
  });
  // The totp commands don't touch the database: a generated secret is lost unless
  // users.saveTotpSecret stores it, and a successful totp.verifyTotp enrols nobody until
  // users.markTotpEnrolled is called.
  registry.add("totp.generateTotpSecret", [] { return generateTotpSecret(); });
  registry.add<OtpauthUriArgs>("totp.buildOtpauthUri", [](const OtpauthUriArgs& args) {
    return buildOtpauthUri(args.account, args.secret, args.issuer);
  });
  registry.add<VerifyTotpArgs>("totp.verifyTotp", [](const VerifyTotpArgs& args) {
    return verifyTotp(args.secret, args.code);
  });
}

}  // namespace tw
