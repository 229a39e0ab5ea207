/*
 * Hands the whole command line to itemwrite::runCommand and returns its exit code.
 */
#include "tools/itemwrite/itemwrite.h"

int main(int argc, char** argv) { return itemwrite::runCommand(argc, argv); }
