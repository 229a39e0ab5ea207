// Compiled-in answers of the test server, grouped into profiles chosen with --profile. Each
// message group has one file under responders/ that registers its functions by message id:
//
//   static const testserver::ResponderRegistration reg("login", 0x20000, onLogin);
//
// A profile's responders answer every matching frame, after the script's own `on` rules. They
// read the script's `world` declarations and keep what a run learns in its RunState; a profile's
// tick functions run on every turn of the server's loop (for answers that come later).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/item_records.h"
#include "tools/testserver/mail_model.h"
#include "tools/testserver/script.h"

namespace testserver {

constexpr uint32_t kAnyId = 0xFFFFFFFFu;

struct Incoming {
  Link link;
  uint32_t id;
  int32_t arg;
  std::span<const uint8_t> payload;
};

// A queue countdown the login responder runs for an account on a link.
struct QueueCountdown {
  bool active = false;
  uint32_t seconds = 0, position = 0;
  uint64_t nextMs = 0;  // server time of the next notice
  std::string account;
};

// What one run of the server learns; one per Server, reset by nothing but a new run.
struct RunState {
  // The account logged in on each link (none until a login; "" is an account too); a new
  // connection clears it.
  std::optional<std::string> loggedIn[2];
  QueueCountdown queue[2];
  std::vector<std::string> admitted;            // queued accounts whose wait has ended
  std::vector<WorldCharacter> created;          // characters the create request stored
  uint32_t nextCharacterId = 0;                 // 0: one above the highest declared id
  bool resumePending = false;                   // 0xf0006 is due at resumeAtMs
  uint64_t resumeAtMs = 0;
  // Walk requests waiting to be confirmed: the 12-byte position record and when it is due.
  struct WalkEcho {
    uint64_t atMs;
    std::vector<uint8_t> record;
  };
  std::vector<WalkEcho> walkEchoes;
  // The items model: one character's bag (by slot code, 4 pages of 24) and money, taken from the
  // `world` declarations on the first item request and changed by the requests after it.
  struct Items {
    bool loaded = false;
    int32_t pocket = 0, bank = 0;
    int32_t openShop = 0;  // the shop of the NPC last talked to
    ItemSlotSpec bag[96];
    ItemSlotSpec bankSlots[72];  // two bank pages of 36, empty at the start
  } items;
  // The market and mall model: the ingot balances, the market's lists and the own orders, from
  // the `world` lines on the first market, mall or gear request.
  struct Market {
    bool loaded = false;
    int32_t goldIngots = 0, silverIngots = 0;
    std::vector<WorldMarketRow> offers, bids;
    std::vector<WorldOrder> orders;
    uint32_t nextOrder = 0;
  } market;
  // The character windows' skills: the points and levels of the char road (responders/char.cpp),
  // changed by each upgrade.
  struct Skills {
    bool loaded = false;
    int32_t points = 0;
    std::vector<std::pair<uint16_t, int32_t>> levels;  // skill id, level
  } skills;
  MailModel mail;
  // The scripted second player: his bag (from his `world bag` lines) and the trade under way.
  struct Trader {
    bool loaded = false;
    uint32_t id = 0;
    ItemSlotSpec bag[96];
    bool clientPlaced = false, traderPlaced = false;
    std::vector<uint8_t> clientOffer;  // the client's 28 bytes
    bool offerDue = false;             // his offer goes out at offerAtMs
    uint64_t offerAtMs = 0;
    std::vector<uint8_t> stallUnits;   // units left of his stall's rows, items then pets
  } trader;
};

// What a responder can do: send frames, read the listeners' addresses, the world and the run.
class Replies {
 public:
  virtual ~Replies() = default;
  virtual void send(Link link, uint32_t id, int32_t arg, std::span<const uint8_t> payload) = 0;
  // The listener's u32 IPv4 address (network order) and u32 port, little-endian: 8 bytes.
  virtual std::vector<uint8_t> address(Link link) = 0;
  virtual const World& world() = 0;
  virtual RunState& state() = 0;
  // Milliseconds since the server started listening.
  virtual uint64_t nowMs() = 0;
  // A line of the transcript.
  virtual void note(const std::string& text) = 0;
  virtual bool connected(Link link) = 0;
};

// The items model of the profile "game", loaded from the `world` lines on first use; the bag's,
// the bank's, the market's and the mall's requests share it.
RunState::Items& itemsModel(Replies& out);
// Sends the bag places as item entries under the id (0x70002 and the like); the money record
// (0x70006).
void sendItemEntries(Replies& out, uint32_t id, const std::vector<int>& codes);
void sendItemGold(Replies& out);
// The amount joins the item's stack on the first bag page, else the first empty place: that
// place, or -1 when the page is full.
int bagAdd(Replies& out, uint32_t item, int32_t amount);
// The market model of the run, loaded from the `world` lines on first use.
RunState::Market& marketModel(Replies& out);

using ResponderFn = void (*)(const Incoming& in, Replies& out);
using TickFn = void (*)(Replies& out);

struct ResponderRegistration {
  ResponderRegistration(const char* profile, uint32_t id, ResponderFn fn);
};

struct TickRegistration {
  TickRegistration(const char* profile, TickFn fn);
};

// The bank's part of a move (0x70004) or take-off (0x70008) request: true when it answered.
bool bankMove(const Incoming& in, Replies& out);
bool bankTakeOff(const Incoming& in, Replies& out);

bool profileExists(const std::string& profile);
std::vector<std::string> profileNames();
// The responders of a profile for an id (those registered for kAnyId included), in order.
std::vector<ResponderFn> respondersFor(const std::string& profile, uint32_t id);
std::vector<TickFn> ticksFor(const std::string& profile);

}  // namespace testserver
