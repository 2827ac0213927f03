/*
 * Checks the arithmetic of a sale on its own, then saving and voiding through the command layer
 * against a database. The first test is a table of inputs and expected amounts and touches no
 * database. The others share a fixture with two products and a standard cart, which a test varies
 * by overriding single arguments. They compare the stored rows, the point ledger, the stock and
 * the coupons after a sale or a void. Triggers and a dropped table force failures inside and after
 * the transaction, to show what is rolled back and what stays.
 */
#include "app/billing/bills.hpp"

#include "app/core/numbers.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

using test::callCommand;
using test::callError;

// The first row, traced: (100 - 5) × 2 = 190 with 34.2 GST and 50 with 2.5 GST make a net of 240
// and a GST of 36.7, so 276.7 is payable. Of 300 in cash 23.3 comes back, and 276 whole points are
// earned. At MRP the goods cost 2 × 120 + 60 = 300, hence the total discount of 60.
TEST(ComputeBillAmounts, LinesDiscountsPointsAndChange) {
  struct Expected {
    // These defaults are checked like the amounts written out: a case that leaves out a field
    // claims that it is 0.
    double net = 0, gst = 0, payable = 0, totalDiscount = 0, pointsDiscount = 0, change = 0;
    long long deducted = 0, earned = 0;
  };
  // A line is {quantity, mrp, selling price, discount, GST %}; an amount left out is 0.
  struct Case {
    // Printed with a failing check, since the checks share one loop.
    const char* what;
    // Fields a case leaves out keep the defaults of the input: no customer, 0.25 rupees per point
    // and 1 point per rupee.
    BillAmountsInput input;
    // The total discount is measured from the MRP, so a line with an MRP of 0 sold for 375 in all
    // expects -375.
    Expected want;
  } cases[] = {
      // clang-format off
      {"two lines",
       {.lines = {{2, 120, 100, 5, 18}, {1, 60, 50, 0, 5}}, .cashReceived = 300, .hasCustomer = true},
       {.net = 240, .gst = 36.7, .payable = 276.7, .totalDiscount = 60, .change = 23.3, .earned = 276}},
      {"a coupon above net + GST pays nothing and earns nothing",
       {.lines = {{1, 100, 100, 0, 18}}, .couponDiscount = 200, .hasCustomer = true},
       {.net = 100, .gst = 18, .totalDiscount = 200}},
      {"12.9 payable earns 12 points",
       {.lines = {{1, 12.9, 12.9, 0, 0}}, .hasCustomer = true},
       {.net = 12.9, .payable = 12.9, .earned = 12}},
      {"float noise is rounded off to paise and does not cost a point",
       {.lines = {{3, 0, 124.99999999999998, 0, 0}}, .hasCustomer = true},
       {.net = 375, .payable = 375, .totalDiscount = -375, .earned = 375}},
      {"each line's total and GST to paise, the bill's sums those of its lines",
       {.lines = {{3, 33.35, 33.35, 0, 18}, {7, 12.15, 12.15, 0.05, 12}}, .couponDiscount = 12.345, .cashReceived = 500},
       {.net = 184.75, .gst = 28.17, .payable = 200.57, .totalDiscount = 12.7, .change = 299.43}},
      {"400 asked at 0.25 against a net of 100 are worth half the net and take 200",
       {.lines = {{1, 100, 100, 0, 0}}, .pointsRedeemed = 400, .hasCustomer = true},
       {.net = 100, .payable = 50, .totalDiscount = 50, .pointsDiscount = 50, .deducted = 200, .earned = 50}},
      {"40 asked at 0.25 are worth 10 and take all 40",
       {.lines = {{1, 200, 200, 0, 0}}, .pointsRedeemed = 40, .hasCustomer = true},
       {.net = 200, .payable = 190, .totalDiscount = 10, .pointsDiscount = 10, .deducted = 40, .earned = 190}},
      {"a point value of 0 buys nothing and takes no points",
       {.lines = {{1, 200, 200, 0, 0}}, .pointsRedeemed = 40, .hasCustomer = true, .rupeesPerPoint = 0},
       {.net = 200, .payable = 200, .earned = 200}},
      {"a coupon that already makes the payable 0 leaves the points asked untaken",
       {.lines = {{1, 100, 100, 0, 0}}, .couponDiscount = 100, .pointsRedeemed = 199, .hasCustomer = true},
       {.net = 100, .totalDiscount = 100}},
      {"points buy no more than is left to pay after the coupon",
       {.lines = {{1, 100, 100, 0, 0}}, .couponDiscount = 80, .pointsRedeemed = 400, .hasCustomer = true},
       {.net = 100, .totalDiscount = 100, .pointsDiscount = 20, .deducted = 80}},
      {"the change is counted in paise: the payable shown, tendered, gives none",
       {.lines = {{1, 27, 27, 0, 12}}, .cashReceived = 30.24},
       {.net = 27, .gst = 3.24, .payable = 30.24, .totalDiscount = 0}},
      {"a net of 0 leaves the points asked untaken",
       {.lines = {{1, 100, 100, 100, 18}}, .pointsRedeemed = 100, .hasCustomer = true},
       {.totalDiscount = 100}},
      {"a rate below 0 stored before rates were checked earns nothing",
       {.lines = {{1, 100, 100, 0, 0}}, .hasCustomer = true, .pointsPerRupee = -1},
       {.net = 100, .payable = 100}},
      {"a walk-in sale earns nothing",
       {.lines = {{1, 99.99, 99.99, 0, 0}}, .cashReceived = 50},
       {.net = 99.99, .payable = 99.99}},
      {"two points per rupee",
       {.lines = {{1, 99.99, 99.99, 0, 0}}, .hasCustomer = true, .pointsPerRupee = 2},
       {.net = 99.99, .payable = 99.99, .earned = 199}},
      {"1000 points at 0.25 against a net of 300 take half the net",
       {.lines = {{1, 300, 300, 0, 0}}, .pointsRedeemed = 1000, .hasCustomer = true},
       {.net = 300, .payable = 150, .totalDiscount = 150, .pointsDiscount = 150, .deducted = 600, .earned = 150}},
      {"no points are valued without a customer",
       {.lines = {{1, 200, 200, 0, 0}}, .pointsRedeemed = 40},
       {.net = 200, .payable = 200}},
      {"a discount above the price is held at the price",
       {.lines = {{2, 120, 100, 130, 18}}},
       {.totalDiscount = 240}},
      {"a price below 0 is held at 0, a discount below 0 at 0",
       {.lines = {{1, 50, -20, -5, 18}, {1, 60, 50, -3, 5}}},
       {.net = 50, .gst = 2.5, .payable = 52.5, .totalDiscount = 60}},
      // clang-format on
  };
  // In the paise row the lines are 100.05 with 18.01 GST and 84.70 with 10.16 GST. The coupon of
  // 12.345 counts as 12.35, so the payable is 184.75 - 12.35 + 28.17 = 200.57, and 500 in cash
  // gives 299.43 back.
  for (const auto& [what, input, want] : cases) {
    BillAmounts a = computeBillAmounts(input);
    EXPECT_DOUBLE_EQ(a.net, want.net) << what;
    // The tolerance is far below a paisa: it lets floating-point noise pass but no wrong rounding.
    EXPECT_NEAR(a.gst, want.gst, 1e-9) << what;
    EXPECT_NEAR(a.payable, want.payable, 1e-9) << what;
    EXPECT_NEAR(a.totalDiscount, want.totalDiscount, 1e-9) << what;
    // Three limits compete here. 400 points at 0.25 are worth 100, half of a net of 100 is 50, and
    // after a coupon of 80 only 20 is left to pay, so the points buy 20.
    EXPECT_DOUBLE_EQ(a.pointsDiscount, want.pointsDiscount) << what;
    EXPECT_NEAR(a.change, want.change, 1e-9) << what;
    // The deduction follows from what the points bought: 50 at 0.25 takes 200 points and 20 takes
    // 80, however many were asked.
    EXPECT_EQ(a.pointsDeducted, want.deducted) << what;
    EXPECT_EQ(a.pointsEarned, want.earned) << what;
  }
  // The table compares sums only, so the price and discount held for each line are checked here: a
  // discount of 130 on a price of 100 becomes 100, and a price of -20 and a discount of -5 both
  // become 0.
  BillAmounts held = computeBillAmounts({.lines = {{1, 0, 100, 130, 0}, {1, 0, -20, -5, 0}}});
  EXPECT_EQ(held.lines[0].price, 100);
  EXPECT_EQ(held.lines[0].discount, 100);
  EXPECT_EQ(held.lines[1].price, 0);
  EXPECT_EQ(held.lines[1].discount, 0);
}

// Soap is added before rice, so it is the first row of stock(). The helpers go through commands
// for the calls under test and through plain SQL for preparing and reading rows.
class BillsTest : public test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Leaves the two products below as the whole table, so stock() can be compared as a complete
    // list.
    db().execute("DELETE FROM products");
    soap = addProduct("Soap", 10, 30);
    // One in stock against the three of the standard cart: a plain sale already oversells rice by
    // two.
    rice = addProduct("Rice 5kg", 1, 250);
  }
  static long long addProduct(const char* name, int stock, double purchase) {
    return db()
        .queryOne(
            "INSERT INTO products (name, stock_quantity, purchase_price) VALUES (?, ?, ?) "
            "RETURNING id",
            Json::array({name, stock, purchase}))
        ->at("id")
        .get<long long>();
  }
  // A referrer is given as the id of another customer; left out, it is stored as null.
  static long long addCustomer(const char* name, const char* phone, Json referrer = nullptr) {
    return db()
        .queryOne("INSERT INTO customers (name, phone, referrer_id) VALUES (?, ?, ?) RETURNING id",
                  Json::array({name, phone, referrer}))
        ->at("id")
        .get<long long>();
  }
  // Mind the order of the arguments: GST comes before the MRP. The purchase price is half the
  // selling price, so soap at 40 is stored with 20. Keys within a line have underscores, while
  // those of the sale around it do not.
  static Json line(long long product, const char* name, int qty, double price, double gst,
                   double mrp, double discount = 0) {
    return {{"product_id", product},  {"product_name", name},
            {"quantity", qty},        {"mrp", mrp},
            {"selling_price", price}, {"purchase_price", price / 2},
            {"discount", discount},   {"gst_rate", gst}};
  }
  // The standard cart has a net of 970 and 57.6 GST, so 1027.6 is payable and 1100 in cash gives
  // 72.4 back. Many expected values below start from these figures.
  Json sale(Json extra = Json::object()) const {
    Json args = {
        {"lines", {line(soap, "Soap", 2, 40, 18, 50, 5), line(rice, "Rice 5kg", 3, 300, 5, 320)}},
        {"paymentMode", "CASH"},
        {"cashReceived", 1100}};
    // An override replaces the whole value of its key: passing lines drops both standard lines
    // instead of adding to them.
    for (const auto& [key, value] : extra.items()) args[key] = value;
    return args;
  }
  static Json create(const Json& args) { return callCommand("bills.create", args); }
  // The result is dereferenced without a check, so the query has to find a row.
  static Json one(const std::string& sql, Json params = Json::array()) {
    return *db().queryOne(sql, params);
  }
  static Json customer(long long id) {
    return one(
        "SELECT loyalty_points, total_spent, visit_count, last_visit, loyalty_tier "
        "FROM customers WHERE id = ?",
        Json::array({id}));
  }
  // In the order of writing, so tests can compare the whole list or pick an entry by its position.
  static Json ledger(long long customerId) {
    return db().queryAll(
        "SELECT bill_id, type, points, note FROM reward_transactions WHERE customer_id = ? "
        "ORDER BY id",
        Json::array({customerId}));
  }
  static Json stock() {
    return db().queryAll("SELECT name, stock_quantity FROM products ORDER BY id");
  }
  long long soap = 0, rice = 0;
};

// The number comes from the highest id and not from the number of rows or the last number written.
TEST_F(BillsTest, BillNumbersFollowTheHighestId) {
  EXPECT_EQ(create(sale())["bill"]["bill_number"], "BILL-00001");
  EXPECT_EQ(create(sale())["bill"]["bill_number"], "BILL-00002");
  // A row with its own id moves the sequence on, and its bill number X plays no part. The next
  // sale takes 100000, which also shows that the padding to five digits does not cut a sixth.
  db().execute("INSERT INTO bills (id, bill_number) VALUES (99999, 'X')");
  Json bill = create(sale())["bill"];
  EXPECT_EQ(bill["bill_number"], "BILL-100000");
  EXPECT_EQ(bill["id"], 100000);
}

TEST_F(BillsTest, AWalkInSaleStoresItsAmountsLinesAndStock) {
  // A commission rate is sent without a salesman; the bill is expected to store 0 for it.
  Json saved =
      create(sale({{"salesmanId", nullptr}, {"commissionPct", 2.5}, {"userName", "asha"}}));
  EXPECT_TRUE(saved["whatsappLink"].is_null());
  Json bill = saved["bill"];
  // Soap: (40 - 5) × 2 = 70 + 12.6 GST; rice: 900 + 45 GST. Nobody earns commission on it.
  Json expected = Json::parse(R"({"id": 1, "bill_number": "BILL-00001", "salesman_id": null,
      "salesman_name": "", "commission_pct": 0.0, "gross_amount": 1060.0, "total_discount": 90.0,
      "gst_amount": 57.6, "net_amount": 1027.6, "payment_mode": "CASH", "cash_received": 1100.0,
      "change_amount": 72.4, "customer_id": null, "customer_name": "",
      "customer_state": "Karnataka", "points_earned": 0, "points_redeemed": 0,
      "points_discount": 0.0, "coupon_id": null, "coupon_code": "", "coupon_discount": 0.0,
      "send_whatsapp": 0, "status": "COMPLETED", "voided_at": null,
      "created_at": "2026-03-04 20:00:00"})");
  // Money is compared with a tolerance, while whole numbers, texts and nulls must match exactly.
  // The gross is 2 × 50 + 3 × 320 = 1060 at MRP, and 1060 - 970 gives the discount of 90.
  for (const auto& [key, value] : expected.items()) {
    if (value.is_number_float())
      EXPECT_NEAR(bill[key].get<double>(), value.get<double>(), 1e-9) << key;
    else
      EXPECT_EQ(bill[key], value) << key;
  }
  // The product ids are known only at run time, so they are compared apart from the fixed JSON
  // below.
  EXPECT_EQ(db().queryAll("SELECT product_id FROM bill_items ORDER BY id"),
            Json::array({{{"product_id", soap}}, {{"product_id", rice}}}));
  EXPECT_EQ(db().queryAll("SELECT bill_id, product_name, quantity, mrp, selling_price, "
                          "purchase_price, discount, gst_rate, total FROM bill_items ORDER BY id"),
            Json::parse(R"([
      {"bill_id": 1, "product_name": "Soap", "quantity": 2, "mrp": 50.0,
       "selling_price": 40.0, "purchase_price": 20.0, "discount": 5.0, "gst_rate": 18.0,
       "total": 70.0},
      {"bill_id": 1, "product_name": "Rice 5kg", "quantity": 3, "mrp": 320.0,
       "selling_price": 300.0, "purchase_price": 150.0, "discount": 0.0, "gst_rate": 5.0,
       "total": 900.0}])"));
  // Rice had 1 in stock and sold 3: the sale stands and leaves -2.
  EXPECT_EQ(stock(), Json::parse(R"([{"name": "Soap", "stock_quantity": 8},
                                     {"name": "Rice 5kg", "stock_quantity": -2}])"));
  // The user recorded is the userName sent with the sale.
  EXPECT_EQ(one("SELECT user_id, action, details FROM audit_log"),
            Json::parse(R"({"user_id": "asha", "action": "CREATE_BILL",
      "details": "Bill #BILL-00001 generated successfully. Total: ₹1,027.60. Points Earned: 0, Redeemed: 0."})"));
}

// Two bills are made from the same noisy figures, one for a customer without a salesman and one
// for a salesman without a customer.
TEST_F(BillsTest, StoredMoneyIsInPaiseAndOnlyASalesmansBillCarriesCommission) {
  db().execute("INSERT INTO salesmen (id, name) VALUES (4, 'Ravi')");
  long long asha = addCustomer("Asha", "9876543210");
  db().execute("UPDATE customers SET loyalty_points = 77 WHERE id = ?", Json::array({asha}));
  // Prices, a discount, a coupon, points and cash whose sums carry floating-point noise.
  Json lines = {line(soap, "Soap", 3, 33.35, 18, 40),
                line(rice, "Rice 5kg", 7, 12.15, 12, 13, 0.05)};
  // The coupon and the cash have three decimals, and 7 × (12.15 - 0.05) with its GST does not end
  // on a paisa. Stored unrounded, any of these would show up in the loop below.
  Json noisy = {{"lines", lines},     {"couponDiscount", 12.345}, {"cashReceived", 500.005},
                {"customerId", asha}, {"pointsRedeemed", 77},     {"commissionPct", 2.5}};
  create(sale(noisy));
  noisy["salesmanId"] = 4;
  // The points have to go together with the customer, because a sale without a customer may not
  // redeem any.
  noisy.erase("customerId");
  noisy.erase("pointsRedeemed");
  create(sale(noisy));
  EXPECT_EQ(db().queryAll("SELECT salesman_id, commission_pct FROM bills ORDER BY id"),
            Json::parse(R"([{"salesman_id": null, "commission_pct": 0.0},
                            {"salesman_id": 4, "commission_pct": 2.5}])"));
  // No expected amounts are needed: a value that rounding to two decimals leaves unchanged is
  // already in whole paise.
  for (const char* columns :
       {"SELECT gross_amount, total_discount, gst_amount, net_amount, cash_received, "
        "change_amount, points_discount, coupon_discount FROM bills",
        "SELECT selling_price, discount, gst_amount, total FROM bill_items"})
    for (const Json& row : db().queryAll(columns))
      for (const auto& [column, value] : row.items())
        EXPECT_EQ(value.get<double>(), twoDecimals(value.get<double>())) << column << " " << row;
  // The bill's sums are those of its lines, to the paisa.
  EXPECT_EQ(db().queryAll("SELECT round(b.gst_amount, 2) = round(SUM(i.gst_amount), 2) AS same "
                          "FROM bills b JOIN "
                          "bill_items i ON i.bill_id = b.id GROUP BY b.id"),
            Json::parse(R"([{"same": 1}, {"same": 1}])"));
}

TEST_F(BillsTest, ACustomerSaleBooksEarnedAndRedeemedPointsBesideTheColumns) {
  long long asha = addCustomer("Asha", "9876543210");
  // The balance is set directly, without a ledger entry, so the ledger compared below holds
  // nothing but this sale's entries.
  db().execute("UPDATE customers SET loyalty_points = 500 WHERE id = ?", Json::array({asha}));
  Json bill = create(
      sale({{"customerId", asha}, {"customerName", "Asha"}, {"pointsRedeemed", 400}}))["bill"];
  // 400 points at 0.25 are worth 100: 1027.6 - 100 = 927.6 payable.
  EXPECT_DOUBLE_EQ(bill["net_amount"].get<double>(), 927.6);
  // One point per rupee on 927.6, rounded down. Points are earned on what is left to pay after the
  // redemption, not on the 1027.6 before it.
  EXPECT_EQ(bill["points_earned"], 927);
  EXPECT_EQ(bill["points_redeemed"], 400);
  EXPECT_EQ(bill["points_discount"], 100.0);
  EXPECT_EQ(ledger(asha), Json::parse(R"([
      {"bill_id": 1, "type": "EARN", "points": 927, "note": "Purchase ₹927.60 → +927 pts"},
      {"bill_id": 1, "type": "REDEEM", "points": -400, "note": "Redeemed 400 pts → ₹100.00 discount"}])"));
  Json after = customer(asha);
  // Earned and redeemed points are booked as two entries, and the balance moves by both: 500 + 927
  // - 400 = 1027.
  EXPECT_EQ(after["loyalty_points"], 500 + 927 - 400);
  EXPECT_DOUBLE_EQ(after["total_spent"].get<double>(), 927.6);
  EXPECT_EQ(after["visit_count"], 1);
  EXPECT_EQ(after["last_visit"], "2026-03-04 20:00:00");
  EXPECT_EQ(after["loyalty_tier"], "Bronze");
}

TEST_F(BillsTest, PointsThatBuyNothingAndARateBelowZeroLeaveTheCustomersPoints) {
  long long asha = addCustomer("Asha", "9876543210");
  db().execute("UPDATE customers SET loyalty_points = 500 WHERE id = ?", Json::array({asha}));
  // Points asked on a fuller cart, then every line's discount raised to its price.
  Json args = sale({{"customerId", asha}, {"customerName", "Asha"}, {"pointsRedeemed", 100}});
  // With both lines at 0 the net is 0, and half of that is the most points can buy.
  for (auto& line : args["lines"]) line["discount"] = line["selling_price"];
  Json bill = create(args)["bill"];
  EXPECT_EQ(bill["net_amount"], 0.0);
  // The 100 points asked are stored as 0, since none were taken.
  EXPECT_EQ(bill["points_redeemed"], 0);
  EXPECT_EQ(bill["points_discount"], 0.0);
  EXPECT_EQ(ledger(asha), Json::array());
  EXPECT_EQ(customer(asha)["loyalty_points"], 500);

  // A rate written before rates were checked.
  db().execute("UPDATE loyalty_config SET value = '-1' WHERE key = 'points_per_rupee'");
  // 1027.6 at a rate of -1 comes to -1027.6, which must count as nothing earned and not as points
  // taken away.
  bill = create(sale({{"customerId", asha}, {"customerName", "Asha"}}))["bill"];
  EXPECT_DOUBLE_EQ(bill["net_amount"].get<double>(), 1027.6);
  EXPECT_EQ(bill["points_earned"], 0);
  EXPECT_EQ(ledger(asha), Json::array());
  EXPECT_EQ(customer(asha)["loyalty_points"], 500);
  // Both sales count as visits although neither moved a point.
  EXPECT_EQ(customer(asha)["visit_count"], 2);
}

TEST_F(BillsTest, ACouponAboveTheBillPaysNothingButCountsTheVisitAndTheUse) {
  long long asha = addCustomer("Asha", "9876543210");
  db().execute(
      "INSERT INTO coupons (code, type, value, usage_limit) VALUES ('BIG', 'FLAT', 5000, 2)");
  // Only the code is sent, so the id expected below also shows that the coupon was looked up by
  // its code.
  Json bill = create(sale({{"customerId", asha},
                           {"customerName", "Asha"},
                           {"couponCode", "BIG"},
                           {"couponDiscount", 5000}}))["bill"];
  EXPECT_EQ(bill["net_amount"], 0.0);
  EXPECT_EQ(bill["coupon_id"], 1);
  // Nothing is payable, so the cash comes back in full.
  EXPECT_EQ(bill["change_amount"], 1100.0);
  EXPECT_EQ(bill["points_earned"], 0);
  EXPECT_EQ(ledger(asha), Json::array());
  EXPECT_EQ(customer(asha)["visit_count"], 1);
  EXPECT_EQ(customer(asha)["total_spent"], 0.0);
  EXPECT_EQ(one("SELECT used_count, is_active FROM coupons"),
            Json::parse(R"({"used_count": 1, "is_active": 1})"));
  // A walk-in sale uses the coupon as well. This second use reaches the limit of 2 and switches it
  // off.
  create(sale({{"couponCode", "BIG"}, {"couponDiscount", 10}}));
  EXPECT_EQ(one("SELECT used_count, is_active FROM coupons"),
            Json::parse(R"({"used_count": 2, "is_active": 0})"));
}

TEST_F(BillsTest, AVanishedCouponKeepsItsCodeOnTheBillAndCountsNoUse) {
  // Another coupon is present, so a use counted against the wrong row would be noticed.
  db().execute("INSERT INTO coupons (code, type, value) VALUES ('OTHER', 'FLAT', 10)");
  Json bill = create(sale({{"couponCode", "GONE"}, {"couponDiscount", 25}}))["bill"];
  EXPECT_EQ(bill["coupon_code"], "GONE");
  EXPECT_EQ(bill["coupon_discount"], 25.0);
  // The discount was already given to the buyer, so the sale stands with the code as text and no
  // link to a coupon row.
  EXPECT_TRUE(bill["coupon_id"].is_null());
  EXPECT_EQ(one("SELECT used_count FROM coupons")["used_count"], 0);
}

// The referral depends on the number of bills a customer has, voided ones included.
TEST_F(BillsTest, TheReferralIsPaidOnlyForTheFirstBillEvenWhenThatOneWasVoided) {
  long long asha = addCustomer("Asha", "9000000001");
  // Asha is stored as the one who referred Ravi, so she receives the points for his purchase.
  long long ravi = addCustomer("Ravi", "9000000002", asha);
  Json first = create(sale({{"customerId", ravi}, {"customerName", "Ravi"}}))["bill"];
  EXPECT_EQ(ledger(asha), Json::parse(R"([{"bill_id": 1, "type": "REFERRAL", "points": 200,
      "note": "Referral: Ravi (9000000002) completed first purchase"}])"));
  callCommand("bills.void", {{"billId", first["id"]}});
  // Ravi's second bill, and the only one not voided. Counting completed bills alone would pay Asha
  // again here.
  create(sale({{"customerId", ravi}, {"customerName", "Ravi"}}));
  EXPECT_EQ(ledger(asha).size(), 1u);
  // The void of Ravi's bill leaves the referral points with Asha.
  EXPECT_EQ(customer(asha)["loyalty_points"], 200);
}

TEST_F(BillsTest, FollowUpsSetTheTierAndIssueTheTenthVisitCoupon) {
  long long asha = addCustomer("Asha", "9000000001");
  // Nine earlier bills are written directly, without going through a sale. Eight are completed at
  // 1000 each and the ninth is void, so the sale below is the tenth bill.
  for (int i = 1; i <= 9; ++i)
    db().execute(
        "INSERT INTO bills (bill_number, customer_id, net_amount, status) VALUES (?, ?, ?, ?)",
        Json::array({"OLD-" + std::to_string(i), asha, 1000, i == 9 ? "VOID" : "COMPLETED"}));
  create(sale({{"customerId", asha}, {"customerName", "Asha"}}));
  // Spend 8000 + 1027.6 counts non-void bills; the void one still counts as a visit.
  EXPECT_EQ(customer(asha)["loyalty_tier"], "Silver");
  Json rows = db().queryAll("SELECT type, note FROM reward_transactions WHERE type = 'MILESTONE'");
  // Stops here on a wrong number of rows, because the next check reads the first one.
  ASSERT_EQ(rows.size(), 1u);
  // Only the start of the note is compared; the rest of the coupon's code is left open.
  EXPECT_TRUE(rows[0]["note"].get<std::string>().starts_with("🎉 10th visit — coupon TW-"));
}

TEST_F(BillsTest, AFailureAfterTheCommitStillReturnsTheOneSavedBill) {
  long long asha = addCustomer("Asha", "9000000001");
  // Makes the audit entry fail, the last step after the commit.
  db().execute("DROP TABLE audit_log");
  // Makes the tier upgrade fail, an earlier step, so one sale runs into two separate failures.
  db().execute(
      "CREATE TRIGGER no_tiers BEFORE UPDATE OF loyalty_tier ON customers "
      "BEGIN SELECT RAISE(ABORT, 'tier refused'); END");
  // Lowered so that a single sale of 1027.6 reaches the tier and runs into the trigger.
  db().execute("UPDATE loyalty_config SET value = '100' WHERE key = 'silver_threshold'");
  // The whole answer is needed instead of the unwrapped result, because the committed flag stands
  // beside it.
  Json answer =
      test::callAnswer("bills.create", sale({{"customerId", asha}, {"customerName", "Asha"}}));
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  EXPECT_EQ(answer["ok"]["bill"]["bill_number"], "BILL-00001");
  EXPECT_EQ(answer["committed"], true);
  EXPECT_EQ(one("SELECT COUNT(*) AS n FROM bills")["n"], 1);
  // Both messages must be there: the first failure may not keep the later step from running.
  EXPECT_TRUE(platform.logged("[bills] Non-critical side-effect failed: tier refused"));
  EXPECT_TRUE(platform.logged("[bills] Non-critical side-effect failed: no such table: audit_log"));
  // The visit was counted inside the transaction, so the failures after it do not undo it.
  EXPECT_EQ(customer(asha)["visit_count"], 1);
}

TEST_F(BillsTest, AFailureInsideTheTransactionLeavesNothing) {
  long long asha = addCustomer("Asha", "9000000001");
  // Fires for rice only, which would go from 1 to -2. By then the bill, the soap line and the soap
  // stock have been written, so there is something to roll back.
  db().execute(
      "CREATE TRIGGER no_rice BEFORE UPDATE OF stock_quantity ON products "
      "WHEN NEW.stock_quantity < 0 BEGIN SELECT RAISE(ABORT, 'stock refused'); END");
  EXPECT_EQ(callError("bills.create", sale({{"customerId", asha}})), "stock refused");
  EXPECT_EQ(one("SELECT COUNT(*) AS n FROM bills")["n"], 0);
  EXPECT_EQ(one("SELECT COUNT(*) AS n FROM bill_items")["n"], 0);
  EXPECT_EQ(ledger(asha), Json::array());
  EXPECT_EQ(customer(asha)["visit_count"], 0);
  // Soap had already gone down to 8 when rice failed, so 10 shows that the rollback reached it.
  EXPECT_EQ(stock()[0]["stock_quantity"], 10);
}

TEST_F(BillsTest, ASaleThatCannotBeATrueBillIsRefusedAndWritesNothing) {
  long long asha = addCustomer("Asha", "9000000001");
  db().execute("UPDATE customers SET loyalty_points = 150 WHERE id = ?", Json::array({asha}));
  // Changes one value of the soap line, the first in the cart, which is why the messages for these
  // cases name Soap.
  auto withLine = [&](const char* key, Json value) {
    Json args = sale();
    args["lines"][0][key] = value;
    return args;
  };
  // Each case differs from a valid sale in what it is named for, so the expected message belongs
  // to that one fault. Limits are written with Indian digit grouping: ₹1,00,00,00,000 is 1e9 and
  // 1,00,00,000 units are 1e7.
  struct Case {
    const char* name;
    Json args;
    std::string error;
  } cases[] = {
      {"an empty cart", sale({{"lines", Json::array()}}), "Cart is empty"},
      {"no units", withLine("quantity", 0), "Soap: quantity must be at least 1"},
      {"units taken back", withLine("quantity", -5), "Soap: quantity must be at least 1"},
      {"a price beyond any shop's", withLine("selling_price", 1e308),
       "Soap: price must be between ₹0 and ₹1,00,00,00,000"},
      {"a price below 0", withLine("selling_price", -399),
       "Soap: price must be between ₹0 and ₹1,00,00,00,000"},
      {"an MRP beyond any shop's", withLine("mrp", 1e308),
       "Soap: MRP must be between ₹0 and ₹1,00,00,00,000"},
      {"a purchase price below 0", withLine("purchase_price", -1),
       "Soap: purchase price must be between ₹0 and ₹1,00,00,00,000"},
      {"a GST rate above 100", withLine("gst_rate", 1e308),
       "Soap: GST rate must be between 0% and 100%"},
      {"a GST rate below 0", withLine("gst_rate", -18),
       "Soap: GST rate must be between 0% and 100%"},
      {"a discount above the price", withLine("discount", 41),
       "Soap: discount must be from 0 to 40"},
      {"a discount below 0", withLine("discount", -1), "Soap: discount must be from 0 to 40"},
      {"more units than any stock", withLine("quantity", 20000000),
       "Soap: quantity must be between 1 and 1,00,00,000"},
      {"a salesman's commission above 100 %",
       sale({{"salesmanId", 1}, {"salesmanName", "Ravi"}, {"commissionPct", 250}}),
       "Commission rate must be between 0% and 100%"},
      {"a salesman's commission below 0",
       sale({{"salesmanId", 1}, {"salesmanName", "Ravi"}, {"commissionPct", -50}}),
       "Commission rate must be between 0% and 100%"},
      {"a payment mode no screen offers", sale({{"paymentMode", "BITCOIN"}}),
       "Payment mode must be CASH, CARD or UPI"},
      {"a coupon discount below 0", sale({{"couponDiscount", -50}}),
       "Coupon discount must be between ₹0 and ₹1,00,00,00,000"},
      {"cash beyond any till's", sale({{"cashReceived", 5e16}}),
       "Cash received must be between ₹0 and ₹1,00,00,00,000"},
      {"more points than the customer has",
       sale({{"customerId", asha}, {"pointsRedeemed", 1000000}}),
       "Cannot redeem 1000000 points: the customer has 150"},
      {"points taken back", sale({{"customerId", asha}, {"pointsRedeemed", -100}}),
       "Redeemed points cannot be below 0"},
      {"points without a customer", sale({{"pointsRedeemed", 100}}),
       "Points can be redeemed only for a customer"},
  };
  for (const auto& c : cases) {
    // Names the case in each failure message of this round.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(callError("bills.create", c.args), c.error);
    // Looked at after each case and not once at the end, so a case that writes something is the
    // one reported.
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM bills")["n"], 0);
    EXPECT_EQ(one("SELECT COUNT(*) AS n FROM bill_items")["n"], 0);
    EXPECT_EQ(stock()[0]["stock_quantity"], 10);
    EXPECT_EQ(customer(asha)["loyalty_points"], 150);
    EXPECT_EQ(ledger(asha), Json::array());
  }
  // A customer's last points can all be given, and a quantity of one is a sale.
  Json args = sale({{"customerId", asha}, {"pointsRedeemed", 150}});
  // The accepted side of two limits: all 150 points of the balance, and a single unit.
  args["lines"][0]["quantity"] = 1;
  EXPECT_EQ(create(args)["bill"]["points_redeemed"], 150);
}

TEST_F(BillsTest, VoidingUndoesStockSpendCouponAndPointsExactly) {
  long long asha = addCustomer("Asha", "9000000001");
  // With a limit of 1, this sale uses the coupon up and switches it off, so the void has to give
  // back the use and reopen it.
  db().execute(
      "INSERT INTO coupons (code, type, value, usage_limit) VALUES ('ONCE', 'FLAT', 10, 1)");
  Json bill = create(sale({{"customerId", asha},
                           {"customerName", "Asha"},
                           {"couponCode", "ONCE"},
                           {"couponDiscount", 10}}))["bill"];
  // The customer spends the earned points before the void.
  db().execute(
      "INSERT INTO reward_transactions (customer_id, type, points) VALUES (?, 'REDEEM', -1017)",
      Json::array({asha}));
  // Balance and ledger are changed alike, as a real redemption would do. The sale earned 1017
  // points on 1017.6, so the customer now has 0.
  db().execute("UPDATE customers SET loyalty_points = loyalty_points - 1017 WHERE id = ?",
               Json::array({asha}));
  // One hour on, so that voided_at can be told from the time of the sale.
  platform.clockMs += 3600000;
  callCommand("bills.void", {{"billId", bill["id"]}});

  EXPECT_EQ(one("SELECT status, voided_at FROM bills"),
            Json::parse(R"({"status": "VOID", "voided_at": "2026-03-04 21:00:00"})"));
  EXPECT_EQ(stock(), Json::parse(R"([{"name": "Soap", "stock_quantity": 10},
                                     {"name": "Rice 5kg", "stock_quantity": 1}])"));
  Json after = customer(asha);
  EXPECT_EQ(after["total_spent"], 0.0);
  EXPECT_EQ(after["visit_count"], 0);
  // The 1017 points are taken back although they are already spent, so the balance goes below 0
  // instead of stopping there.
  EXPECT_EQ(after["loyalty_points"], -1017);
  // The ledger must add up to the balance, also after points were earned, spent and reversed.
  EXPECT_EQ(
      one("SELECT COALESCE(SUM(points), 0) AS b FROM reward_transactions WHERE customer_id = ?",
          Json::array({asha}))["b"],
      -1017);
  EXPECT_EQ(ledger(asha).back(), Json::parse(R"({"bill_id": 1, "type": "EXPIRE", "points": -1017,
      "note": "Points reversed: bill #1 voided"})"));
  EXPECT_EQ(one("SELECT used_count, is_active FROM coupons"),
            Json::parse(R"({"used_count": 0, "is_active": 1})"));

  // The second void and the unknown bill must change nothing: the stock stays as restored, and the
  // ledger keeps its three entries for earning, spending and reversal.
  EXPECT_EQ(callError("bills.void", {{"billId", bill["id"]}}), "Bill is already voided");
  EXPECT_EQ(callError("bills.void", {{"billId", 42}}), "Bill not found");
  EXPECT_EQ(stock()[1]["stock_quantity"], 1);
  EXPECT_EQ(ledger(asha).size(), 3u);
}

TEST_F(BillsTest, VoidingARedeemingBillGivesThePointsBackAndReopensASwitchedOffCoupon) {
  long long asha = addCustomer("Asha", "9000000001");
  db().execute("UPDATE customers SET loyalty_points = 300 WHERE id = ?", Json::array({asha}));
  db().execute(
      "INSERT INTO coupons (code, type, value, usage_limit) VALUES ('FEW', 'FLAT', 10, 5)");
  // 200 points at 0.25 buy 50, so 1027.6 - 10 - 50 = 967.6 is payable and 967 points are earned.
  Json bill = create(sale({{"customerId", asha},
                           {"customerName", "Asha"},
                           {"couponCode", "FEW"},
                           {"couponDiscount", 10},
                           {"pointsRedeemed", 200}}))["bill"];
  // Switched off by hand after one of its five uses, not by reaching the limit.
  db().execute("UPDATE coupons SET is_active = 0");
  EXPECT_EQ(customer(asha)["loyalty_points"], 300 + 967 - 200);
  callCommand("bills.void", {{"billId", bill["id"]}});
  // Back to the balance before the sale: the 967 earned are gone and the 200 redeemed have
  // returned.
  EXPECT_EQ(customer(asha)["loyalty_points"], 300);
  Json rows = ledger(asha);
  ASSERT_EQ(rows.size(), 4u);
  // The restored points are booked as a new EARN entry, the last of four, and the entries of the
  // sale stay as they were.
  EXPECT_EQ(rows[3], Json::parse(R"({"bill_id": 1, "type": "EARN", "points": 200,
      "note": "Points restored: bill #1 voided"})"));
  EXPECT_EQ(one("SELECT used_count, is_active FROM coupons"),
            Json::parse(R"({"used_count": 0, "is_active": 1})"));
}

TEST_F(BillsTest, AFailingVoidStatementLeavesTheBillCompleted) {
  Json bill = create(sale())["bill"];
  // Created after the sale, because selling changes the stock as well and would be stopped too.
  db().execute(
      "CREATE TRIGGER no_restock BEFORE UPDATE OF stock_quantity ON products "
      "BEGIN SELECT RAISE(ABORT, 'restock refused'); END");
  EXPECT_EQ(callError("bills.void", {{"billId", bill["id"]}}), "restock refused");
  // The status is the first thing a void changes, so COMPLETED shows that this change was rolled
  // back when the stock update failed.
  EXPECT_EQ(one("SELECT status FROM bills")["status"], "COMPLETED");
}

TEST_F(BillsTest, TheWhatsappReceiptIsLinkedToTheCustomersPhone) {
  long long asha = addCustomer("Asha", "9876543210");
  // An empty store name makes the receipt fall back to the built-in one.
  db().execute("UPDATE settings SET value = '' WHERE key = 'store_name'");
  Json saved = create(sale({{"customerId", asha},
                            {"customerName", "Asha"},
                            {"sendWhatsapp", 1},
                            {"paymentMode", "UPI"},
                            {"receiptDate", "5/3/2026"}}));
  EXPECT_EQ(saved["bill"]["send_whatsapp"], 1);
  // The line amounts are before GST, the total includes it. Amounts asked for without decimals
  // still show the paise when there are some, as ₹1,027.60 does beside ₹70.
  std::string text =
      "*Receipt from HVQ Tillwick*\nBill No: BILL-00001\nCustomer: Asha\nDate: 5/3/2026\n"
      "--------------------------\nSoap x 2 = ₹70\nRice 5kg x 3 = ₹900\n"
      "--------------------------\n*Total: ₹1,027.60*\nMode: UPI\nPoints Earned: 1027\n\nThank "
      "you!";
  EXPECT_EQ(saved["whatsappLink"], whatsappReceiptLink("9876543210", text));
  // With no phone the country prefix is left out too. The space, the line break and the three
  // bytes of the rupee sign are encoded, while the star, the brackets and the other marks stay as
  // they are.
  EXPECT_EQ(whatsappReceiptLink("", "a b*\n₹(x)~'!"),
            "https://wa.me/?text=a%20b*%0A%E2%82%B9(x)~'!");
  EXPECT_EQ(whatsappReceiptLink("98", "Hi-_."), "https://wa.me/9198?text=Hi-_.");
  // The standard sale has no customer name, and without one no link is made even when it is asked
  // for.
  EXPECT_TRUE(create(sale({{"sendWhatsapp", 1}}))["whatsappLink"].is_null());
}

TEST_F(BillsTest, TheCartsAmountsAreTheSavedBillsAmounts) {
  long long asha = addCustomer("Asha", "9000000001");
  db().execute("UPDATE customers SET loyalty_points = 40 WHERE id = ?", Json::array({asha}));
  Json args = sale({{"customerId", asha}, {"couponDiscount", 12.5}, {"pointsRedeemed", 40}});
  // The same arguments go to the cart's command first. It must run before the sale, which changes
  // the customer's balance.
  Json amounts = callCommand("bills.computeAmounts", args);
  // The name is needed for the bill only and has no part in the amounts.
  args["customerName"] = "Asha";
  Json bill = create(args)["bill"];
  // The cart's payable is stored as net_amount. Here it is 1027.6 less the coupon of 12.5 and 10
  // for the 40 points, so 1005.1.
  EXPECT_EQ(amounts["payable"], bill["net_amount"]);
  EXPECT_EQ(amounts["gst"], bill["gst_amount"]);
  EXPECT_EQ(amounts["totalDiscount"], bill["total_discount"]);
  EXPECT_EQ(amounts["pointsEarned"], bill["points_earned"]);
  EXPECT_EQ(amounts["pointsDiscount"], bill["points_discount"]);
  // Compared exactly, without a tolerance, because both sides come from the same computation.
  EXPECT_EQ(amounts["change"], bill["change_amount"]);
  EXPECT_EQ(amounts["lines"][1]["total"], 900.0);
}

// The cart has to show something while a figure is still being typed, so it holds the values
// within their range, whereas saving refuses them.
TEST_F(BillsTest, TheCartShowsAHeldPriceAndDiscountThatTheSaleRefuses) {
  Json args = sale();
  args["lines"][0]["discount"] = 55;        // above its price of 40
  args["lines"][1]["selling_price"] = -10;  // below 0
  Json shown = callCommand("bills.computeAmounts", args);
  // Soap's discount is held at its price of 40 and the rice price at 0, so both lines come to
  // nothing.
  EXPECT_EQ(shown["payable"], 0);
  EXPECT_EQ(shown["lines"][0]["discount"], 40);
  EXPECT_EQ(shown["lines"][1]["selling_price"], 0);
  // Both lines are out of range, and the message is about the first one.
  EXPECT_EQ(callError("bills.create", args), "Soap: discount must be from 0 to 40");
}

}  // namespace
}  // namespace tw
