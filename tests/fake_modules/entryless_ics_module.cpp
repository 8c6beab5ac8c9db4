// A libkelvor-ics.so without the entry point the program looks for.
extern "C" __attribute__((visibility("default"))) int kelvor_something_else() { return 0; }
