/*
 * Splits the option text at each '&' into macro_options, starting from an empty list. A null text
 * counts as empty, "a&&b" keeps an empty middle entry, a trailing '&' adds nothing, and entries
 * past MACRO_OPTION_MAX are dropped.
 */
#include "base/common/text_field.h"
#include "social/macro/macro_commands.h"

MACRO_OPTION_LIST macro_options;

void macro_options_split(const char* text) {
  macro_options = MACRO_OPTION_LIST{};
  std::string_view rest = text ? text : "";
  int32_t count = 0;
  while (count < MACRO_OPTION_MAX) {
    const size_t amp = rest.find('&');
    if (amp == std::string_view::npos) {
      if (!rest.empty()) text_field_set(macro_options.options[count++].text, rest);
      break;
    }
    text_field_set(macro_options.options[count++].text, rest.substr(0, amp));
    rest.remove_prefix(amp + 1);
  }
  macro_options.count = count;
}
