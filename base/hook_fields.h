// A hook table's field list: every member's name and pointer, so a check can walk the whole table
// (the wiring test fails on a member the app left unfilled).
#pragma once
#include <tuple>

template <class Table, class Member>
struct HookField {
  constexpr HookField(const char* n, Member Table::*m) : name(n), member(m) {}
  const char* name;
  Member Table::*member;
};

// The list of a table of function pointers only: its size counts the members, so a member added to
// the table and not to its list stops the build.
template <class Table, class... Members>
constexpr auto hook_fields(HookField<Table, Members>... fields) {
  static_assert(sizeof(Table) == sizeof...(Members) * sizeof(void (*)()), "the field list misses a hook member");
  return std::make_tuple(fields...);
}
