// Archives end to end: packer -> archive file -> the file-access layer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/file_access.h"
#include "archive/lz.h"
#include "common/bytes.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "writers/archive_pack.h"
#include "writers/lz_pack.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Returns the string's bytes with no terminator.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Random bytes below alphabet, repeatable for a given seed. Several tests rebuild the same data
// later by calling this again, for example to compare a read against Noise(5000, 1).
Bytes Noise(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng() % alphabet);
  return b;
}

// Text-like data with real repetition: words drawn from a small vocabulary.
Bytes Prose(size_t n, uint32_t seed) {
  static const char* words[] = {"stage ", "enemy ", "boss ", "orb ", "slash\n", "the ", "power ",      "jump ",
                                "music ", "title ", "A",     "B",    "0",       "1",    "<tile id=\"", "\"/>\n"};
  std::mt19937 rng(seed);
  Bytes b;
  while (b.size() < n) {
    // The list has exactly 16 words, so rng() % 16 picks any of them evenly.
    const char* w = words[rng() % 16];
    b.insert(b.end(), w, w + std::strlen(w));
  }
  // The last word may be cut short so the result has exactly n bytes.
  b.resize(n);
  return b;
}

// Creates missing parent folders first. A failed open ends only this helper, through the gtest
// assertion, and the calling test goes on.
void WriteFile(const fs::path& p, const Bytes& data) {
  fs::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr) << p;
  // Empty data still produces a file of zero length, which the empty-file entry needs.
  if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

// Reads a file through read-file handles in steps of `step` bytes.
bool ReadByHandle(const std::string& path, size_t step, Bytes& out) {
  out.clear();
  Handle h = OpenReadFile(path.c_str(), 0);
  // Returns false only when the open fails. The read loop treats 0 and negative returns alike as
  // the end.
  if (!h) return false;
  std::vector<uint8_t> buf(step);
  for (;;) {
    int n = ReadFileData(buf.data(), static_cast<int>(step), h);
    if (n <= 0) break;
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  }
  // Every handle that was opened is deleted, so the live-handle count can be checked at the end of
  // a test.
  EXPECT_EQ(DeleteHandle(h), 0);
  return true;
}

// Every test runs in a fresh working folder and leaves the layer's settings as it found them.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX with a unique name, so tests never share a folder.
    char tmpl[] = "/tmp/archive_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    // Relative game paths and archive lookups resolve against this folder.
    fs::current_path(dir_);
    // Every test starts with the game's extension and key string. The tests that change them count
    // on TearDown to reset them.
    SetArchiveExtension("lhd");
    SetArchiveKeyString(kGameArchiveKeyString);
    SetLogToStderr(0);
  }
  void TearDown() override {
    // Cached archives are dropped first. The settings and the folder are undone in the reverse
    // order of SetUp.
    PurgeUnusedArchives();
    SetArchiveExtension(nullptr);
    SetArchiveKeyString(nullptr);
    SetLogToStderr(1);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Packs items into an archive file in the working folder.
  void Pack(const std::string& name, const std::vector<ArchivePackItem>& items, const ArchivePackOptions& o) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(PackArchiveItems(items, o, bytes, &error)) << error;
    WriteFile(dir_ / name, bytes);
    PurgeUnusedArchives();  // forget archives of earlier cases at the same path
  }
  fs::path dir_, old_;
};

ArchivePackItem Item(const std::string& path, Bytes data) {
  ArchivePackItem it;
  it.path = path;
  it.data = std::move(data);
  return it;
}

// ---------------------------------------------------------------- LZ

TEST(LzTest, HandMadeBlocksUnpack) {
  // codes are the block's bytes after its header, escape is the block's escape byte, and expect is
  // the exact output.
  struct Case {
    const char* what;
    Bytes codes;
    uint8_t escape;
    Bytes expect;
  };
  const std::vector<Case> cases = {
      {"literals only", {'a', 'b', 'c'}, 0x80, {'a', 'b', 'c'}},
      {"doubled escape is one escape", {0x80, 0x80, 'x'}, 0x80, {0x80, 'x'}},
      // X then a match: c' = 0x30 -> length (6)+4 = 10, one-byte distance 0 -> distance 1.
      {"distance 1 repeats", {'X', 0x80, 0x30, 0x00}, 0x80, Bytes(11, 'X')},
      // c = 0x81 > E -> c' = 0x80: length 16+4 = 20, type 0.
      {"code above the escape",
       {'a', 'b', 0x80, 0x81, 0x01},
       0x80,
       [] {
         Bytes b;
         for (int i = 0; i < 11; ++i) b.insert(b.end(), {'a', 'b'});
         return b;
       }()},
      // c' = 0x05: extra length byte 2 -> length (0 | 2<<5)+4 = 68, u16 distance 1 -> 2.
      {"extra length byte and u16 distance",
       {'p', 'q', 0x80, 0x05, 0x02, 0x01, 0x00},
       0x80,
       [] {
         Bytes b;
         for (int i = 0; i < 35; ++i) b.insert(b.end(), {'p', 'q'});
         return b;
       }()},
      // Code 3 takes the previous match's distance plus one: 1 -> 2. At the start it gives 1.
      {"previous distance plus one",
       {'z', 0x80, 0x00, 0x00, 'y', 0x80, 0x03},
       0x80,
       Bytes{'z', 'z', 'z', 'z', 'z', 'y', 'z', 'y', 'z', 'y'}},
      {"code 3 first", {'q', 0x80, 0x03}, 0x80, Bytes(5, 'q')},
  };
  for (const Case& c : cases) {
    // The 9-byte block header holds the unpacked size (LE32), the whole block's size including the
    // header (LE32) and the escape byte.
    Bytes block(9);
    StoreLE32(block.data(), static_cast<uint32_t>(c.expect.size()));
    StoreLE32(block.data() + 4, static_cast<uint32_t>(9 + c.codes.size()));
    block[8] = c.escape;
    block.insert(block.end(), c.codes.begin(), c.codes.end());
    Bytes out(c.expect.size());
    // With no output buffer, LzUnpack only reports the unpacked size. The second call must return
    // the same size and fill the buffer.
    EXPECT_EQ(LzUnpack(block.data(), block.size(), nullptr, 0), static_cast<int64_t>(c.expect.size())) << c.what;
    EXPECT_EQ(LzUnpack(block.data(), block.size(), out.data(), out.size()), static_cast<int64_t>(c.expect.size()))
        << c.what;
    EXPECT_EQ(out, c.expect) << c.what;
  }
}

TEST(LzTest, MalformedBlocksAreRefused) {
  SetLogToStderr(0);
  struct Case {
    const char* what;
    Bytes codes;
    uint32_t unpacked;
  };
  // Each case has a block that runs out of input, points a match before the output's start, or
  // disagrees with its declared unpacked size. Every one must return -1.
  const std::vector<Case> cases = {
      {"escape at the end", {'a', 0x80}, 1},
      {"missing distance byte", {'a', 0x80, 0x00}, 5},
      {"missing u16 distance", {'a', 0x80, 0x01, 0x00}, 5},
      {"missing extra length byte", {'a', 0x80, 0x04}, 5},
      {"match before the start", {'a', 0x80, 0x00, 0x05}, 5},
      {"match with no output yet", {0x80, 0x00, 0x00}, 4},
      {"output past its size", {'a', 0x80, 0x30, 0x00}, 5},
      {"literal past its size", {'a', 'b'}, 1},
      {"ends short of its size", {'a'}, 2},
  };
  for (const Case& c : cases) {
    Bytes block(9);
    StoreLE32(block.data(), c.unpacked);
    StoreLE32(block.data() + 4, static_cast<uint32_t>(9 + c.codes.size()));
    block[8] = 0x80;
    block.insert(block.end(), c.codes.begin(), c.codes.end());
    Bytes out(c.unpacked);
    EXPECT_EQ(LzUnpack(block.data(), block.size(), out.data(), out.size()), -1) << c.what;
  }
  // Headers that lie about the block's size.
  Bytes block = {4, 0, 0, 0, 100, 0, 0, 0, 0x80, 'a'};
  Bytes out(4);
  EXPECT_EQ(LzUnpack(block.data(), block.size(), out.data(), out.size()), -1);
  // A block size of 3 is smaller than the 9-byte header itself.
  StoreLE32(block.data() + 4, 3);
  EXPECT_EQ(LzUnpack(block.data(), block.size(), out.data(), out.size()), -1);
  // The caller's length of 5 cuts into the header, even though the header itself is intact.
  EXPECT_EQ(LzUnpack(block.data(), 5, out.data(), out.size()), -1);
  SetLogToStderr(1);
}

TEST(LzTest, PackerRoundTripsHardInputs) {
  Bytes farRepeat = Noise(70000, 7);
  // Repeating the first 5000 bytes after 70000 bytes of noise forces a match distance above 65536.
  farRepeat.insert(farRepeat.end(), farRepeat.begin(), farRepeat.begin() + 5000);  // distance > 64 KiB
  Bytes allEscapes(3000);
  // Casting i to uint8_t cycles through all 256 values about 11 times. Whatever byte the packer
  // picks as its escape appears in the input and has to be doubled.
  for (size_t i = 0; i < allEscapes.size(); ++i) allEscapes[i] = static_cast<uint8_t>(i);  // every byte value
  struct Case {
    const char* what;
    Bytes data;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {0x42}},
      {"every byte value, repeated", allEscapes},
      {"long run (lengths over 8 KiB)", Bytes(100000, 0xAB)},
      {"distance over 64 KiB", farRepeat},
      {"noise", Noise(20000, 3)},
      {"prose", Prose(200000, 5)},
  };
  for (const Case& c : cases) {
    // Every case must unpack to exactly its size and bytes, including the empty input.
    const Bytes packed = LzPack(c.data.data(), c.data.size());
    Bytes out(c.data.size());
    ASSERT_EQ(LzUnpack(packed.data(), packed.size(), out.data(), out.size()), static_cast<int64_t>(c.data.size()))
        << c.what;
    EXPECT_EQ(out, c.data) << c.what;
  }
  // Matches are really found: long runs and repeats shrink to almost nothing.
  EXPECT_LT(LzPack(cases[3].data.data(), 100000).size(), 100u);
  // The noise cannot shrink. The bound lets it be stored almost as is, but fails if the 5000-byte
  // repeat is stored again rather than matched.
  EXPECT_LT(LzPack(farRepeat.data(), farRepeat.size()).size(), 70000u + 9 + 700 + 50);
  const Bytes prose = Prose(200000, 9);
  // Prose from a different seed must pack to under 70% of its size.
  EXPECT_LT(LzPack(prose.data(), prose.size()).size(), prose.size() * 7 / 10);
}

// ---------------------------------------------------------------- keys and names

TEST(ArchiveKeyTest, KeyMaterialRules) {
  auto key = [](const char* s) {
    // Builds a key of kArchiveKeyBytes bytes from a key string.
    std::vector<uint8_t> k(kArchiveKeyBytes);
    MakeArchiveKey(s, k.data());
    return k;
  };
  EXPECT_EQ(key("tovik"), key("toviktovikto"));                 // string, string, first two bytes
  EXPECT_EQ(key("abcdefghijklmnopqrst"), key("abcdefghijkl"));  // cut to 12 bytes
  EXPECT_EQ(key(""), key(nullptr));                             // empty counts as none
  EXPECT_NE(key("tovik"), key(nullptr));
  // The fallback key is 12 copies of one byte.
  uint8_t fallback[kArchiveKeyBytes];
  MakeFallbackArchiveKey(fallback);
  for (int i = 1; i < 12; ++i) EXPECT_EQ(fallback[i], fallback[0]);  // used without the transform

  // XOR at a key position: a buffer at position P covers P, P+1, ...
  Bytes data = Noise(100, 1), copy = data;
  auto k = key("tovik");
  XorWithArchiveKey(data.data(), 100, 7, k.data());
  // Byte i is XORed with key[(7 + i) % 12], so the key repeats every 12 bytes starting from the
  // given position.
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(data[i], copy[i] ^ k[(7 + i) % 12]);
}

TEST(ArchiveKeyTest, WildcardAndCodePageRules) {
  EXPECT_TRUE(MatchArchiveWildcard("A.DAT", "*.DAT"));
  EXPECT_TRUE(MatchArchiveWildcard("A.DATX", "*.DAT"));  // the match ends when the pattern ends
  EXPECT_TRUE(MatchArchiveWildcard("AB", "A?"));
  EXPECT_FALSE(MatchArchiveWildcard("A.PNG", "*.DAT"));
  EXPECT_FALSE(MatchArchiveWildcard("B.DAT", "A*"));
  EXPECT_EQ(NormalizeArchiveCodePage(65001), 65001);
  // Code page 437 is mapped to 932, and 65001 passes through as is.
  EXPECT_EQ(NormalizeArchiveCodePage(437), 932);
  // The whole 64-bit value is compared: 65001 with bit 32 set is not 65001 and becomes 932.
  EXPECT_EQ(NormalizeArchiveCodePage(65001ull | (1ull << 32)), 932);
}

// ---------------------------------------------------------------- round trips

std::vector<ArchivePackItem> SampleTree() {
  // The tree covers a short text, an empty file, nested folders, a name in Japanese and an empty
  // directory entry. The readers below skip that directory entry.
  std::vector<ArchivePackItem> items;
  items.push_back(Item("readme.txt", Text("hello archive")));
  items.push_back(Item("Empty.dat", {}));
  items.push_back(Item("img/Title.PNG", Noise(3000, 11, 16)));
  items.push_back(Item("img/sub/deep/Map01.map", Prose(40000, 12)));
  items.push_back(Item("SE/データ.wav", Noise(777, 13)));
  items.push_back(Item("SE/ogg/bgm_01.ogg", Prose(5000, 14)));
  ArchivePackItem emptyDir;
  emptyDir.path = "img/empty";
  emptyDir.isDirectory = true;
  items.push_back(emptyDir);
  return items;
}

TEST_F(ArchiveTest, EveryVersionAndKeyModeRoundTrips) {
  std::vector<ArchivePackItem> items = SampleTree();
  // 5 MB: a 100 KB block of noise over and over (long matches at distances over 64 KiB).
  Bytes large = Noise(100 * 1024, 99);
  while (large.size() < 5 * 1024 * 1024) large.insert(large.end(), large.begin(), large.begin() + 100 * 1024);
  items.push_back(Item("big/Large.bin", large));
  struct Mode {
    ArchiveKeyMode mode;
    const char* readerKey;
  };
  // Each key mode is paired with the key string the reader is given. A NoKey archive is read with
  // a null key.
  const Mode modes[] = {
      {ArchiveKeyMode::KeyString, "tovik"}, {ArchiveKeyMode::NoKey, nullptr}, {ArchiveKeyMode::Fallback, "tovik"}};
  for (int version = 0; version <= 6; ++version) {
    for (const Mode& m : modes) {
      SCOPED_TRACE("version " + std::to_string(version) + " key mode " + std::to_string(static_cast<int>(m.mode)));
      ArchivePackOptions o;
      o.version = version;
      o.keyMode = m.mode;
      // Odd versions always compress and even versions compress only when that makes the entry
      // smaller, so both storage forms are read in every version.
      o.compression = version % 2 ? ArchiveCompression::Always : ArchiveCompression::WhenSmaller;
      Pack("Data.lhd", items, o);
      // This is set after Pack, which resets the cache, so the reader opens the new archive with
      // this key.
      SetArchiveKeyString(m.readerKey);
      for (const ArchivePackItem& it : items) {
        if (it.isDirectory) continue;
        // Mixed case on the way in: archive names match without regard to case.
        std::string path = "DATA\\" + it.path;
        for (char& c : path) {
          if (c == '/') c = '\\';
        }
        if (path.size() % 2) {
          for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        Bytes whole, small;
        ASSERT_TRUE(ReadByHandle(path, 1 << 20, whole)) << path;
        EXPECT_TRUE(whole == it.data) << path;
        // Reading 7 bytes at a time tests reads that cross internal buffer boundaries. Files of
        // 100000 bytes or more, such as Large.bin, are read only in whole.
        if (it.data.size() < 100000) {
          ASSERT_TRUE(ReadByHandle(path, 7, small));
          EXPECT_TRUE(small == it.data) << path;
        }
        const FileStream s = FileOpen(path.c_str(), 0, 0);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(IsArchiveStream(s), 1);
        // The test needs more than 10 bytes, so 8 bytes from a third of the way in fit inside the
        // file: size 11 gives position 3, and 3 + 8 = 11.
        if (it.data.size() > 10) {
          const int64_t at = static_cast<int64_t>(it.data.size() / 3);
          uint8_t buf[8];
          EXPECT_EQ(FileSeek(s, at, 0), 0);
          EXPECT_EQ(FileRead(buf, 1, 8, s), 8u);
          EXPECT_EQ(std::memcmp(buf, it.data.data() + at, 8), 0);
          // Origin 2 is the end. Four bytes before the end, an 8-byte read returns only the last
          // 4.
          EXPECT_EQ(FileSeek(s, -4, 2), 0);
          EXPECT_EQ(FileRead(buf, 1, 8, s), 4u);
          EXPECT_EQ(std::memcmp(buf, it.data.data() + it.data.size() - 4, 4), 0);
        }
        FileClose(s);
      }
    }
  }
  // All read-file handles opened by the loop have been deleted.
  EXPECT_EQ(CountLiveHandles(HandleKind::ReadFile), 0);
}

TEST_F(ArchiveTest, VersionsScrambleDataAtTheirOwnKeyPositions) {
  // The same file in a version 3 and a version 5 archive: the stored bytes differ
  // because version 5 keys data from dataSize onward, version 3 from its file offset.
  const Bytes content = Noise(100, 5);
  const std::vector<ArchivePackItem> items = {Item("a.bin", content)};
  ArchivePackOptions o;
  // With no compression, the stored data is the content XORed with the key, nothing else.
  o.compression = ArchiveCompression::Never;
  o.version = 3;
  Bytes v3, v5;
  ASSERT_TRUE(PackArchiveItems(items, o, v3, nullptr));
  o.version = 4;
  Bytes v4;
  ASSERT_TRUE(PackArchiveItems(items, o, v4, nullptr));
  o.version = 5;
  ASSERT_TRUE(PackArchiveItems(items, o, v5, nullptr));
  uint8_t key[12];
  MakeArchiveKey("tovik", key);
  // Data starts right after the 24/28-byte header.
  Bytes d3(v3.begin() + 24, v3.begin() + 124), d5(v5.begin() + 28, v5.begin() + 128);
  XorWithArchiveKey(d3.data(), 100, 24, key);
  // Here the data size is the content's 100 bytes, so the version 5 data is keyed from position
  // 100.
  XorWithArchiveKey(d5.data(), 100, 100, key);
  EXPECT_EQ(d3, content);
  EXPECT_EQ(d5, content);
}

// ---------------------------------------------------------------- lookup

TEST_F(ArchiveTest, LookupPrefersArchivesAndFallsBackToPlainFiles) {
  const ArchivePackOptions o;
  // archive and folder choose what exists before the lookup. fromArchive is the expected
  // IsArchiveStream result, or -1 when the open must fail.
  struct Case {
    const char* what;
    bool archive;
    bool folder;
    const char* path;
    const char* expect;  // nullptr: not found
    int fromArchive;
  };
  const Case cases[] = {
      {"archive alone", true, false, "Resource\\SE\\a.wav", "packed", 1},
      {"folder alone", false, true, "Resource\\SE\\a.wav", "plain", 0},
      {"both: the archive wins", true, true, "Resource\\SE\\a.wav", "packed", 1},
      {"either letter case", true, false, "resource\\se\\A.WAV", "packed", 1},
      {"missing from the archive: plain file", true, true, "Resource\\only_plain.txt", "plain only", 0},
      {"missing everywhere", true, true, "Resource\\nothing.txt", nullptr, -1},
      {"a folder name is no file", true, false, "Resource\\SE", nullptr, -1},
      // A folder missing from the archive with components after it is not the file named like it.
      {"missing middle folder", true, false, "Resource\\nope\\SE", nullptr, -1},
      {"relative parts resolve", true, false, "Resource\\img\\..\\SE\\.\\a.wav", "packed", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case's archive, plain files and cache are removed first, so each case sees only
    // its own setup.
    fs::remove_all(dir_ / "Resource");
    fs::remove(dir_ / "Resource.lhd");
    PurgeUnusedArchives();
    if (c.archive) Pack("Resource.lhd", {Item("SE/a.wav", Text("packed")), Item("SE2/x", Text("x"))}, o);
    if (c.folder) {
      WriteFile(dir_ / "Resource/SE/a.wav", Text("plain"));
      WriteFile(dir_ / "Resource/only_plain.txt", Text("plain only"));
    }
    Bytes got;
    const bool ok = ReadByHandle(c.path, 100, got);
    EXPECT_EQ(ok, c.expect != nullptr);
    if (c.expect) {
      EXPECT_EQ(got, Text(c.expect));
    }
    const FileStream s = FileOpen(c.path, 0, 0);
    // With no stream there is nothing to ask, so -1 stands for "not opened".
    EXPECT_EQ(s ? IsArchiveStream(s) : -1, c.fromArchive);
    if (s) FileClose(s);
  }
}

TEST_F(ArchiveTest, ExtensionAndKeySettings) {
  Pack("Data.lhd", {Item("a.txt", Text("lhd"))}, ArchivePackOptions{});
  Pack("Data.ARC", {Item("a.txt", Text("arc"))}, ArchivePackOptions{});
  // Extensions are tried here against three archives: Data.lhd, Data.ARC and Data with 63 copies
  // of é.
  const std::string longExtension(64, 'x');
  // 63 characters that take 126 bytes in UTF-8: still a valid extension.
  std::string wideExtension;
  for (int i = 0; i < 63; ++i) wideExtension += "\u00e9";
  const std::string tooWide = wideExtension + "\u00e9";
  Pack("Data." + wideExtension, {Item("a.txt", Text("wide"))}, ArchivePackOptions{});
  struct Case {
    const char* extension;
    const char* expect;
  };
  // 63 characters taking 126 bytes are accepted, while 64 single-byte characters are not, so the
  // limit counts characters. Null, empty, 64 x and 64 é all leave the default lookup, which finds
  // Data.ARC.
  const Case cases[] = {{"lhd", "lhd"},
                        {nullptr, "arc"},
                        {"", "arc"},
                        {longExtension.c_str(), "arc"},
                        {wideExtension.c_str(), "wide"},
                        {tooWide.c_str(), "arc"}};
  for (const Case& c : cases) {
    SetArchiveExtension(c.extension);
    PurgeUnusedArchives();  // the lookup cache would otherwise keep serving the last archive
    Bytes got;
    ASSERT_TRUE(ReadByHandle("Data\\a.txt", 16, got));
    EXPECT_EQ(got, Text(c.expect)) << (c.extension ? c.extension : "null");
  }
  // A reader with another key string cannot open the archive: nothing is served.
  SetArchiveExtension("lhd");
  PurgeUnusedArchives();
  // No plain Data/a.txt exists, so a wrong key leaves no file at all to read.
  SetArchiveKeyString("other");
  Bytes got;
  EXPECT_FALSE(ReadByHandle("Data\\a.txt", 16, got));
}

TEST_F(ArchiveTest, OnlyFoldersBelowTheWorkingFolderAreTried) {
  // An archive beside a parent folder of the game must not replace the game's files.
  fs::create_directories(dir_ / "game");
  // game.lhd sits beside the new working folder, not inside it, so neither the absolute path nor
  // the relative path may be served from it.
  Pack("game.lhd", {Item("Data/a.txt", Text("intruder"))}, ArchivePackOptions{});
  WriteFile(dir_ / "game/Data/a.txt", Text("real"));
  fs::current_path(dir_ / "game");
  Bytes got;
  ASSERT_TRUE(ReadByHandle((dir_ / "game/Data/a.txt").string(), 16, got));
  EXPECT_EQ(got, Text("real"));
  ASSERT_TRUE(ReadByHandle("Data\\a.txt", 16, got));
  EXPECT_EQ(got, Text("real"));
  // A relative path that leaves the working folder is no file of an archive inside it.
  Pack("game/Up.lhd", {Item("b.txt", Text("intruder"))}, ArchivePackOptions{});
  WriteFile(dir_ / "Up/b.txt", Text("outside"));
  for (const char* path : {"..\\Up\\b.txt", "Data\\..\\..\\Up\\b.txt"}) {
    ASSERT_TRUE(ReadByHandle(path, 16, got)) << path;
    EXPECT_EQ(got, Text("outside")) << path;
  }
  // A file at the top of the working folder never opens an archive named after itself.
  Pack("game/solo.lhd", {Item("x", Text("no"))}, ArchivePackOptions{});
  WriteFile(dir_ / "game/solo", Text("yes"));
  ASSERT_TRUE(ReadByHandle("solo", 16, got));
  EXPECT_EQ(got, Text("yes"));
  // An absolute path inside the working folder still finds its archive.
  Pack("game/Res.lhd", {Item("b.txt", Text("inside"))}, ArchivePackOptions{});
  ASSERT_TRUE(ReadByHandle((dir_ / "game/Res/b.txt").string(), 16, got));
  EXPECT_EQ(got, Text("inside"));
  // Returns to the fixture's folder, which the remaining tests and TearDown work from.
  fs::current_path(dir_);
}

TEST_F(ArchiveTest, NameLimitsAndDirectorySearch) {
  // An inner name of 1100 characters.
  const std::string longName(1100, 'n');
  ArchivePackOptions o;
  o.version = 6;
  Pack("Res.lhd",
       {Item("IMG/A.DAT", Text("a")), Item("IMG/A.DATX", Text("ax")), Item("IMG/b.png", Text("b")),
        Item("IMG/Sub/c.dat", Text("c"))},
       o);
  Bytes got;
  EXPECT_TRUE(ReadByHandle("Res\\img\\a.dat", 8, got));
  // A folder inside the archive is not returned as a file.
  EXPECT_FALSE(ReadByHandle("Res\\IMG", 8, got));
  EXPECT_FALSE(ReadByHandle(("Res\\IMG\\" + longName).c_str(), 8, got));  // simply not found

  std::vector<std::string> names;
  FileInfo info;
  FileSearch s = FileFindFirst("Res\\img\\*.dat", &info);
  ASSERT_GE(s, 0);
  do {
    names.push_back(info.name);
  } while (FileFindNext(s, &info) == 0);
  EXPECT_EQ(FileFindClose(s), 0);
  // The match ends when either side ends: A.DATX and even "." match *.DAT.
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "A.DATX", "."}));

  names.clear();
  s = FileFindFirst("Res\\IMG\\*", &info);
  ASSERT_GE(s, 0);
  do {
    names.push_back(std::string(info.name) + (info.isDirectory ? "/" : ""));
  } while (FileFindNext(s, &info) == 0);
  FileFindClose(s);
  // The entries come out in byte order of their names, so Sub sorts before b.png, and . and ..
  // come last.
  EXPECT_EQ(names, (std::vector<std::string>{"A.DAT", "A.DATX", "Sub/", "b.png", ".", ".."}));
  // A folder that is not in the archive gives -1 instead of an empty search.
  EXPECT_EQ(FileFindFirst("Res\\nothere\\*", &info), -1);
}

TEST_F(ArchiveTest, NamesInEveryCodePage) {
  struct Case {
    int codePage;
    const char* name;  // a name of that code page's script
  };
  const Case cases[] = {{932, "データ.txt"},   {936, "数据.txt"},    {949, "데이터.txt"},  {950, "數據.txt"},
                        {1200, "データ.txt"},  {1201, "数据.txt"},   {1252, "Café.txt"},   {32764, "raw€.txt"},
                        {32766, "데이터.txt"}, {32767, "Ωmega.txt"}, {65001, "データ.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    ArchivePackOptions o;
    // Odd code pages are packed as version 6 and even ones as version 5, so both name formats are
    // covered.
    o.version = c.codePage % 2 ? 6 : 5;
    o.codePage = c.codePage;
    Pack("Cp.lhd", {Item(std::string("Folder/") + c.name, Text(c.name)), Item("Folder/Plain.txt", Text("ascii"))}, o);
    Bytes got;
    // Only the ASCII parts change case here. The script name must match as given.
    ASSERT_TRUE(ReadByHandle(std::string("cp\\FOLDER\\") + c.name, 64, got));
    EXPECT_EQ(got, Text(c.name));
    ASSERT_TRUE(ReadByHandle("CP\\folder\\plain.TXT", 64, got));
    EXPECT_EQ(got, Text("ascii"));
    FileInfo info;
    const FileSearch s = FileFindFirst("Cp\\Folder\\*", &info);
    ASSERT_GE(s, 0);
    bool listed = false;  // names come back as stored, in UTF-8
    do {
      listed = listed || std::string(info.name) == c.name;
    } while (FileFindNext(s, &info) == 0);
    EXPECT_TRUE(listed);
    FileFindClose(s);
  }
}

TEST_F(ArchiveTest, DirectoryChangesInEveryUnitSize) {
  // Three code pages with different name unit sizes run the same steps.
  for (int codePage : {65001, 1200, 32767}) {
    SCOPED_TRACE(codePage);
    ArchivePackOptions o;
    o.version = 6;
    o.codePage = codePage;
    Bytes image;
    ASSERT_TRUE(PackArchiveItems({Item("Sub/in.txt", Text("in")), Item("top.txt", Text("top"))}, o, image, nullptr));
    ArchiveState st;
    // The image is opened with copy set and scrambled clear, as the InMemoryArchives test names
    // these flags.
    ASSERT_EQ(OpenArchiveImage(&st, image.data(), image.size(), 1, 0, kGameArchiveKeyString, nullptr), 0);
    // Converts a path into the archive's code page. Lookups compare stored names in that encoding.
    auto enc = [&](const char* text) {
      std::string out;
      EXPECT_TRUE(ConvertToArchiveCodePage(codePage, text, out));
      return out;
    };
    struct Step {
      const char* path;
      int result;
      const char* visible;  // a file of the directory that is current afterwards
    };
    const Step steps[] = {{"SUB", 0, "in.txt"},  {".", 0, "in.txt"},     {"..", 0, "top.txt"},
                          {"..", -1, "top.txt"}, {"sub\\", 0, "in.txt"}, {"\\", 0, "top.txt"}};
    for (const Step& step : steps) {
      EXPECT_EQ(ChangeArchiveDirectory(&st, enc(step.path), 1, nullptr), step.result) << step.path;
      // After each step, the listed file must be found relative to the current directory.
      EXPECT_TRUE(FindArchiveFileEntry(&st, enc(step.visible), nullptr)) << step.path;
    }
    CloseArchiveState(&st);
  }
}

TEST_F(ArchiveTest, HandlesUseWhateverTableIsInstalled) {
  Pack("T.lhd", {Item("a.txt", Text("packed"))}, ArchivePackOptions{});
  WriteFile(dir_ / "T/a.txt", Text("plain"));
  Bytes got;
  ASSERT_TRUE(ReadByHandle("T\\a.txt", 16, got));
  EXPECT_EQ(got, Text("packed"));
  // The no-archive switch takes effect only once SetFileAccessOps(nullptr) installs the matching
  // set. The plain file is then served over the archive.
  SetNoArchiveMode(1);
  SetFileAccessOps(nullptr);  // the no-archive switch installs the plain set
  ASSERT_TRUE(ReadByHandle("T\\a.txt", 16, got));
  EXPECT_EQ(got, Text("plain"));
  // Switching back and installing again restores archive reads.
  SetNoArchiveMode(0);
  SetFileAccessOps(nullptr);
  ASSERT_TRUE(ReadByHandle("T\\a.txt", 16, got));
  EXPECT_EQ(got, Text("packed"));
}

TEST_F(ArchiveTest, PackerRefusesNamesThatDifferOnlyInCase) {
  Bytes out;
  std::string error;
  // The two names differ only in case inside one folder, so packing fails and the error mentions
  // case.
  EXPECT_FALSE(PackArchiveItems({Item("a/File.txt", Text("1")), Item("a/FILE.txt", Text("2"))}, ArchivePackOptions{},
                                out, &error));
  EXPECT_NE(error.find("case"), std::string::npos);
  // The same names in different folders are allowed.
  EXPECT_TRUE(PackArchiveItems({Item("a/File.txt", Text("1")), Item("b/FILE.txt", Text("2"))}, ArchivePackOptions{},
                               out, &error));
}

TEST_F(ArchiveTest, CompressionMakesTypicalFoldersSmaller) {
  std::vector<ArchivePackItem> items;
  for (int i = 0; i < 20; ++i) items.push_back(Item("t/file" + std::to_string(i) + ".txt", Prose(20000, i)));
  size_t raw = 0;
  for (auto& it : items) raw += it.data.size();
  ArchivePackOptions o;
  Bytes packed, stored;
  ASSERT_TRUE(PackArchiveItems(items, o, packed, nullptr));
  o.compression = ArchiveCompression::Never;
  ASSERT_TRUE(PackArchiveItems(items, o, stored, nullptr));
  // Stored without compression, the archive is larger than the files themselves because of its
  // header and tables.
  EXPECT_GT(stored.size(), raw);
  // With the default options, 20 prose files of 20000 bytes must pack to under 70% of their 400000
  // bytes.
  EXPECT_LT(packed.size(), raw * 7 / 10);
}

// ---------------------------------------------------------------- streams

TEST_F(ArchiveTest, ReadsSeeksAndEndOfFile) {
  ArchivePackOptions o;
  o.compression = ArchiveCompression::Always;
  // The same two files are packed compressed in P, stored in S and written plain in Plain, and all
  // three must read alike.
  Pack("P.lhd", {Item("hundred", Noise(100, 1)), Item("seven", Text("1234567"))}, o);
  o.compression = ArchiveCompression::Never;
  Pack("S.lhd", {Item("hundred", Noise(100, 1)), Item("seven", Text("1234567"))}, o);
  WriteFile(dir_ / "Plain/seven", Text("1234567"));
  WriteFile(dir_ / "Plain/hundred", Noise(100, 1));

  for (const char* folder : {"P", "S", "Plain"}) {
    SCOPED_TRACE(folder);
    const bool plain = std::string(folder) == "Plain";
    const std::string hundred = std::string(folder) + "\\hundred";
    const std::string seven = std::string(folder) + "\\seven";
    FileStream s = FileOpen(hundred.c_str(), 0, 0);
    ASSERT_NE(s, 0u);
    uint8_t buf[128];
    // The second read returns the remaining 36 bytes. End of file is reported as -1 only once a
    // read comes back empty.
    EXPECT_EQ(FileRead(buf, 1, 64, s), 64u);
    EXPECT_EQ(FileEof(s), 0);
    EXPECT_EQ(FileRead(buf, 1, 64, s), 36u);
    EXPECT_EQ(FileEof(s), 0);
    EXPECT_EQ(FileRead(buf, 1, 64, s), 0u);
    EXPECT_EQ(FileEof(s), -1);
    // Seeks clamp to [0, size]; a negative target does not wrap to the end.
    EXPECT_EQ(FileSeek(s, 110, 0), 0);
    EXPECT_EQ(FileTell(s), 100u);
    EXPECT_EQ(FileEof(s), 0);
    EXPECT_EQ(FileRead(buf, 1, 1, s), 0u);
    EXPECT_EQ(FileEof(s), -1);
    EXPECT_EQ(FileSeek(s, -500, 1), 0);
    EXPECT_EQ(FileTell(s), 0u);
    // The seek arithmetic must not overflow: INT64_MIN from the end gives 0, and INT64_MAX from
    // the current position gives 100.
    EXPECT_EQ(FileSeek(s, INT64_MIN, 2), 0);
    EXPECT_EQ(FileTell(s), 0u);
    EXPECT_EQ(FileSeek(s, INT64_MAX, 1), 0);
    EXPECT_EQ(FileTell(s), 100u);
    FileClose(s);

    // Element reads: an archive entry copies the partial last element, a plain file does not.
    s = FileOpen(seven.c_str(), 0, 0);
    ASSERT_NE(s, 0u);
    std::memset(buf, 0, sizeof buf);
    // Seven bytes hold 2 whole elements of 3 bytes. An archive entry also copies the seventh byte
    // and ends at 7, while a plain file stops at 6.
    EXPECT_EQ(FileRead(buf, 3, 10, s), 2u);
    EXPECT_EQ(FileTell(s), plain ? 6u : 7u);
    EXPECT_EQ(FileRead(buf, 3, 10, s), 0u);
    // An element size of 0 reads nothing.
    EXPECT_EQ(FileRead(buf, 0, 10, s), 0u);
    FileClose(s);
  }
}

TEST_F(ArchiveTest, ShortReadOfTheArchiveCountsOnlyWhatCame) {
  ArchivePackOptions o;
  o.compression = ArchiveCompression::Never;
  o.version = 5;
  Pack("T.lhd", {Item("a", Noise(1000, 2))}, o);
  const FileStream s = FileOpen("T\\a", 0, 0);
  ASSERT_NE(s, 0u);
  // The archive loses its tail while the entry is open.
  ASSERT_EQ(::truncate((dir_ / "T.lhd").c_str(), 28 + 400), 0);
  uint8_t buf[1000];
  // The read returns the 400 bytes that were really there, and the position moves by that much
  // only.
  EXPECT_EQ(FileRead(buf, 1, 1000, s), 400u);
  EXPECT_EQ(FileTell(s), 400u);
  FileClose(s);
}

TEST_F(ArchiveTest, ReadFileHandlesFollowTheContract) {
  uint8_t buf[4] = {9, 9, 9, 9};
  // Handle 0 means failure. Reading from it returns -1 without touching the buffer, and deleting
  // it returns -1.
  EXPECT_EQ(OpenReadFile("no\\such\\file", 0), 0);
  EXPECT_EQ(ReadFileData(buf, 4, 0), -1);
  EXPECT_EQ(buf[0], 9);
  EXPECT_EQ(DeleteHandle(0), -1);

  WriteFile(dir_ / "Data/eight.bin", Text("12345678"));
  // A path longer than 496 characters opens like a short one.
  std::string longPath = "Data\\";
  // 110 copies of "x\\..\\" add 550 characters. The whole path has 564, yet it resolves to
  // Data\\eight.bin.
  for (int i = 0; i < 110; ++i) longPath += "x\\..\\";
  longPath += "eight.bin";
  ASSERT_GT(longPath.size(), 496u);
  for (const std::string& path : {std::string("data\\EIGHT.BIN"), longPath}) {
    const Handle h = OpenReadFile(path.c_str(), 0);
    ASSERT_GT(h, 0) << path;
    EXPECT_EQ(ReadFileData(buf, 4, h), 4);
    EXPECT_EQ(ReadFileData(buf, 4, h), 4);
    // After two reads of 4, the 8-byte file is used up and the next read returns 0.
    EXPECT_EQ(ReadFileData(buf, 4, h), 0);
    EXPECT_EQ(DeleteHandle(h), 0);
    // After DeleteHandle, the same handle value is rejected for reads and for a second delete.
    EXPECT_EQ(ReadFileData(buf, 4, h), -1);
    EXPECT_EQ(DeleteHandle(h), -1);
  }
  Bytes whole;
  // Forward slashes and case differences are accepted here too.
  EXPECT_TRUE(ReadWholeFile("DATA/eight.bin", whole));
  EXPECT_EQ(whole, Text("12345678"));
}

TEST_F(ArchiveTest, PlainPathsMatchWithoutRegardToCase) {
  WriteFile(dir_ / "Resource/SE/Jump.wav", Text("j"));
  WriteFile(dir_ / "Resource/se2/x.wav", Text("x"));
  struct Case {
    const char* game;
    const char* plain;
  };
  // Each existing folder and file is matched to its name on disk and separators become /. Parts
  // that do not exist keep the case they were given, as in new/file.dat.
  const Case cases[] = {
      {"Resource\\SE\\Jump.wav", "Resource/SE/Jump.wav"},   {"RESOURCE\\se\\JUMP.WAV", "Resource/SE/Jump.wav"},
      {"resource/SE2/X.wav", "Resource/se2/x.wav"},         {"Resource\\SE\\..\\se2\\.\\x.wav", "Resource/se2/x.wav"},
      {"RESOURCE\\new\\file.dat", "Resource/new/file.dat"},  // the rest is kept as given
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePlainPath(c.game), c.plain) << c.game;
}

// Listings of folders that have not changed for a while are kept for later
// caseless lookups; a lookup must still see the folder as it is now.
TEST_F(ArchiveTest, CaselessLookupsSeeTheFolderAsItIsNow) {
  // Sets the folder's access and change times to a fixed old value, so its listing counts as
  // unchanged for a while.
  const auto age = [](const fs::path& folder) {  // last changed long ago
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  };
  WriteFile(dir_ / "Old/Alpha.bin", Text("a"));
  age(dir_ / "Old");
  EXPECT_EQ(ResolvePlainPath("OLD/alpha.bin"), "Old/Alpha.bin");
  EXPECT_EQ(ResolvePlainPath("old/ALPHA.BIN"), "Old/Alpha.bin");
  // Names added and removed since.
  WriteFile(dir_ / "Old/Beta.bin", Text("b"));
  EXPECT_EQ(ResolvePlainPath("old/beta.BIN"), "Old/Beta.bin");
  fs::remove(dir_ / "Old/Alpha.bin");
  // Once Alpha.bin is gone, the folder still resolves, but the file keeps the case it was given.
  EXPECT_EQ(ResolvePlainPath("old/alpha.bin"), "Old/alpha.bin");
  // Another folder put in its place, with the same times.
  age(dir_ / "Old");
  EXPECT_EQ(ResolvePlainPath("old/beta.bin"), "Old/Beta.bin");
  // The replacement Old gets the same times as the old one, so the times alone cannot tell the two
  // folders apart.
  fs::rename(dir_ / "Old", dir_ / "Gone");
  WriteFile(dir_ / "Old/GAMMA.bin", Text("g"));
  age(dir_ / "Old");
  EXPECT_EQ(ResolvePlainPath("old/gamma.bin"), "Old/GAMMA.bin");
  // Beta.bin was in the renamed folder only. Here it is not found and keeps its given case.
  EXPECT_EQ(ResolvePlainPath("old/beta.bin"), "Old/beta.bin");
  // The same relative folder name under another working folder.
  fs::create_directories(dir_ / "Sub/Old");
  WriteFile(dir_ / "Sub/Old/Delta.bin", Text("d"));
  age(dir_ / "Sub/Old");
  // A listing kept for Old under the first working folder must not answer for Sub/Old.
  fs::current_path(dir_ / "Sub");
  EXPECT_EQ(ResolvePlainPath("old/delta.bin"), "Old/Delta.bin");
  fs::current_path(dir_);
  EXPECT_EQ(ResolvePlainPath("old/gamma.bin"), "Old/GAMMA.bin");
}

TEST_F(ArchiveTest, ThreadedPlainFilesReadTheSameBytes) {
  const Bytes data = Noise(300000, 4);
  WriteFile(dir_ / "big.bin", data);
  for (int mode : {1, 2, 3}) {  // read-ahead, async, both
    SCOPED_TRACE(mode);
    // Bit 1 of mode turns on read-ahead and bit 2 turns on async reads.
    PlainFile* f = OpenPlainFile("big.bin", mode & 1, mode & 2);
    ASSERT_NE(f, nullptr);
    Bytes got(data.size());
    size_t at = 0;
    while (at < got.size()) {
      // Chunks of 70001 bytes do not line up with any power of two, so reads cross internal buffer
      // edges.
      const size_t n = std::min<size_t>(70001, got.size() - at);
      // The call returns the full count at once. The loop then waits until the file is idle before
      // the next read or any use of the bytes.
      ASSERT_EQ(ReadPlainFile(got.data() + at, 1, n, f), n);
      while (!PlainFileIdle(f)) std::this_thread::yield();
      at += n;
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(ReadPlainFile(got.data(), 1, 1, f), 0u);
    EXPECT_EQ(PlainFileEof(f), -1);
    // Origin 0 is the start. Four elements of 4 bytes fill all of b, and the 16 bytes are compared
    // with data from offset 1000.
    EXPECT_EQ(SeekPlainFile(f, 1000, 0), 0);
    uint8_t b[16];
    EXPECT_EQ(ReadPlainFile(b, 4, 4, f), 4u);
    while (!PlainFileIdle(f)) std::this_thread::yield();
    EXPECT_EQ(std::memcmp(b, data.data() + 1000, 16), 0);
    EXPECT_EQ(ClosePlainFile(f), 0);
  }
  // A missing file gives nullptr in any mode.
  EXPECT_EQ(OpenPlainFile("missing.bin", 1, 1), nullptr);
  // Async entry streams give the same bytes once each step completes.
  ArchivePackOptions o;
  Pack("A.lhd", {Item("p", Prose(50000, 1)), Item("r", Noise(5000, 1))}, o);
  for (const char* name : {"A\\p", "A\\r"}) {
    // The third argument asks for an async stream. Its bytes are valid only after FileIdleCheck
    // reports it idle, which is why got is resized only then.
    const FileStream s = FileOpen(name, 0, 1);
    ASSERT_NE(s, 0u);
    Bytes got(60000);
    const size_t n = FileRead(got.data(), 1, got.size(), s);
    while (!FileIdleCheck(s)) std::this_thread::yield();
    got.resize(n);
    EXPECT_EQ(got, std::string(name) == "A\\p" ? Prose(50000, 1) : Noise(5000, 1));
    FileClose(s);
  }
}

// ---------------------------------------------------------------- in memory

TEST_F(ArchiveTest, InMemoryArchives) {
  for (int version : {3, 5, 6}) {
    SCOPED_TRACE(version);
    ArchivePackOptions o;
    o.version = version;
    const std::vector<ArchivePackItem> items = {Item("dir/p.txt", Prose(30000, 3)), Item("r.bin", Noise(999, 3))};
    Bytes image;
    ASSERT_TRUE(PackArchiveItems(items, o, image, nullptr));
    WriteFile(dir_ / "M.lhd", image);

    auto readAll = [&](ArchiveState* st) {
      for (const auto& it : items) {
        // Each entry is opened by its inner path, which uses / and starts at the archive's root.
        ArchiveEntryStream s;
        std::string inner = it.path;
        ASSERT_EQ(OpenEntryStream(&s, st, inner, 0), 0) << inner;
        // The buffer has 10 spare bytes, so a read that ran past the entry's end would show as a
        // size mismatch.
        Bytes got(it.data.size() + 10);
        got.resize(ReadEntryStream(&s, got.data(), got.size()));
        EXPECT_TRUE(got == it.data) << inner;
        CloseEntryStream(&s);
      }
    };
    for (int async : {0, 1}) {
      ArchiveState st;
      ASSERT_EQ(LoadArchiveToMemory(&st, "M.lhd", "tovik", async), 0);
      readAll(&st);
      uint64_t offset = 0, size = 0;
      // The lookup ignores case. The test expects r.bin's own 999 bytes at that offset of the
      // loaded image.
      EXPECT_EQ(GetArchiveEntryLocation(&st, "R.BIN", &offset, &size), 0);
      EXPECT_EQ(size, 999u);
      EXPECT_TRUE(std::equal(items[1].data.begin(), items[1].data.end(), GetArchiveImage(&st) + offset));
      CloseArchiveState(&st);
    }
    for (int copy : {0, 1}) {
      for (int scrambled : {0, 1}) {
        Bytes caller = image;
        ArchiveState st;
        // Every mix of copy and scrambled must read all entries. The check after the close
        // requires the caller's buffer to be unchanged.
        ASSERT_EQ(OpenArchiveImage(&st, caller.data(), caller.size(), copy, scrambled, "tovik", nullptr), 0);
        readAll(&st);
        CloseArchiveState(&st);
        EXPECT_TRUE(caller == image) << "the caller's image returns to its stored bytes";
      }
    }
  }
}

// ---------------------------------------------------------------- damaged archives

TEST_F(ArchiveTest, DamagedArchivesFailCleanly) {
  // Version 4: every region is keyed by its file offset, so the whole file
  // descrambles with one XOR from position 0 and can be edited in the clear.
  ArchivePackOptions o;
  o.version = 4;
  o.compression = ArchiveCompression::Always;
  Bytes clean;
  ASSERT_TRUE(PackArchiveItems({Item("sub/f.txt", Prose(2000, 1))}, o, clean, nullptr));
  uint8_t key[12];
  MakeArchiveKey("tovik", key);
  XorWithArchiveKey(clean.data(), clean.size(), 0, key);
  // The fields read here give the offsets of the name, file and directory tables. The file and
  // directory table offsets are stored relative to the name table.
  const uint32_t nameTable = LoadLE32(clean.data() + 12);
  const uint32_t fileTable = nameTable + LoadLE32(clean.data() + 16);
  const uint32_t dirTable = nameTable + LoadLE32(clean.data() + 20);
  // Entry 2 is sub/f.txt (root, sub, f.txt).
  const uint32_t fileEntry = fileTable + 2 * 44;

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Each case writes a value that runs outside the archive or its tables into the field the case
  // names. Every case must fail the open, not read out of bounds.
  const std::vector<Case> cases = {
      {"truncated header", [](Bytes& b) { b.resize(10); }},
      {"truncated file", [&](Bytes& b) { b.resize(nameTable + 5); }},
      {"wrong magic", [](Bytes& b) { b[0] ^= 1; }},
      {"unknown version", [](Bytes& b) { StoreLE16(b.data() + 2, 7); }},
      {"header block beyond the file", [](Bytes& b) { StoreLE32(b.data() + 4, 0xFFFFFF00u); }},
      {"file table outside the block", [](Bytes& b) { StoreLE32(b.data() + 16, 0x7FFFFFFFu); }},
      {"directory table outside the block", [](Bytes& b) { StoreLE32(b.data() + 20, 0x7FFFFFFFu); }},
      {"child count far too large", [&](Bytes& b) { StoreLE32(b.data() + dirTable + 16 + 8, 0xFFFFFFFFu); }},
      {"first child outside", [&](Bytes& b) { StoreLE32(b.data() + dirTable + 12, 0xFFFFFFF0u); }},
      {"name entry past its table", [&](Bytes& b) { StoreLE32(b.data() + fileEntry, 0xFFFFFFF0u); }},
      {"name pack count too large",
       [&](Bytes& b) { StoreLE16(b.data() + LoadLE32(b.data() + fileEntry) + nameTable, 0xFFFF); }},
      {"data beyond the file", [&](Bytes& b) { StoreLE32(b.data() + fileEntry + 32, 0x7FFFFFF0u); }},
      {"huge data size", [&](Bytes& b) { StoreLE32(b.data() + fileEntry + 36, 0xFFFFFFF0u); }},
      {"packed size beyond the file", [&](Bytes& b) { StoreLE32(b.data() + fileEntry + 40, 0x7FFFFFF0u); }},
      {"LZ block damaged",
       [&](Bytes& b) {
         const uint32_t data = LoadLE32(b.data() + 8) + LoadLE32(b.data() + fileEntry + 32);
         // Byte data + 8 is the LZ block's escape byte, from the 9-byte block header. Filling the
         // codes after it with that byte turns them into escapes and doubled escapes.
         for (uint32_t i = data + 9; i < data + 60; ++i) b[i] = b[data + 8];  // all escapes
       }},
      {"LZ size disagrees with the entry",
       [&](Bytes& b) {
         const uint32_t data = LoadLE32(b.data() + 8) + LoadLE32(b.data() + fileEntry + 32);
         // The first field of the LZ block is its unpacked size. Setting it to 5 disagrees with
         // the entry's 2000 bytes.
         StoreLE32(b.data() + data, 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = clean;
    c.damage(damaged);
    // The damage was done to the clear bytes, so the file is scrambled again from position 0
    // before it is written.
    XorWithArchiveKey(damaged.data(), damaged.size(), 0, key);
    WriteFile(dir_ / "D.lhd", damaged);
    // The cache is cleared so the damaged file is read fresh.
    PurgeUnusedArchives();
    Bytes got;
    // The sub-folder's child count runs far past the table: its one real child is still found,
    // and a name that is not there ends the search at the table's end.
    const bool countOnly = std::string(c.what) == "child count far too large";
    EXPECT_EQ(ReadByHandle("D\\sub\\f.txt", 4096, got), countOnly);
    EXPECT_FALSE(ReadByHandle("D\\sub\\g.txt", 4096, got));
    if (countOnly) continue;
    // A plain file at the same path is served instead.
    WriteFile(dir_ / "D/sub/f.txt", Text("plain"));
    EXPECT_TRUE(ReadByHandle("D\\sub\\f.txt", 4096, got));
    EXPECT_EQ(got, Text("plain"));
    // The plain folder is removed so the next case sees the damaged archive alone.
    fs::remove_all(dir_ / "D");
  }
}

}  // namespace
