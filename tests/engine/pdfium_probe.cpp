// Test helper: reads one PDF's text through the real library lookup and prints
// "ok <text>" or "error <message>", so tests can place the executable and the
// library where they like.
#include <cstdio>

#include "pdf_processor.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto text = qv::extract_pdf_text(argv[1]);
  if (text) std::printf("ok %s", text->c_str());
  else std::printf("error %s", text.error.c_str());
  return text ? 0 : 1;
}
