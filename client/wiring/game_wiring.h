// The game's layers call down only. Where a lower layer must reach a feature above it, it declares
// a hook (a table of function pointers that does nothing until set), and the app fills every such
// table here, once, before anything runs: the program first thing in main, the test programs and
// fuzz targets before their first case.
#pragma once

void game_wire();

// One per lower layer whose hooks are filled, each in its own file of this folder.
void wire_base_hooks();
void wire_world_hooks();
void wire_social_hooks();
void wire_ui_hooks();
// Each window kind's open, close and toggle that code below its owner calls by kind, and what a
// close from outside the window undoes.
void wire_window_kinds();
// The world dispatcher's handlers, one per row of the message list.
void wire_net_tables();
