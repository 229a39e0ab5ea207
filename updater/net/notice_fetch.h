// The notice panel's page: one plain GET of a web page into memory, bounded.
#pragma once
#include <optional>
#include <string>

#include "updater/engine/timing.h"

namespace updater {

// The body of `url` (a 2xx answer, no redirects followed), up to its Content-Length when it has
// one; nullopt when the page cannot be fetched, or when its Content-Length or its body is over
// NOTICE_PAGE_MAX. Blocks, at most Timing::smallFetchWindowMs (then the page as it stands):
// run it on a worker.
std::optional<std::string> FetchNoticePage(const std::string& url, const Timing& timing);

}  // namespace updater
