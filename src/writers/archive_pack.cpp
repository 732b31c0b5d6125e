// The archive packer: the inverse of the reader, used by the data generator,
// the packer tool and the tests.
#include "writers/archive_pack.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

#include "archive/archive.h"
#include "archive/archive_internal.h"
#include "archive/lz.h"
#include "common/bytes.h"
#include "writers/lz_pack.h"

namespace {

// entryOffset is the node's byte offset in the file table and dirOffset its byte offset in the
// directory table, both filled during layout. Nodes live in a deque because push_back there keeps
// existing element addresses valid, so parent and child pointers stay usable while the tree grows.
struct Node {
  std::string name;  // UTF-8
  bool isDirectory = false;
  const ArchivePackItem* item = nullptr;
  std::vector<Node*> children;
  Node* parent = nullptr;
  uint64_t entryOffset = 0;
  uint64_t dirOffset = 0;
};

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Converts the time to 100-nanosecond ticks counted from a base 11644473600 seconds before the
// Unix epoch.
uint64_t FileTime(const timespec& t) {
  return (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
}

// Appends the low bytes of v, least significant first, and drops higher bytes. PutU(out, 0x1234,
// 2) appends 0x34 then 0x12.
void PutU(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// The steps run in order: build the tree, lay out the tables, build the names, store the data,
// build the header block, then write the header. The header is written last, over bytes reserved
// at the front, because it needs offsets that are only known at the end.
bool PackArchiveItems(const std::vector<ArchivePackItem>& items, const ArchivePackOptions& options,
                      std::vector<uint8_t>& out, std::string* error) {
  const int version = options.version;
  if (version < 0 || version > kArchiveMaxVersion) return Fail(error, "unknown archive version");
  const int codePage = version <= 3 ? kArchiveDefaultCodePage : NormalizeArchiveCodePage(options.codePage);
  const bool wide = version == 6;

  // Build the folder tree.
  std::deque<Node> nodes;
  nodes.push_back(Node{});
  Node* root = &nodes.front();
  root->isDirectory = true;
  // Keys join the upper-cased parts, each after a slash. For example, "a/b.txt" becomes
  // "/A/B.TXT", and the root is "".
  std::map<std::string, Node*> byPath;  // upper-cased path -> node
  byPath[""] = root;
  // Walks the path one part at a time, skipping empty, "." and ".." parts, and creates any missing
  // intermediate folders. A path with no usable part returns the root.
  auto ensure = [&](const std::string& path, bool isDir, const ArchivePackItem* item, std::string* err) -> Node* {
    Node* parent = root;
    size_t pos = 0;
    std::string sofar;
    while (true) {
      size_t slash = path.find('/', pos);
      const bool last = slash == std::string::npos;
      const std::string part = path.substr(pos, last ? std::string::npos : slash - pos);
      pos = last ? path.size() : slash + 1;
      if (part.empty() || part == "." || part == "..") {
        if (last) break;
        continue;
      }
      const std::string key = sofar + "/" + UpperAscii(part);
      auto it = byPath.find(key);
      Node* node = nullptr;
      if (it != byPath.end()) {
        node = it->second;
        // "Data" and "data" share one key, so a second spelling is rejected rather than becoming a
        // sibling.
        if (node->name != part) {
          Fail(err, "names differ only in letter case: " + sofar + "/" + part);
          return nullptr;
        }
        // A repeated folder is accepted; this covers a folder first made implicitly by "a/b" and
        // then listed as "a" itself. A repeated file, or a clash between file and folder, fails.
        if (last && (node->isDirectory != isDir || (!isDir))) {
          Fail(err, "duplicate entry: " + path);
          return nullptr;
        }
      } else {
        if (!parent->isDirectory) {
          Fail(err, "a file is used as a folder: " + path);
          return nullptr;
        }
        nodes.push_back(Node{});
        node = &nodes.back();
        node->name = part;
        node->parent = parent;
        // Every part before the last is a folder.
        node->isDirectory = last ? isDir : true;
        parent->children.push_back(node);
        byPath[key] = node;
      }
      if (last) {
        // Implicitly created folders keep a null item, so their entries get zero times.
        if (item) node->item = item;
        return node;
      }
      parent = node;
      sofar = key;
    }
    return root;
  };
  for (const ArchivePackItem& item : items) {
    if (!ensure(item.path, item.isDirectory, &item, error)) return false;
  }

  // Lay out the tables breadth first: children of a folder are consecutive.
  const size_t entrySize = ArchiveFileEntrySize(version);
  const size_t dirSize = ArchiveDirEntrySize(version);
  std::vector<Node*> fileOrder{root};
  std::vector<Node*> dirOrder{root};
  root->entryOffset = 0;
  root->dirOffset = 0;
  // dirOrder grows while it is being walked, which makes the layout breadth first. Children are
  // sorted by raw byte order and laid out next to each other, so a directory record needs only its
  // child count and its first child's offset. The root is entry 0.
  for (size_t d = 0; d < dirOrder.size(); ++d) {
    Node* dir = dirOrder[d];
    std::sort(dir->children.begin(), dir->children.end(),
              [](const Node* a, const Node* b) { return a->name < b->name; });
    for (Node* child : dir->children) {
      // For example, the third entry overall sits at 2 * entrySize.
      child->entryOffset = fileOrder.size() * entrySize;
      fileOrder.push_back(child);
      if (child->isDirectory) {
        child->dirOffset = dirOrder.size() * dirSize;
        dirOrder.push_back(child);
      }
    }
  }

  // Names.
  ArchiveState nameState;
  nameState.codePage = codePage;
  std::vector<uint8_t> nameTable;
  std::vector<uint64_t> nameOffsets;
  // Each name record holds packCount (2 bytes), parity (2 bytes), the key bytes (packCount * 4),
  // and then the encoded name zero-padded to packCount * 4 bytes.
  for (Node* node : fileOrder) {
    std::string encoded;
    if (!ConvertToArchiveCodePage(codePage, node->name, encoded)) {
      return Fail(error, "name cannot be stored in code page " + std::to_string(codePage) + ": " + node->name);
    }
    ArchiveNameKey key;
    size_t end = 0;
    const int length = MakeArchiveNameKey(&nameState, encoded, 0, &key, &end);
    // Fails when no key can be made or the key does not cover the whole encoded name.
    if (length < 0 || end != encoded.size()) return Fail(error, "name too long or not storable: " + node->name);
    nameOffsets.push_back(nameTable.size());
    PutU(nameTable, key.packCount, 2);
    PutU(nameTable, key.parity, 2);
    nameTable.insert(nameTable.end(), key.bytes, key.bytes + size_t{key.packCount} * 4);
    std::vector<uint8_t> stored(size_t{key.packCount} * 4, 0);
    std::copy(encoded.begin(), encoded.end(), stored.begin());
    nameTable.insert(nameTable.end(), stored.begin(), stored.end());
  }

  uint8_t key[kArchiveKeyBytes];
  if (options.keyMode == ArchiveKeyMode::Fallback) {
    MakeFallbackArchiveKey(key);
  } else {
    MakeArchiveKey(options.keyMode == ArchiveKeyMode::KeyString ? options.keyString.c_str() : nullptr, key);
  }

  // Stored data, scrambled as it is laid down.
  const size_t headerSize = ArchiveHeaderSize(version);
  // The first headerSize bytes are reserved as zeros for the header written at the end.
  out.assign(headerSize, 0);
  std::vector<uint64_t> dataOffsets(fileOrder.size(), 0);
  std::vector<uint64_t> packedSizes(fileOrder.size(), kArchiveNotPacked);
  for (size_t i = 0; i < fileOrder.size(); ++i) {
    Node* node = fileOrder[i];
    if (node->isDirectory) continue;
    const std::vector<uint8_t>& content = node->item->data;
    // An LZ block records its sizes in 32 bits: larger files are stored as they are.
    bool pack = version >= 2 && options.compression != ArchiveCompression::Never && content.size() < 0xFFFF0000u;
    std::vector<uint8_t> packed;
    if (pack) {
      packed = LzPack(content.data(), content.size());
      // Packing is dropped when the packed size does not fit 32 bits, or under WhenSmaller when
      // packing saves nothing. The file is then stored raw and its packed size stays
      // kArchiveNotPacked.
      if (packed.size() > 0xFFFFFFFFu) pack = false;
      if (options.compression == ArchiveCompression::WhenSmaller && packed.size() >= content.size()) pack = false;
    }
    const std::vector<uint8_t>& stored = pack ? packed : content;
    const uint64_t at = out.size();
    // Data offsets are counted from the end of the header.
    dataOffsets[i] = at - headerSize;
    out.insert(out.end(), stored.begin(), stored.end());
    // The scramble position is the absolute file offset for versions up to 4, and the unpacked
    // content size from version 5 on.
    XorWithArchiveKey(out.data() + at, stored.size(), version <= 4 ? at : content.size(), key);
    if (pack) packedSizes[i] = packed.size();
  }

  // The header block: names, file entries, directory records.
  const uint64_t nameTableStart = out.size();
  std::vector<uint8_t> block = nameTable;
  const uint64_t fileTableStart = block.size();
  for (size_t i = 0; i < fileOrder.size(); ++i) {
    const Node* node = fileOrder[i];
    const ArchivePackItem* item = node->item;
    // Entry fields are 8 bytes wide in version 6 and 4 bytes otherwise. The last-write time is
    // written twice, and files get attribute 0x20.
    const int w = wide ? 8 : 4;
    PutU(block, nameOffsets[i], w);
    PutU(block, node->isDirectory ? ARCHIVE_ATTR_DIRECTORY : 0x20, w);
    PutU(block, item ? item->creationTime : 0, 8);
    PutU(block, item ? item->lastWriteTime : 0, 8);
    PutU(block, item ? item->lastWriteTime : 0, 8);
    PutU(block, node->isDirectory ? node->dirOffset : dataOffsets[i], w);
    PutU(block, node->isDirectory ? 0 : item->data.size(), w);
    if (version >= 2) PutU(block, node->isDirectory ? kArchiveNotPacked : packedSizes[i], w);
  }
  const uint64_t dirTableStart = block.size();
  for (size_t d = 0; d < dirOrder.size(); ++d) {
    const Node* dir = dirOrder[d];
    const int w = wide ? 8 : 4;
    // Only the root has no parent; it stores kArchiveNoParent.
    const uint64_t parent = dir->parent ? dir->parent->dirOffset : kArchiveNoParent;
    PutU(block, dir->entryOffset, w);
    PutU(block, parent, w);
    PutU(block, dir->children.size(), w);
    // An empty folder stores 0 as its first-child offset.
    PutU(block, dir->children.empty() ? 0 : dir->children.front()->entryOffset, w);
  }
  const uint64_t total = nameTableStart + block.size();
  if (!wide && (total > 0xFFFFFFFFull || block.size() > 0xFFFFFFFFull)) {
    return Fail(error, "archive too large for a 32-bit layout; use version 6");
  }
  if (block.size() > 0xFFFFFFFFull) return Fail(error, "header block too large");
  // The whole block is scrambled as one run, starting from its absolute position for versions up
  // to 4 and from 0 afterwards.
  XorWithArchiveKey(block.data(), block.size(), version <= 4 ? nameTableStart : 0, key);
  out.insert(out.end(), block.begin(), block.end());

  // The header.
  std::vector<uint8_t> head;
  // The header holds the magic, the version, the block size, headerSize and the three table
  // starts. The code page follows for version 4 and later. The header is scrambled from position 0
  // and then copied over the reserved front bytes.
  PutU(head, kArchiveMagic, 2);
  PutU(head, static_cast<uint64_t>(version), 2);
  PutU(head, block.size(), 4);
  const int w = wide ? 8 : 4;
  PutU(head, headerSize, w);
  PutU(head, nameTableStart, w);
  PutU(head, fileTableStart, w);
  PutU(head, dirTableStart, w);
  if (version >= 4) PutU(head, static_cast<uint64_t>(codePage), w);
  XorWithArchiveKey(head.data(), head.size(), 0, key);
  std::copy(head.begin(), head.end(), out.begin());
  return true;
}

// Walks the tree with a stack of relative paths, sorting each folder's names. Folders become items
// as well, with "/"-separated paths. On the first failure it returns false, leaving any items
// already added in place.
bool CollectFolderItems(const char* folder, std::vector<ArchivePackItem>& items, std::string* error) {
  std::vector<std::string> pending{""};
  while (!pending.empty()) {
    const std::string rel = pending.back();
    pending.pop_back();
    const std::string dirPath = rel.empty() ? std::string(folder) : std::string(folder) + "/" + rel;
    DIR* d = ::opendir(dirPath.c_str());
    if (!d) return Fail(error, "cannot read folder " + dirPath);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string childRel = rel.empty() ? name : rel + "/" + name;
      const std::string full = std::string(folder) + "/" + childRel;
      struct stat st;
      if (::stat(full.c_str(), &st) != 0) return Fail(error, "cannot stat " + full);
      ArchivePackItem item;
      item.path = childRel;
      item.creationTime = FileTime(st.st_ctim);
      item.lastWriteTime = FileTime(st.st_mtim);
      if (S_ISDIR(st.st_mode)) {
        item.isDirectory = true;
        pending.push_back(childRel);
      } else {
        FILE* f = std::fopen(full.c_str(), "rb");
        if (!f) return Fail(error, "cannot open " + full);
        item.data.resize(static_cast<size_t>(st.st_size));
        // Empty files skip fread, so a zero-size read is not taken as a failure.
        const size_t got = item.data.empty() ? 0 : std::fread(item.data.data(), 1, item.data.size(), f);
        std::fclose(f);
        if (got != item.data.size()) return Fail(error, "cannot read " + full);
      }
      items.push_back(std::move(item));
    }
  }
  return true;
}

// A failure at any step returns false with the message in error; a failed write or close can leave
// a partial archive file behind.
bool PackFolderToArchive(const char* folder, const char* archivePath, const ArchivePackOptions& options,
                         std::string* error) {
  std::vector<ArchivePackItem> items;
  if (!CollectFolderItems(folder, items, error)) return false;
  std::vector<uint8_t> bytes;
  if (!PackArchiveItems(items, options, bytes, error)) return false;
  FILE* f = std::fopen(archivePath, "wb");
  if (!f) return Fail(error, std::string("cannot create ") + archivePath);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) return Fail(error, std::string("cannot write ") + archivePath);
  return true;
}
