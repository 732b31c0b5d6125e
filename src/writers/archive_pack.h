// The archive packer: the inverse of the reader (archive/archive.h), for the
// data generator, the packer tool and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"

enum class ArchiveKeyMode { KeyString, NoKey, Fallback };
enum class ArchiveCompression { Never, Always, WhenSmaller };

struct ArchivePackOptions {
  int version = 5;
  ArchiveKeyMode keyMode = ArchiveKeyMode::KeyString;
  std::string keyString = kGameArchiveKeyString;
  ArchiveCompression compression = ArchiveCompression::WhenSmaller;
  int codePage = 65001;  // versions 4-6; versions 0-3 always use 932
};

// One file or folder to pack; paths use "/" and are UTF-8, relative to the archive root.
struct ArchivePackItem {
  std::string path;
  bool isDirectory = false;
  std::vector<uint8_t> data;
  uint64_t creationTime = 0;
  uint64_t lastWriteTime = 0;
};

bool PackArchiveItems(const std::vector<ArchivePackItem>& items, const ArchivePackOptions& options,
                      std::vector<uint8_t>& out, std::string* error);
// Reads a folder (recursively) into items.
bool CollectFolderItems(const char* folder, std::vector<ArchivePackItem>& items, std::string* error);
bool PackFolderToArchive(const char* folder, const char* archivePath, const ArchivePackOptions& options,
                         std::string* error);
