// The desktop program's entry.
#include "app_entry.h"

int main(int argc, char** argv) { return qv::run(argc, argv); }
