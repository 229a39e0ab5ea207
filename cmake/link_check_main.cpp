// The whole of one library linked with only what its CMake DEPS name: the program does nothing;
// that it links is the check.
int main() { return 0; }
