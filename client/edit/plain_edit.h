// Input fields that windows read through their own buttons: typed text and the IME reach them as
// any standard field, Enter does nothing. The nickname field is one.
#pragma once
#include "client/edit/game_edit.h"

class CPlainEdit : public CEditBox, public EditBaseRect {
 public:
  CPlainEdit() : CEditBox(nullptr, 0) {}
  int32_t on_enter() override { return CTL_OK; }
};

extern CPlainEdit nickname_edit;
