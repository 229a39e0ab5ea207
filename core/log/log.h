// The game's log, error.txt: every layer writes to it; SYSTEM opens and closes it.
#pragma once

// Appends text and a line end to error.txt while the log is open and level != 0 (stderr when
// error.txt cannot be created). Lines logged before the first open are kept and written when the
// log opens; after a close they are dropped. error.txt stops at 32 MiB: the first line that would take it
// past that is replaced by one line saying so, and later lines are dropped until the log opens
// again.
void sys_log(int level, const char* text);
void sys_log_printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The shared 2048-byte message buffer modules format into (bounded formatters only).
constexpr int SYS_MESSAGE_BUFFER_SIZE = 2048;

// Starts writing: the lines kept from before go out first.
void sys_log_open();
// Stops writing; later lines are dropped.
void sys_log_close();
// Tests only: forgets the kept lines and whether the log has opened.
void sys_log_reset();
// Tests only: error.txt's size cap in bytes (0 puts back the 32 MiB); sys_log_reset puts it back too.
void sys_log_set_cap(int64_t bytes);
