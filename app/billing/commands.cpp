// The bills module's commands: saving and voiding bills, their amounts and the sales reads.
#include "app/billing/commands.hpp"

#include "app/billing/bills.hpp"
#include "app/billing/sales.hpp"
#include "app/core/command_args.hpp"
#include "app/core/numbers.hpp"
#include "app/database/lifecycle.hpp"

namespace tw {

// Found by argument lookup, so they live in the records' namespace.
void from_json(const Json& json, CartLine& line) {
  // The JSON keys are what the caller sends, so a C++ member can be renamed freely but a key
  // cannot. A cart line's keys are in snake_case, while the bill around it uses camelCase.
  field(json, "product_id", line.productId);
  field(json, "product_name", line.productName);
  field(json, "quantity", line.quantity);
  field(json, "mrp", line.mrp);
  field(json, "selling_price", line.sellingPrice);
  // These three go through optionalField, so a line sent without them keeps the defaults CartLine
  // gives its members.
  optionalField(json, "purchase_price", line.purchasePrice);
  optionalField(json, "discount", line.discount);
  optionalField(json, "gst_rate", line.gstRate);
}

// Reads a whole sale as bills.create receives it. Only the lines and the payment mode are read
// with field; the rest may be left out and then stay at NewBill's defaults.
void from_json(const Json& json, NewBill& bill) {
  // Converting the array calls the CartLine overload above for its elements, which is why that
  // overload must be visible in this namespace.
  field(json, "lines", bill.lines);
  optionalField(json, "salesmanId", bill.salesmanId);
  optionalField(json, "salesmanName", bill.salesmanName);
  optionalField(json, "commissionPct", bill.commissionPct);
  field(json, "paymentMode", bill.paymentMode);
  optionalField(json, "cashReceived", bill.cashReceived);
  optionalField(json, "customerId", bill.customerId);
  optionalField(json, "customerName", bill.customerName);
  optionalField(json, "couponId", bill.couponId);
  optionalField(json, "couponCode", bill.couponCode);
  optionalField(json, "couponDiscount", bill.couponDiscount);
  optionalField(json, "pointsRedeemed", bill.pointsRedeemed);
  // The flag is read as an integer and then narrowed to a bool: 0 or a missing key gives false,
  // any other number, such as 1 or 2, gives true. The local starts at 0 so that a missing key has
  // a defined result.
  long long sendWhatsapp = 0;
  optionalField(json, "sendWhatsapp", sendWhatsapp);
  bill.sendWhatsapp = sendWhatsapp != 0;
  optionalField(json, "userName", bill.userName);
  optionalField(json, "receiptDate", bill.receiptDate);
}

namespace {

// The part of a sale its amounts depend on, as the cart sends it.
struct AmountsArgs {
  // A full NewBill, so that saleAmounts takes the same type for a cart still being filled as for a
  // sale to be saved.
  NewBill sale;
};
// Fills just the five members below and leaves the others at their defaults, so amounts can be
// asked for before a payment mode is chosen. If the amounts come to depend on another member of
// NewBill, its key has to be read here too.
void from_json(const Json& json, AmountsArgs& args) {
  auto& sale = args.sale;
  field(json, "lines", sale.lines);
  optionalField(json, "couponDiscount", sale.couponDiscount);
  optionalField(json, "pointsRedeemed", sale.pointsRedeemed);
  optionalField(json, "cashReceived", sale.cashReceived);
  optionalField(json, "customerId", sale.customerId);
}

struct BillIdArgs {
  long long billId = 0;
};
void from_json(const Json& json, BillIdArgs& args) { field(json, "billId", args.billId); }

struct DayArgs {
  std::string date;  // empty: today
};
// A missing date leaves the string empty, and the handlers pass it on unchanged: the reads that
// receive it settle which day is today, not this code.
void from_json(const Json& json, DayArgs& args) { optionalField(json, "date", args.date); }

struct SearchArgs {
  std::string search;
};
void from_json(const Json& json, SearchArgs& args) { optionalField(json, "search", args.search); }

struct CustomerBillsArgs {
  // Optional rather than 0 when absent, so the read can tell a customer sent without an id from
  // one whose id is a number.
  std::optional<long long> customerId;
  std::string customerName;
};
void from_json(const Json& json, CustomerBillsArgs& args) {
  optionalField(json, "customerId", args.customerId);
  optionalField(json, "customerName", args.customerName);
}

// Turns computed amounts into the answer of bills.computeAmounts. The lines keep the order of the
// cart's amounts, so a caller can match them by position, as no product id is included.
Json amountsJson(const BillAmounts& amounts) {
  // Starts as an explicit array because a default Json is null: without lines the answer then
  // holds [] and not null.
  Json lines = Json::array();
  for (const auto& line : amounts.lines)
    lines.push_back({{"selling_price", line.price},
                     {"discount", line.discount},
                     {"total", line.total},
                     {"gst", line.gst}});
  // The lineDiscount figure is not stored in BillAmounts but derived here as gross less net. It
  // passes through twoDecimals because subtracting doubles leaves residue: 0.3 - 0.1 gives
  // 0.19999999999999998.
  return {{"lines", lines},
          {"gross", amounts.gross},
          {"net", amounts.net},
          {"lineDiscount", twoDecimals(amounts.gross - amounts.net)},
          {"gst", amounts.gst},
          {"pointsDiscount", amounts.pointsDiscount},
          {"pointsRedeemed", amounts.pointsRedeemed},
          {"pointsDeducted", amounts.pointsDeducted},
          {"payable", amounts.payable},
          {"totalDiscount", amounts.totalDiscount},
          {"change", amounts.change},
          {"pointsEarned", amounts.pointsEarned}};
}

}  // namespace

// Binds each command name to a handler. The handlers capture nothing and call getDatabase() when
// they run, so registering touches no database and no handler holds on to one between calls.
void registerBillingCommands(CommandRegistry& registry) {
  registry.add<NewBill>("bills.create", [](const NewBill& bill) {
    SavedBill saved = createBill(getDatabase(), bill);
    // Both keys are in every answer; orNull decides what stands for a link that was not made.
    return Json{{"bill", saved.bill}, {"whatsappLink", orNull(saved.whatsappLink)}};
  });
  // The handler returns nothing, so success is shown only by the absence of an error.
  registry.add<BillIdArgs>("bills.void",
                           [](const BillIdArgs& args) { voidBill(getDatabase(), args.billId); });
  registry.add<AmountsArgs>("bills.computeAmounts", [](const AmountsArgs& args) {
    return amountsJson(saleAmounts(getDatabase(), args.sale));
  });

  registry.add<IdArgs>("bills.getBillById",
                       [](const IdArgs& args) { return getBillById(getDatabase(), args.id); });
  registry.add<BillIdArgs>("bills.getBillItems", [](const BillIdArgs& args) {
    return getBillItems(getDatabase(), args.billId);
  });
  registry.add<DateArgs>("bills.getBillsByDate", [](const DateArgs& args) {
    return getBillsByDate(getDatabase(), args.date);
  });
  registry.add<DayArgs>("bills.getTodayStats", [](const DayArgs& args) {
    return getTodayStats(getDatabase(), args.date);
  });
  registry.add<DayArgs>("bills.getTopProducts", [](const DayArgs& args) {
    return getTopProducts(getDatabase(), args.date);
  });
  registry.add<DayArgs>("bills.getHourlySales", [](const DayArgs& args) {
    return getHourlySales(getDatabase(), args.date);
  });
  registry.add<DayArgs>("bills.getSalesmanPerformance", [](const DayArgs& args) {
    return getSalesmanPerformance(getDatabase(), args.date);
  });
  // Commands without arguments use the overload of add that names no argument type, and their
  // handler takes no parameter.
  registry.add("bills.getLast7DaysSales", [] { return getLast7DaysSales(getDatabase()); });
  registry.add<SearchArgs>("bills.getAllBills", [](const SearchArgs& args) {
    return getAllBills(getDatabase(), args.search);
  });
  // Passes the id and the name together and leaves the choice between them to the read.
  registry.add<CustomerBillsArgs>("bills.getBillsByCustomerId", [](const CustomerBillsArgs& args) {
    return getBillsByCustomerId(getDatabase(), args.customerId, args.customerName);
  });
  registry.add("bills.getAllSalesData", [] { return getAllSalesData(getDatabase()); });
  registry.add<DateArgs>("bills.getCOGSForDate", [](const DateArgs& args) {
    return getCOGSForDate(getDatabase(), args.date);
  });
  // The period reads from here on take start before end; keep that order when adding one.
  registry.add<PeriodArgs>("bills.getCOGSForPeriod", [](const PeriodArgs& args) {
    return getCOGSForPeriod(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("bills.getDailySalesForPeriod", [](const PeriodArgs& args) {
    return getDailySalesForPeriod(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("bills.getGSTSummaryForPeriod", [](const PeriodArgs& args) {
    return getGSTSummaryForPeriod(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("bills.getProductProfitability", [](const PeriodArgs& args) {
    return getProductProfitability(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("bills.getPnL", [](const PeriodArgs& args) {
    return getPnL(getDatabase(), args.start, args.end);
  });
  registry.add<PeriodArgs>("bills.getPeriodFigures", [](const PeriodArgs& args) {
    return getPeriodFigures(getDatabase(), args.start, args.end);
  });
  // The command's name differs from the function's, which has Sales in it; callers depend on the
  // string.
  registry.add("bills.getLoyaltyTopRedeemers",
               [] { return getSalesLoyaltyTopRedeemers(getDatabase()); });
  registry.add("bills.getRFMTagCounts", [] { return getRFMTagCounts(getDatabase()); });
}

}  // namespace tw
