#pragma once

class TDirectiveChecks;

// The families of directive checks built on the check schemas
// (u_TEngine_Check_<Family>.cpp); the dispatch table calls each once.
void RegisterPageChecks(TDirectiveChecks& checks);    // PAGE, MARGINS, GAP, BORDER
void RegisterCopyChecks(TDirectiveChecks& checks);    // FOLD, DUPLEX, COPYCARD, PRINT
void RegisterShapeChecks(TDirectiveChecks& checks);   // RECTANGLE .. BEZIERS
void RegisterDrawingChecks(TDirectiveChecks& checks);  // GRID, HEXGRID, FILL .. QRCODE, BLEED, LIMIT
void RegisterTextChecks(TDirectiveChecks& checks);    // TEXT, TEXTFONT, TEXTLIMIT and the font directives
void RegisterHtmlChecks(TDirectiveChecks& checks);    // HTMLTEXT, HTMLFILE, RTFFILE, RTFTEXT and the HTML styles
void RegisterPenChecks(TDirectiveChecks& checks);     // EDGE, BRUSH, GRADIENTS and the colour directives
void RegisterImageChecks(TDirectiveChecks& checks);   // IMAGE, ICON, LAYER, COPY, PNGCOMP and their like
void RegisterOutputChecks(TDirectiveChecks& checks);  // SAVE, SAVEPDF, DISPLAY, RENDER and the other outputs
void RegisterCardPictureChecks(TDirectiveChecks& checks);     // CARDFILESTYLE, SAVEHAND, SAVESHOWCASE
void RegisterPageDecorationChecks(TDirectiveChecks& checks);  // HEADER, FOOTER, PAGEFONT, PAGETEXT and their like
void RegisterProcessChecks(TDirectiveChecks& checks);  // BATCH, DOWNLOAD, FOLDER, PLYVANE and their like
void RegisterPlaytestChecks(TDirectiveChecks& checks);  // COUNTER, DICE, the tags and the virtual table's directives
