// The modal yes/no box of the game screen. While it is open the game main task runs its handler
// in place of the HUD's input and the window lists route no input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// An answer's action; callers capture what it needs. Empty: nothing to run.
using ConfirmCallback = std::function<void()>;

constexpr size_t CONFIRM_QUESTION_MAX = 80;

struct CONFIRM_BOX {
  char question[CONFIRM_QUESTION_MAX + 1];
  ConfirmCallback yes;
  ConfirmCallback no;
};
extern CONFIRM_BOX confirm_box;

// Opens the box (replacing one that is open): the question cut to 80 bytes on a character
// boundary, the two answers stored, the modal handler set to the one the macro layer draws the
// box with (none when it is not wired).
void confirm_box_open(const char* question, ConfirmCallback yes, ConfirmCallback no);
// Forgets the question and both answers (the modal handler is the caller's).
void confirm_box_clear();