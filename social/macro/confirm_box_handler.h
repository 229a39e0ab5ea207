// The confirm box's modal handler, which the box installs when it opens.
#pragma once

// Draws the macro question box with the stored question and takes its answer.
void confirm_box_handler();
