// Linked into the program and the tests that read the font, only in the
// sanitizer build: leaks of libraries that are not the program's to free.
// SDL opens a D-Bus connection while its video starts (for the screen saver
// and input methods) and never closes what libdbus keeps; fontconfig keeps
// some of its tables for the process's life after a config is destroyed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }
// The report of what was suppressed would be the program's stderr.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
