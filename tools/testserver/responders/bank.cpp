// Profile "game": the bank model. Two bank pages of 36 places beside the items model's bag and
// money: the list (0xa0005), items in and out (0x7000f, 0x70010), gold in and out (0xa0003,
// 0xa0004) and moves within the bank; each change told with the item replies (0x70002 with the
// bag and bank codes and an empty 0x70004 after it, 0x70006) and noted in the transcript.
#include <algorithm>
#include <string>

#include "plat/bytes.h"
#include "tools/testserver/responders.h"

namespace testserver {
namespace {

constexpr uint32_t kUpdate = 0x70002, kMove = 0x70004, kDeposit = 0x7000f, kWithdraw = 0x70010,
                   kGoldIn = 0xa0003, kGoldOut = 0xa0004, kList = 0xa0005, kItemResult = 0xa0006;
constexpr uint32_t kBankCode = 0x02000000;
constexpr int kBagPlaces = 96, kBankPlaces = 72;
constexpr uint16_t kBankKind = 2;

bool validBag(int code) { return code >= 0 && code < kBagPlaces; }
bool validBank(int code) { return code >= 0 && code < kBankPlaces; }

// Entries of bag places (code as is) and bank places (kBankCode + index).
void sendUpdate(Replies& out, const std::vector<int>& bag, const std::vector<int>& bank) {
  RunState::Items& m = itemsModel(out);
  std::vector<uint8_t> payload;
  for (int code : bag) appendItemEntry(payload, static_cast<uint32_t>(code), m.bag[code]);
  for (int index : bank) appendItemEntry(payload, kBankCode + static_cast<uint32_t>(index), m.bankSlots[index]);
  out.send(Link::World, kUpdate, static_cast<int32_t>(bag.size() + bank.size()), payload);
}

// The item moved: the places told, then an empty move result, which ends the client's drag.
void sendMoved(Replies& out, int bag, int bank) {
  sendUpdate(out, {bag}, {bank});
  out.send(Link::World, kMove, 0, {});
}

// Moves up to amount units from one place to another: onto an empty place or the same item.
// False (nothing moved) when the target holds another item.
bool carry(ItemSlotSpec& from, ItemSlotSpec& to, int32_t amount) {
  if (to.id != -1 && to.id != from.id) return false;
  const int32_t units = std::min(amount, from.amount);
  if (to.id == -1) {
    to = from;
    to.amount = 0;
  }
  to.amount += units;
  from.amount -= units;
  if (from.amount <= 0) from = ItemSlotSpec{};
  return true;
}

void onList(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  RunState::Items& m = itemsModel(out);
  std::vector<uint8_t> payload;
  for (int i = 0; i < kBankPlaces; ++i)
    if (m.bankSlots[i].id != -1) appendItemEntry(payload, kBankCode + static_cast<uint32_t>(i), m.bankSlots[i]);
  out.send(Link::World, kList, 0, payload);
  itemsSendGold(out);
}

// (bag code << 16) | (amount << 8) | bank code.
void onDeposit(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const uint32_t v = static_cast<uint32_t>(in.arg);
  const int bag = static_cast<int>(v >> 16), amount = static_cast<int>((v >> 8) & 0xFF), bank = static_cast<int>(v & 0xFF);
  RunState::Items& m = itemsModel(out);
  if (!validBag(bag) || !validBank(bank) || m.bag[bag].id == -1 || amount <= 0) {
    out.send(Link::World, kItemResult, -1, {});
    return;
  }
  if (!carry(m.bag[bag], m.bankSlots[bank], amount)) {
    out.send(Link::World, kItemResult, -2, {});
    return;
  }
  out.note("bank: deposited " + std::to_string(amount) + " of bag " + std::to_string(bag) + " into " +
           std::to_string(bank));
  sendMoved(out, bag, bank);
}

// (bank code << 24) | (amount << 16) | bag code.
void onWithdraw(const Incoming& in, Replies& out) {
  if (in.link != Link::World) return;
  const uint32_t v = static_cast<uint32_t>(in.arg);
  const int bank = static_cast<int>(v >> 24), amount = static_cast<int>((v >> 16) & 0xFF), bag = static_cast<int>(v & 0xFFFF);
  RunState::Items& m = itemsModel(out);
  if (!validBag(bag) || !validBank(bank) || m.bankSlots[bank].id == -1 || amount <= 0) {
    out.send(Link::World, kItemResult, -1, {});
    return;
  }
  if (!carry(m.bankSlots[bank], m.bag[bag], amount)) {
    out.send(Link::World, kItemResult, -1, {});
    return;
  }
  out.note("bank: withdrew " + std::to_string(amount) + " of " + std::to_string(bank) + " into bag " +
           std::to_string(bag));
  sendMoved(out, bag, bank);
}

void onGold(const Incoming& in, Replies& out, bool deposit) {
  if (in.link != Link::World) return;
  RunState::Items& m = itemsModel(out);
  const int32_t amount = in.arg;
  int32_t& from = deposit ? m.pocket : m.bank;
  int32_t& to = deposit ? m.bank : m.pocket;
  const uint32_t id = deposit ? kGoldIn : kGoldOut;
  if (amount <= 0 || amount > from) {
    out.send(Link::World, id, -1, {});
    return;
  }
  from -= amount;
  to += amount;
  out.note(std::string("bank: gold ") + (deposit ? "deposited " : "withdrawn ") + std::to_string(amount));
  itemsSendGold(out);
  out.send(Link::World, id, 0, {});
}

void onGoldIn(const Incoming& in, Replies& out) { onGold(in, out, true); }
void onGoldOut(const Incoming& in, Replies& out) { onGold(in, out, false); }

const ResponderRegistration kListReg("game", kList, onList);
const ResponderRegistration kDepositReg("game", kDeposit, onDeposit);
const ResponderRegistration kWithdrawReg("game", kWithdraw, onWithdraw);
const ResponderRegistration kGoldInReg("game", kGoldIn, onGoldIn);
const ResponderRegistration kGoldOutReg("game", kGoldOut, onGoldOut);

}  // namespace

// Bank to bank: {from, 2, to, 2, amount, 0}; the two places exchange or a stack joins.
bool bankMove(const Incoming& in, Replies& out) {
  plat::ByteReader r(in.payload.data(), in.payload.size());
  const uint16_t from = r.u16(), fromKind = r.u16(), to = r.u16(), toKind = r.u16();
  if (fromKind != kBankKind || toKind != kBankKind) return false;
  if (!validBank(from) || !validBank(to)) {
    out.send(Link::World, kMove, -1, {});
    return true;
  }
  ItemSlotSpec* bank = itemsModel(out).bankSlots;
  if (from != to && !carry(bank[from], bank[to], bank[from].amount)) std::swap(bank[from], bank[to]);
  std::vector<uint8_t> payload;
  for (int index : {static_cast<int>(from), static_cast<int>(to)}) {
    plat::ByteWriter w;
    w.u32(kBankCode + static_cast<uint32_t>(index));
    payload.insert(payload.end(), w.data().begin(), w.data().end());
    appendItemSlot(payload, bank[index]);
  }
  out.note("bank: moved " + std::to_string(from) + " to " + std::to_string(to));
  out.send(Link::World, kMove, 2, payload);
  return true;
}

// An equipped item into the bank: {place, 1, bank code, 2, 0}; the model keeps no equipped
// items, so it is only noted.
bool bankTakeOff(const Incoming& in, Replies& out) {
  if (in.payload.size() < 8) return false;
  plat::ByteReader r(in.payload.data(), in.payload.size());
  r.u16();
  r.u16();
  const uint16_t code = r.u16(), kind = r.u16();
  if (kind != kBankKind) return false;
  out.note("bank: take off " + std::to_string(in.arg) + " into " + std::to_string(code));
  return true;
}

}  // namespace testserver
