#pragma once

#include <QString>
#include <QStringList>

class TDeck;
class TLineContext;
class TLog;
struct TCardOutputOptions;
struct TOutputRequests;
struct TSavePagesEntry;

// SAVEPAGES: the printed pages of the deck as image files, one file per
// page, named after the request with "_" and the page number: BMP, JPEG
// (RGB or CMYK, optionally with a colour profile) or PNG (optionally with
// transparent colours or a mask), at the deck's DPI. Pages are rendered from
// the stored cards as the PDF gets them; no card is drawn again.

// Writes every page of one request, with the JPEG quality and the PNG
// compression of `output` (the build's last card's); the files written. A
// folder that cannot be made skips the request, a page that cannot be
// rendered or written is skipped; both are logged.
QStringList SavePages(TLineContext& ctx, const TSavePagesEntry& entry, const TCardOutputOptions& output, TLog* log);

// Every request of the build's output requests in script order.
void RunSavePages(TLineContext& ctx, const TOutputRequests& requests, const TCardOutputOptions& output, TLog* log);
