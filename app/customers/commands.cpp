// The customer records' commands: the customer module and the loyalty module's lookups.
#include "app/customers/commands.hpp"

#include "app/core/command_args.hpp"
#include "app/customers/customer_import.hpp"
#include "app/customers/customers.hpp"
#include "app/database/lifecycle.hpp"

namespace tw {

// Runs when CreateCustomerArgs below reads its "customer" field. It stands outside the unnamed
// namespace because the JSON library finds it by argument-dependent lookup, which does not look
// into unnamed namespaces. The name goes through textField, the other fields through
// optionalTextField.
void from_json(const Json& json, NewCustomer& c) {
  textField(json, "name", c.name);
  optionalTextField(json, "phone", c.phone);
  optionalTextField(json, "email", c.email);
  optionalTextField(json, "dob", c.dob);
  optionalTextField(json, "anniversary", c.anniversary);
  optionalTextField(json, "address", c.address);
  optionalTextField(json, "city", c.city);
  optionalTextField(json, "loyalty_tier", c.loyalty_tier);
}

namespace {

struct PhoneArgs {
  JsText phone;
};
void from_json(const Json& json, PhoneArgs& args) { field(json, "phone", args.phone); }

struct CreateCustomerArgs {
  NewCustomer customer;
};
void from_json(const Json& json, CreateCustomerArgs& args) {
  field(json, "customer", args.customer);
}

// The phone is read with field, while name and dob go through optionalField, since the lookup is
// by phone and the other two only serve a customer who has to be created.
struct FindOrCreateArgs {
  JsText phone;
  JsText name;
  JsText dob;
};
void from_json(const Json& json, FindOrCreateArgs& args) {
  field(json, "phone", args.phone);
  optionalField(json, "name", args.name);
  optionalField(json, "dob", args.dob);
}

struct CsvArgs {
  std::string text;
};
void from_json(const Json& json, CsvArgs& args) { field(json, "text", args.text); }

// Header and rows have the shape customers.readCsv answers with, so a caller can read a file once
// and import it in batches. firstRow is the file row of the batch's first record: with batches of
// 100 the first starts at 2, as the header is row 1, and the second at 102.
struct CsvRowsArgs {
  CustomerCsv csv;
  long long firstRow = 2;
};
void from_json(const Json& json, CsvRowsArgs& args) {
  field(json, "header", args.csv.header);
  field(json, "rows", args.csv.rows);
  field(json, "firstRow", args.firstRow);
}

}  // namespace

// The lambdas that need the database call getDatabase() when their command runs, not at
// registration, so the registry holds on to no database handle.
void registerCustomerCommands(CommandRegistry& registry) {
  registry.add<CreateCustomerArgs>("customers.create", [](const CreateCustomerArgs& args) {
    return createCustomer(getDatabase(), args.customer);
  });
  registry.add<UpdateRowArgs>("customers.update", [](const UpdateRowArgs& args) {
    updateCustomer(getDatabase(), args.id, args.fields.values);
  });
  registry.add<IdArgs>("customers.delete",
                       [](const IdArgs& args) { deleteCustomer(getDatabase(), args.id); });
  registry.add<TextArgs>("customers.search", [](const TextArgs& args) {
    return searchCustomers(getDatabase(), args.text.text);
  });
  registry.add<CsvArgs>("customers.previewCsv",
                        [](const CsvArgs& args) { return previewCustomerCsv(args.text); });
  registry.add<CsvArgs>("customers.readCsv",
                        [](const CsvArgs& args) { return Json(parseCustomerCsv(args.text)); });
  // Rows that cannot be imported come back in the result's log and failed count; they do not make
  // the command itself fail.
  registry.add<CsvRowsArgs>("customers.importCsvRows", [](const CsvRowsArgs& args) {
    return importCustomerRows(getDatabase(), args.csv, args.firstRow);
  });
  registry.add("customers.getAll", [] { return getAllCustomers(getDatabase()); });
  registry.add("customers.getVip", [] { return getVipCustomers(getDatabase()); });
  registry.add("customers.recomputeSegments", [] { recomputeCustomerSegments(getDatabase()); });
  registry.add<IdArgs>("customers.getById", [](const IdArgs& args) {
    return orNull(getCustomerById(getDatabase(), args.id));
  });
  registry.add<PhoneArgs>("customers.getByPhone", [](const PhoneArgs& args) {
    return orNull(getCustomerByPhone(getDatabase(), args.phone.text));
  });
  registry.add<FindOrCreateArgs>("customers.findOrCreate", [](const FindOrCreateArgs& args) {
    return findOrCreateCustomer(getDatabase(), args.phone.text, args.name.text, args.dob.text);
  });
}

}  // namespace tw
