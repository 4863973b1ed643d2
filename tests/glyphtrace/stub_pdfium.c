/* Loads like PDFium but offers only its first entry point. */
void FPDF_InitLibrary(void) {}
