// Archive names in the archive's code page: conversion from and to UTF-8.
#include <iconv.h>

#include <cstring>

#include "archive/archive.h"

namespace {

// Maps the code pages that need converting to iconv charset names; any other value gives nullptr,
// which both conversion functions below treat as copying the bytes unchanged.
const char* IconvName(int codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1252: return "CP1252";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 32766: return "UTF-32LE";
    case 32767: return "UTF-32BE";
    default: return nullptr;  // 65001 and the single-byte format pass bytes through
  }
}

bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Four output bytes per input byte plus 16 is the only room given, and iconv runs once, so
  // output that does not fit makes the call fail with an empty result rather than come back cut
  // short.
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  ::iconv_close(cd);
  if (r == static_cast<size_t>(-1) || srcLeft != 0) {
    out.clear();
    return false;
  }
  out.resize(out.size() - dstLeft);
  return true;
}

}  // namespace

// Listed code pages come back unchanged and any other value becomes the default. 32764 and 65001
// are accepted here although IconvName maps neither, so names in them are copied without
// conversion.
int NormalizeArchiveCodePage(uint64_t codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1200:
    case 1201:
    case 1252:
    case 32764:
    case 32766:
    case 32767:
    case 65001: return static_cast<int>(codePage);
    default: return kArchiveDefaultCodePage;
  }
}

bool ConvertToArchiveCodePage(int codePage, const std::string& utf8, std::string& out) {
  const char* name = IconvName(codePage);
  if (!name) {
    out = utf8;
    return true;
  }
  return Convert(name, "UTF-8", utf8, out);
}

bool ConvertFromArchiveCodePage(int codePage, const std::string& name, std::string& utf8) {
  const char* cs = IconvName(codePage);
  if (!cs) {
    utf8 = name;
    return true;
  }
  return Convert("UTF-8", cs, name, utf8);
}
