// The notice panel's text from a web page: tags, scripts and styles removed, the common entities
// decoded, blank runs folded, the result in code page 936 (from UTF-8 when the page says so).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "updater/net/fetch_limits.h"

namespace updater {

constexpr size_t NOTICE_PAGE_MAX = SMALL_FILE_MAX;  // bytes of a page that are read

// At most NOTICE_PAGE_MAX bytes of `html` are looked at. Block tags (p, br, div, li, h1-h6, tr,
// title) end a line; list items start with "- ".
std::string NoticeText(std::string_view html);

// True when the page declares UTF-8 (a meta charset or content type naming it) or starts with
// the UTF-8 byte order mark.
bool DeclaresUtf8(std::string_view html);

}  // namespace updater
