/*
 * Checks the store name's prefix rule on plain strings, then the writing of settings and audit
 * rows in a database. The database tests read rows back with their own SQL, so a wrong write
 * cannot be hidden by a matching mistake in the reader.
 */
#include "app/database/settings.hpp"

#include "app/core/errors.hpp"
#include "app/database/audit.hpp"
#include "app/database/lifecycle.hpp"
#include "app/test_support.hpp"

namespace tw {
namespace {

TEST(EnsureStorePrefix, AlwaysBeginsWithThePrefix) {
  // "HVQGreen" has no blank after the prefix, so it counts as a name without one and gets it
  // added. "hvq" matches whatever its case and keeps its own spelling.
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"  Green Mart  ", "HVQ Green Mart"},
      {"hvq Green Mart", "hvq Green Mart"},
      {"HVQGreen", "HVQ HVQGreen"},
      {"", "HVQ"},
      {"HVQ ", "HVQ"},
      {"   ", "HVQ"},
      {"hvq", "hvq"},
      {"HVQ Tillwick", "HVQ Tillwick"},
  };
  for (const auto& c : cases) EXPECT_EQ(ensureStorePrefix(c.given), c.stored) << c.given;
}

class SettingsTest : public test::DatabaseTest {
 protected:
  static std::optional<Json> stored(const char* key) {
    return getDatabase().queryOne("SELECT value FROM settings WHERE key = ?", Json::array({key}));
  }
};

TEST_F(SettingsTest, WritesTheStoredValueAndOnlyTheStoreNameIsChanged) {
  EXPECT_EQ(setSetting(getDatabase(), "store_name", " Green Mart "), "HVQ Green Mart");
  EXPECT_EQ(stored("store_name")->at("value"), "HVQ Green Mart");
  EXPECT_EQ(setSetting(getDatabase(), "store_address", "  12 MG Road "), "  12 MG Road ");
  // The second write must replace the first: a second row for the same key would make the count
  // below 10.
  setSetting(getDatabase(), "label_width", "50");
  setSetting(getDatabase(), "label_width", "62");
  EXPECT_EQ(stored("label_width")->at("value"), "62");
  Json all = loadSettings(getDatabase());
  EXPECT_EQ(all.size(), 9u);  // 7 seeds, the seeding marker and label_width
}

TEST_F(SettingsTest, AuditRowsKeepTheUserAsText) {
  logAudit(getDatabase(), "7", "CREATE_BILL");
  EXPECT_EQ(*getDatabase().queryOne("SELECT user_id, action, details, created_at FROM audit_log"),
            Json::parse(R"({"user_id": "7", "action": "CREATE_BILL", "details": "",
                            "created_at": "2026-03-04 20:00:00"})"));
}

TEST_F(SettingsTest, AFailedAuditRowPassesTheEnginesErrorOn) {
  // With the table gone the insert has to fail, and the caller must see that failure.
  getDatabase().execute("DROP TABLE audit_log");
  EXPECT_THROW(logAudit(getDatabase(), "SYSTEM", "CREATE_BILL"), SqlError);
}

}  // namespace
}  // namespace tw
