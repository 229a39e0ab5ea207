// The world messages of group 0x10: the server keeps the guild mirror current through them.
// Counts are checked against the data before anything is read, texts get their NULs, and a
// block of the wrong size is refused with the message's error text.
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/chat/chat_log.h"
#include "base/common/text_field.h"
#include "base/state/player_state.h"
#include "base/windows/message_box.h"
#include "plat/platform.h"
#include "social/guild/guild_requests.h"
#include "social/guild/guild_rules.h"
#include "social/guild/guild_texts.h"
#include "social/handlers/social_handlers.h"
#include "social/windows/guild_windows.h"
#include "world/scene/scene_chars.h"

namespace {

// Pause before each request for the next directory page.
constexpr uint32_t kPagePauseMs = 300;
// Cap on the directory's total and received counts.
constexpr int32_t kTotalMax = 65535;

// n records of the walk's type from the payload; false unless 0 <= n and n records fit.
template <class R, size_t N, class Walk>
bool read_records(net_msg::Payload payload, int32_t n, size_t size, const plat::FieldSpec (&fields)[N], Walk walk,
                  std::vector<R>* out) {
  // The 64-bit product cannot overflow. For example, n 3 with size 40 needs 120 bytes, so a
  // 100-byte payload is refused. Bytes past the n records are ignored, and n 0 gives an empty
  // list.
  if (n < 0 || uint64_t(n) * size > payload.size()) return false;
  plat::ByteReader r(payload.data(), payload.size());
  out->resize(static_cast<size_t>(n));
  for (R& record : *out) plat::readFields(r, fields, record, walk);
  return true;
}

// One block of exactly size bytes.
template <class R, size_t N, class Walk>
bool read_block(net_msg::Payload payload, size_t size, const plat::FieldSpec (&fields)[N], Walk walk, R* out) {
  // A longer payload is refused as well as a shorter one.
  if (payload.size() != size) return false;
  plat::ByteReader r(payload.data(), payload.size());
  plat::readFields(r, fields, *out, walk);
  return true;
}

uint32_t own_id() { return scene_player_id; }
// The player's guild id; 0 means no guild.
bool has_guild() { return guild_player_guild_id() != 0; }

void fund_warning() {
  const int64_t level = guild.info.level;
  // The threshold grows with the square of the level: at level 4 a fund below 800 gives the line.
  if (guild.info.fund < level * level * 50) guild_line(0, "", GUILD_TEXT_FUND_LOW);
}

void read_card(net_msg::Payload payload, const char* error) {
  GUILD_CARD card{};
  // On a bad size only the error text is shown, and the card shown before stays.
  if (!read_block(payload, GUILD_CARD_SIZE, GUILD_CARD_FIELDS, GUILD_CARD_WALK, &card)) {
    show_system_message(error, 0);
    return;
  }
  text_field_terminate(card.name);
  guild.card = card;
  guild.card_shown = 1;
}

// Closes the card when it shows a member who has gone.
void hide_card_of(uint32_t id) {
  if (guild.card_shown && guild.card.id == id) guild.card_shown = 0;
}

void raise_notice_unless_managing() {
  // The notice flag is raised only while the management window is closed.
  if (!guild_manage_window_is_open()) guild_notice_flag = 1;
}

}  // namespace

void guild_on_info(uint32_t, int32_t, net_msg::Payload payload) {
  GUILD_INFO info{};
  // A block of the wrong size leaves the mirror untouched.
  if (!read_block(payload, GUILD_INFO_SIZE, GUILD_INFO_FIELDS, GUILD_INFO_WALK, &info)) {
    show_system_message("error in receiving guild message", 0);
    return;
  }
  text_field_terminate(info.name1);
  text_field_terminate(info.name2);
  text_field_terminate(info.name3);
  text_field_terminate(info.notice);
  guild.info = info;
  guild.info_valid = 1;
  // When info arrives while the player has no guild id yet, the player record, members and
  // applicants are also requested.
  if (!has_guild()) {
    guild_request_player_refresh();
    guild_request_members();
    guild_request_applicants();
  }
  // Checked on each info block, so a low fund is announced again each time.
  fund_warning();
}

void guild_on_member_list(uint32_t, int32_t arg, net_msg::Payload payload) {
  std::vector<GUILD_MEMBER> records;
  // arg is the record count; an empty payload is refused even when the count is 0.
  if (payload.empty() ||
      !read_records(payload, arg, GUILD_MEMBER_SIZE, GUILD_MEMBER_FIELDS, GUILD_MEMBER_WALK, &records)) {
    show_system_message("Guild list error", 0);
    return;
  }
  // The old list is replaced only after the whole payload has parsed.
  guild_members_reset();
  // Records beyond GUILD_MEMBER_MAX are dropped.
  const size_t n = std::min<size_t>(records.size(), GUILD_MEMBER_MAX);
  for (size_t i = 0; i < n; ++i) {
    guild.members[i] = records[i];
    text_field_terminate(guild.members[i].name);
  }
  guild.member_count = static_cast<int32_t>(n);
  guild_members_resort();
}

void guild_on_applicant_list(uint32_t, int32_t arg, net_msg::Payload payload) {
  // An empty payload means a removal: arg 0 clears all applicants, a positive arg removes that id,
  // and a negative arg is ignored.
  if (payload.empty()) {
    if (arg == 0) {
      guild_applicants_free();
    } else if (arg > 0) {
      guild_applicant_remove(static_cast<uint32_t>(arg));
    }
    return;
  }
  std::vector<GUILD_APPLICANT> records;
  // On a bad count the current list stays as it was, and no message is shown.
  if (!read_records(payload, arg, GUILD_APPLICANT_SIZE, GUILD_APPLICANT_FIELDS, GUILD_APPLICANT_WALK, &records)) return;
  for (GUILD_APPLICANT& a : records) text_field_terminate(a.name);
  guild_applicants_free();
  guild.applicants = std::move(records);
}

void guild_on_member_joined(uint32_t, int32_t arg, net_msg::Payload payload) {
  // A negative arg is an error, 0 means nothing, and any other value is a count of member records.
  if (arg < 0) {
    show_system_message("Error when joining guild", 0);
    return;
  }
  if (arg == 0) return;
  std::vector<GUILD_MEMBER> records;
  if (!read_records(payload, arg, GUILD_MEMBER_SIZE, GUILD_MEMBER_FIELDS, GUILD_MEMBER_WALK, &records)) {
    show_system_message("Error when joining guild", 0);
    return;
  }
  // Already in a guild: each new member is added, taken off the applicants, and raises the member
  // count.
  if (has_guild()) {
    for (const GUILD_MEMBER& m : records) {
      guild_member_add(m);
      guild_applicant_remove(m.id);
      ++guild.info.member_count;
      guild_event_line(m.id, text_field_view(m.name), GUILD_TEXT_JOINS);
    }
    return;
  }
  // With no guild yet, only the player's own record matters. It means the player has joined, so
  // the whole mirror is requested and the player's own position cleared.
  for (const GUILD_MEMBER& m : records) {
    if (m.id != own_id()) continue;
    guild_event_line(m.id, text_field_view(player_state.name), GUILD_TEXT_JOINS);
    guild_request_player_refresh();
    guild_request_info();
    guild_request_members();
    guild_set_player_position(GUILD_POSITION_NONE);
    break;
  }
}

void guild_on_member_left(uint32_t, int32_t arg, net_msg::Payload payload) {
  // Here arg is the id that left. The player's own non-zero id means the player left, and the
  // payload is not read.
  if (static_cast<uint32_t>(arg) == own_id() && own_id() != 0) {
    guild_event_line(own_id(), text_field_view(player_state.name), GUILD_TEXT_LEAVES);
    guild_drop_all();
    guild_manage_window_close();
    return;
  }
  std::vector<GUILD_APPLICANT> records;
  // Otherwise arg is a count of records, read with the applicant layout.
  if (arg < 1 ||
      !read_records(payload, arg, GUILD_APPLICANT_SIZE, GUILD_APPLICANT_FIELDS, GUILD_APPLICANT_WALK, &records)) {
    show_system_message("Error when leaving guild", 0);
    return;
  }
  for (GUILD_APPLICANT& r : records) {
    text_field_terminate(r.name);
    guild_member_remove(r.id);
    hide_card_of(r.id);
    --guild.info.member_count;
    guild_event_line(r.id, text_field_view(r.name), GUILD_TEXT_LEAVES);
  }
}

void guild_on_member_info(uint32_t, int32_t, net_msg::Payload payload) {
  read_card(payload, "Member information error");
}

void guild_on_application_result(uint32_t, int32_t arg, net_msg::Payload payload) {
  if (arg <= 0) {
    // A non-positive arg is the result of the player's own application; -1 and any value not
    // listed give "declined".
    const char* text = arg == 0    ? "Application successful"
                       : arg == -2 ? "You have joined a guild"
                       : arg == -3 ? "You have applied for joining guild"
                                   : "Application declined";
    show_system_message(text, 0);
    return;
  }
  std::vector<GUILD_APPLICANT> records;
  // A positive arg counts new applicants. Only those that guild_applicant_add accepts are
  // announced, but after a good parse the notice flag is raised even when none were new.
  if (!read_records(payload, arg, GUILD_APPLICANT_SIZE, GUILD_APPLICANT_FIELDS, GUILD_APPLICANT_WALK, &records)) return;
  for (GUILD_APPLICANT& a : records) {
    text_field_terminate(a.name);
    if (guild_applicant_add(a)) guild_event_line(a.id, text_field_view(a.name), GUILD_TEXT_APPLIED);
  }
  raise_notice_unless_managing();
}

void guild_on_applicant_refused(uint32_t, int32_t arg, net_msg::Payload) {
  // -1 is shown only to a player without a guild, other negatives are errors, and 0 or above is
  // the applicant id to drop.
  if (arg == -1) {
    if (!has_guild()) show_system_message("Your application to the guild has been declined", 0);
  } else if (arg < 0) {
    show_system_message("Refusal to accept applicant error", 0);
  } else {
    guild_applicant_remove(static_cast<uint32_t>(arg));
  }
}

void guild_on_member_removed(uint32_t, int32_t arg, net_msg::Payload payload) {
  // The player's own removal needs an empty payload; with data, arg is a record count instead.
  if (static_cast<uint32_t>(arg) == own_id() && own_id() != 0 && payload.empty()) {
    guild_drop_all();
    guild_event_line(own_id(), text_field_view(player_state.name), GUILD_TEXT_REMOVED);
    guild_manage_window_close();
    return;
  }
  std::vector<GUILD_MEMBER> records;
  if (arg < 1 || !read_records(payload, arg, GUILD_MEMBER_SIZE, GUILD_MEMBER_FIELDS, GUILD_MEMBER_WALK, &records)) {
    message_window_open("member removal error");
    return;
  }
  for (GUILD_MEMBER& m : records) {
    text_field_terminate(m.name);
    guild_member_remove(m.id);
    hide_card_of(m.id);
    --guild.info.member_count;
    // Info is requested once for each removed member.
    guild_request_info();
    guild_event_line(m.id, text_field_view(m.name), GUILD_TEXT_REMOVED);
  }
}

void guild_on_message(uint32_t, int32_t, net_msg::Payload payload) {
  if (payload.empty()) {
    show_system_message("Guild message error", 0);
    return;
  }
  text_field_set(guild.message, std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
}

void guild_on_list_page(uint32_t, int32_t arg, net_msg::Payload payload) {
  std::vector<GUILD_LIST_ENTRY> records;
  if (payload.empty() ||
      !read_records(payload, arg, GUILD_LIST_ENTRY_SIZE, GUILD_LIST_ENTRY_FIELDS, GUILD_LIST_ENTRY_WALK, &records)) {
    show_system_message("Guild list error", 0);
    return;
  }
  GUILD_DIRECTORY& d = guild.directory;
  for (GUILD_LIST_ENTRY& e : records) {
    text_field_terminate(e.name);
    text_field_terminate(e.name2);
    guild_list_insert_sorted(d, e);
  }
  const int32_t n = static_cast<int32_t>(records.size());
  // received adds this page's count, capped at kTotalMax.
  d.received = static_cast<int32_t>(std::min<int64_t>(int64_t{d.received} + n, kTotalMax));
  // An empty page ends the paging with no notice.
  if (n == 0) return;
  // If the server sends pages of 10 toward a total of 25, this asks again at 10 and then 20, and
  // the third page raises the notice.
  if (d.received < d.total) {
    // The server takes one page at a time; each request waits a little behind the last page.
    plat::get().clock().sleepMs(kPagePauseMs);
    // The next page starts at the count received so far.
    guild_request_page(static_cast<uint32_t>(d.received));
  } else {
    raise_notice_unless_managing();
  }
}

void guild_on_applicant_request(uint32_t, int32_t, net_msg::Payload payload) {
  read_card(payload, "Applicant request message error");
}

void guild_on_disband(uint32_t, int32_t arg, net_msg::Payload) {
  char text[128];
  // arg 0 and 1 name a reason; any other value gives the text without one.
  const char* reason = arg == 0 ? "due to insufficient members," : arg == 1 ? "due to insufficient funds," : "";
  std::snprintf(text, sizeof text, "%s%s", reason, "Your guild has been disband!");
  guild_line(own_id(), text_field_view(player_state.name), text);
  guild_drop_all();
  guild_manage_window_close();
  show_system_message(text, 0);
}

void guild_on_appointment(uint32_t, int32_t arg, net_msg::Payload payload) {
  if (arg < 1) {
    guild_message_line("appointment error");
    return;
  }
  if (payload.empty()) return;
  // arg is the member id and the first payload byte is the new position; an empty payload changes
  // nothing.
  guild_set_member_position(static_cast<uint32_t>(arg), payload.u8(0));
}

void guild_on_deposal(uint32_t, int32_t arg, net_msg::Payload) {
  if (arg < 1) {
    guild_message_line("deposal error");
    return;
  }
  guild_set_member_position(static_cast<uint32_t>(arg), GUILD_POSITION_NONE);
}

void guild_on_leader_appointment(uint32_t, int32_t arg, net_msg::Payload) {
  if (arg < 1) {
    guild_message_line("Leader appointment error");
    return;
  }
  // Position 0 is the position that this message sets.
  guild_set_member_position(static_cast<uint32_t>(arg), 0);
}

void guild_on_member_details(uint32_t, int32_t arg, net_msg::Payload payload) {
  std::vector<GUILD_MEMBER_DETAIL> records;
  if (!read_records(payload, arg, GUILD_MEMBER_DETAIL_SIZE, GUILD_MEMBER_DETAIL_FIELDS, GUILD_MEMBER_DETAIL_WALK,
                    &records)) {
    return;
  }
  for (GUILD_MEMBER_DETAIL& d : records) text_field_terminate(d.name);
  // The old details are freed only after the new records have parsed; a bad count leaves them as
  // they were.
  guild_details_free();
  guild.details = std::move(records);
  guild.details_present = true;
}

// Each of these handlers stores arg in one info field as it arrives.
void guild_on_info_word0(uint32_t, int32_t arg, net_msg::Payload) { guild.info.amount1 = static_cast<uint32_t>(arg); }
void guild_on_fund(uint32_t, int32_t arg, net_msg::Payload) {
  guild.info.fund = arg;
  fund_warning();
}
void guild_on_member_count(uint32_t, int32_t arg, net_msg::Payload) {
  guild.info.member_count = static_cast<uint32_t>(arg);
}
void guild_on_info_word3(uint32_t, int32_t arg, net_msg::Payload) { guild.info.amount4 = static_cast<uint32_t>(arg); }
void guild_on_info_word4(uint32_t, int32_t arg, net_msg::Payload) { guild.info.amount5 = static_cast<uint32_t>(arg); }
// Only the low byte of arg is kept.
void guild_on_level(uint32_t, int32_t arg, net_msg::Payload) { guild.info.level = static_cast<uint8_t>(arg & 0xFF); }

void guild_on_affiche_text(uint32_t, int32_t, net_msg::Payload payload) {
  // An empty payload keeps the old notice.
  if (payload.empty()) return;
  text_field_set(guild.info.notice, std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()));
}

void guild_on_officer_line(uint32_t, int32_t arg, net_msg::Payload payload) {
  // arg is a position index from 0 to 9, and other values are dropped. snprintf cuts the head to
  // 40 bytes when the title is long.
  if (arg < 0 || arg >= 10) return;
  char head[40];
  std::snprintf(head, sizeof head, "[%s%s]", guild_position_title(arg), "Affiche");
  guild_notice_line(head, payload);
}

void guild_on_member_online(uint32_t, int32_t arg, net_msg::Payload) {
  guild_member_set_online(static_cast<uint32_t>(arg), 1);
}
void guild_on_member_offline(uint32_t, int32_t arg, net_msg::Payload) {
  guild_member_set_online(static_cast<uint32_t>(arg), 0);
}

void guild_on_affiche_line(uint32_t, int32_t, net_msg::Payload payload) { guild_notice_line("[Affiche]", payload); }

void guild_on_list_total(uint32_t, int32_t arg, net_msg::Payload) {
  // Starts a directory download: the list is emptied, the total capped and page 0 requested. The
  // later pages then chain through guild_on_list_page.
  if (arg < 1) return;
  guild_paged_list_reset();
  guild.directory.total = std::min(arg, kTotalMax);
  guild.directory.received = 0;
  guild_request_page(0);
}
