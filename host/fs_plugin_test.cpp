// What the fs plug-in does with what it finds at the database's path: only a regular file is read
// or replaced, only a missing file reads as none, and its own stale temporary files go at start.
#include "host/fs_plugin.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <tuple>

#include "host/test_responder.hpp"

namespace tw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The one grant the tests run under. It names a file in the configuration folder, so the last
// test's `../elsewhere.sqlite` is refused although that file exists.
const std::vector<std::string> kScope = {"$APPCONFIG/tillwick.sqlite"};

// `baseDir` 13 is kAppConfigBaseDir, which makes the path relative to the configuration folder
// handed to the plug-in.
json fileArgs() { return {{"path", "tillwick.sqlite"}, {"options", {{"baseDir", 13}}}}; }

// Carries the bytes inside the call as a JSON binary value, the route `write_file` takes when no
// writer is given.
json writeArgs(const std::string& bytes) {
  json args = fileArgs();
  args["contents"] = json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return args;
}

// Reads in binary mode and follows links. A file that cannot be opened gives an empty string, so a
// match with non-empty text also shows that the file is there.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Gives every test a fresh tree: `config` for the plug-in and, beside it, a file outside the scope
// that must stay untouched. `database` is only a path at first; the test decides what stands
// there.
class FsPluginTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test processes that run at once out of each other's folders.
    root = fs::temp_directory_path() / ("tillwick-fs-" + std::to_string(::getpid()));
    config = root / "config";
    database = config / "tillwick.sqlite";
    // A run that was killed never reached TearDown, and its process id can come round again, so
    // leftovers go first.
    fs::remove_all(root);
    fs::create_directories(config);
    std::ofstream(root / "elsewhere.sqlite") << "the shop's data";
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs the call on a plug-in of its own and turns an FsError into its text; an empty string
  // means the call succeeded. An exception of another type passes through and fails the test.
  std::string errorOf(const std::string& command, const json& args,
                      const BytesWriter* writer = nullptr) {
    try {
      FsPlugin(config, kScope).run(command, args, writer);
    } catch (const FsError& error) {
      return error.what();
    }
    return "";
  }

  fs::path root, config, database;
};

TEST_F(FsPluginTest, ReadsAMissingFileAsNoneAndWritesAndReadsItAsBytes) {
  FsPlugin plugin(config, kScope);
  EXPECT_EQ(plugin.run("read_file", fileArgs()), json(nullptr));
  // The length is given because the literal holds a NUL: 15 characters, the NUL, 0x01 and 0xfe
  // make 18. Without it the string would stop at 15.
  const std::string image("SQLite format 3\0\x01\xfe", 18);
  EXPECT_EQ(plugin.run("write_file", writeArgs(image)), json(nullptr));
  EXPECT_EQ(contentsOf(database), image);
  EXPECT_EQ(plugin.run("read_file", fileArgs()),
            json::binary(std::vector<uint8_t>(image.begin(), image.end())));
}

// A writer that puts `bytes` in the file and then reports `failure`.
BytesWriter writerOf(uint64_t length, std::string bytes,
                     std::optional<std::string> failure = std::nullopt) {
  // `length` is only what the writer announces; a test that passes `bytes` of another size gets
  // the mismatch it wants to provoke.
  return {length, [bytes = std::move(bytes), failure](int fd) {
            EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            return failure;
          }};
}

// Counts entries of whatever kind, so a temporary file left beside the database raises the number.
size_t filesIn(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

TEST_F(FsPluginTest, ReplacesTheFileWithWhatItsWriterPutInTheTemporaryFile) {
  std::ofstream(database) << "old image";
  const BytesWriter writer = writerOf(9, "new image");
  std::vector<fs::path> replaced;
  EXPECT_EQ(FsPlugin(config, kScope).run("write_file", fileArgs(), &writer, &replaced), nullptr);
  EXPECT_EQ(contentsOf(database), "new image");
  struct stat info {};
  ASSERT_EQ(::stat(database.c_str(), &info), 0);
  // The mask drops the file-type bits. The mode is the new file's, for its owner alone, whatever
  // mode the stream gave the old one.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The old bytes stay under a second name, of the temporary files' form, for the caller.
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(contentsOf(replaced[0]), "old image");
  EXPECT_EQ(replaced[0].parent_path(), config);
  EXPECT_TRUE(replaced[0].filename().string().starts_with("tillwick.sqlite."));

  // Through the plug-in's thread they are gone once the call is answered.
  fs::remove(replaced[0]);
  {
    // The answer comes before the old bytes are removed, so a count straight after `wait` could
    // still find two files. Leaving the block destroys the plug-in and ends its thread before the
    // folder is counted.
    FsPlugin plugin(config, kScope);
    auto answer = std::make_shared<TestResponder>();
    plugin.handle("write_file", fileArgs(), answer, writerOf(5, "third"));
    ASSERT_TRUE(answer->wait());
    EXPECT_EQ(answer->value, json(nullptr)) << answer->error.value_or("");
  }  // its thread has ended
  EXPECT_EQ(contentsOf(database), "third");
  EXPECT_EQ(filesIn(config), 1u);
}

TEST_F(FsPluginTest, AWriterThatFailsOrWritesAnotherLengthLeavesTheOldFileAndNoTemporaryFile) {
  std::ofstream(database) << "old image";
  const std::string what = "failed to write file at path: " + database.string() + ": ";
  // All four announce 9 bytes. The first also stops at 5, yet its own failure text is expected
  // rather than the count. The others report no failure, so the length alone must give them away:
  // short, long ("new image and more" is 18) and empty.
  const std::tuple<BytesWriter, std::string> cases[] = {
      {writerOf(9, "new i", "No space left on device"), "No space left on device"},
      {writerOf(9, "new i"), "5 of 9 bytes written"},
      {writerOf(9, "new image and more"), "18 of 9 bytes written"},
      {writerOf(9, ""), "0 of 9 bytes written"},
  };
  // Nothing is reset between cases, since each must leave the old image in place for the next.
  for (const auto& [writer, error] : cases) {
    EXPECT_EQ(errorOf("write_file", fileArgs(), &writer), what + error);
    EXPECT_EQ(contentsOf(database), "old image") << error;
    EXPECT_EQ(filesIn(config), 1u) << error << ": a temporary file was left";
  }
}

TEST_F(FsPluginTest, NeitherReadsNorReplacesAnythingButARegularFile) {
  // `make` puts the obstacle at the database's path, and `unchanged` tells after both calls
  // whether it still stands there as made.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<bool()> unchanged;
  };
  const Case cases[] = {
      {"a link to the shop's file",
       [&] { fs::create_symlink(root / "elsewhere.sqlite", database); },
       [&] {
         return fs::is_symlink(database) && fs::read_symlink(database) == root / "elsewhere.sqlite";
       }},
      {"a dangling link", [&] { fs::create_symlink(root / "gone.sqlite", database); },
       [&] { return fs::is_symlink(database) && !fs::exists(root / "gone.sqlite"); }},
      {"a FIFO",  // a read that opened it for reading without O_NONBLOCK would hang here
       [&] { ASSERT_EQ(::mkfifo(database.c_str(), 0600), 0); },
       [&] { return fs::is_fifo(fs::symlink_status(database)); }},
      {"a folder", [&] { fs::create_directory(database); },
       [&] { return fs::is_directory(fs::symlink_status(database)); }},
  };
  for (const auto& test : cases) {
    // Clears the previous case's obstacle. remove_all takes away a link itself, not the file it
    // points to, so the shop's file lasts through the loop.
    fs::remove_all(database);
    test.make();
    const std::string path = database.string();
    EXPECT_EQ(errorOf("read_file", fileArgs()),
              "failed to read file at path: " + path + ": not a regular file")
        << test.what;
    EXPECT_EQ(errorOf("write_file", writeArgs("new image")),
              "failed to write file at path: " + path + ": not a regular file")
        << test.what;
    EXPECT_TRUE(test.unchanged()) << test.what;
    EXPECT_EQ(contentsOf(root / "elsewhere.sqlite"), "the shop's data") << test.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(config), fs::directory_iterator()), 1)
        << test.what << ": a temporary file was left";
  }
}

TEST_F(FsPluginTest, AnyOtherReadFailureIsAnErrorNotAMissingFile) {
  // The configuration folder is a plain file, so the path cannot be opened (not a directory).
  fs::remove_all(config);
  // Opening a path below a plain file fails with ENOTDIR, not ENOENT, and only a missing file may
  // read as null.
  std::ofstream(config) << "not a folder";
  EXPECT_EQ(errorOf("read_file", fileArgs()),
            "failed to read file at path: " + database.string() + ": Not a directory");
  if (::geteuid() != 0) {  // root reads a file of any mode; the host test covers that case
    fs::remove(config);
    fs::create_directories(config);
    std::ofstream(database) << "owned by someone else";
    // TearDown can still delete this file, as removal needs rights on the folder and not on the
    // file.
    fs::permissions(database, fs::perms::none);
    EXPECT_EQ(errorOf("read_file", fileArgs()),
              "failed to read file at path: " + database.string() + ": Permission denied");
  }
}

TEST_F(FsPluginTest, RemovesOnlyItsOwnStaleTemporaryFilesAtStart) {
  // The form that is cleared: the granted name, a dot, then six letters or digits.
  const char* stale[] = {"tillwick.sqlite.a1B2c3", "tillwick.sqlite.ZZZZZZ",
                         "tillwick.sqlite.000000"};
  // Each misses the form by one thing: no suffix, five characters, seven, a hyphen among the six,
  // a hyphen for the dot, another file's name, a capital T.
  const char* kept[] = {"tillwick.sqlite",         "tillwick.sqlite.a1B2c",
                        "tillwick.sqlite.a1B2c3d", "tillwick.sqlite.a1B2-3",
                        "tillwick.sqlite-a1B2c3",  "other.sqlite.a1B2c3",
                        "Tillwick.sqlite.a1B2c3"};
  for (const char* name : stale) std::ofstream(config / name) << "torn image";
  for (const char* name : kept) std::ofstream(config / name) << "kept";
  // `L1nk00` and `Dir000` both fit the form, so only their type, not a regular file, can spare
  // these two.
  fs::create_symlink(root / "elsewhere.sqlite", config / "tillwick.sqlite.L1nk00");
  fs::create_directory(config / "tillwick.sqlite.Dir000");

  FsPlugin(config, kScope).removeStaleTemporaryFiles();

  for (const char* name : stale) EXPECT_FALSE(fs::exists(config / name)) << name;
  for (const char* name : kept) EXPECT_EQ(contentsOf(config / name), "kept") << name;
  EXPECT_TRUE(fs::is_symlink(config / "tillwick.sqlite.L1nk00"));
  EXPECT_TRUE(fs::is_directory(config / "tillwick.sqlite.Dir000"));
  EXPECT_EQ(contentsOf(root / "elsewhere.sqlite"), "the shop's data");
}

TEST_F(FsPluginTest, AFileKeptAsideKeepsItsBytesBesideItselfAndLeavesNoneAtItsName) {
  FsPlugin plugin(config, kScope);
  std::ofstream(database) << "the refused store";
  std::ofstream(config / "tillwick.sqlite.refused-taken") << "another";
  std::vector<std::string> kept;
  for (int time = 0; time < 2; ++time) {
    // The first round moved the store away, so the second needs a new one to keep.
    if (time == 1) std::ofstream(database) << "refused again";
    kept.push_back(plugin.run("keep_aside", fileArgs()).get<std::string>());
    EXPECT_TRUE(kept.back().starts_with("tillwick.sqlite.refused-")) << kept.back();
    EXPECT_FALSE(fs::exists(database));
  }
  // Within one second the second name is another: nothing kept is ever replaced.
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_EQ(contentsOf(config / kept[0]), "the refused store");
  EXPECT_EQ(contentsOf(config / kept[1]), "refused again");
  EXPECT_EQ(contentsOf(config / "tillwick.sqlite.refused-taken"), "another");
  EXPECT_TRUE(plugin.run("read_file", fileArgs()).is_null());
  // What a start clears is not what was kept.
  plugin.removeStaleTemporaryFiles();
  // The kept name goes on with `refused-` after the dot, which is already longer than six
  // characters and has a hyphen, so it does not fit the cleared form.
  EXPECT_TRUE(fs::exists(config / kept[0]));

  // A missing file is null to `read_file` but an error to `keep_aside`.
  EXPECT_NE(errorOf("keep_aside", fileArgs()).find("No such file"), std::string::npos);
  fs::create_symlink(root / "elsewhere.sqlite", database);
  EXPECT_NE(errorOf("keep_aside", fileArgs()).find("not a regular file"), std::string::npos);
  EXPECT_EQ(contentsOf(root / "elsewhere.sqlite"), "the shop's data");
  json outside = fileArgs();
  // From the configuration folder this path leads to a file that exists, so the refusal comes from
  // the scope and not from a failed lookup.
  outside["path"] = "../elsewhere.sqlite";
  EXPECT_EQ(errorOf("keep_aside", outside), "forbidden path: ../elsewhere.sqlite");
}

}  // namespace
}  // namespace tw
