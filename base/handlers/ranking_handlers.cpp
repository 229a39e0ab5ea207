// The ranking pages.
#include <vector>

#include "base/handlers/client_handlers.h"
#include "base/state/ranking_list.h"

namespace {

// Page size passed to fieldRecords.
constexpr int kPageRecords = 20;

}  // namespace

void ranking_on_records(uint32_t, int32_t, net_msg::Payload payload) {
  const std::vector<RANKING_RECORD> page = payload.fieldRecords<RANKING_RECORD>(kPageRecords, RANKING_RECORD_FIELDS,
                                                                                RANKING_RECORD_WALK);
  // Records with an id below 1 are skipped; the rest are inserted one at a time.
  for (const RANKING_RECORD& r : page)
    if (r.id >= 1) ranking_list_insert(r);
}
