#pragma once

#include <QString>

class TDeck;
class TLog;
struct TOutputRequests;

// The PDF work a script queues for after its build, once every PDF the build
// writes exists: merged PDF files (MERGEPDF, PDFMERGE), form fields added to
// PDF files (MODULEPDF, PDFMODULE) and CMYK copies made by Ghostscript. A job
// that fails is logged with "...<result> not saved." and the other jobs go
// on; an old result stays until its replacement is complete.

// Every queued merge in queue order. Step a takes source a mod (sources),
// range a mod (ranges) and rotation a mod (rotations); an empty range is the
// whole source; a rotation becomes the nearest quarter turn (315 and over:
// none).
void RunMergePdfJobs(TDeck& deck, const TOutputRequests& requests, TLog* log);

// Every result of the form-field queue, in order of first appearance: its
// fields named "field1", "field2", ... in script order. Field boxes are in
// pixels at 96 per inch from the page's top left corner.
void RunModulePdfJobs(TDeck& deck, const TOutputRequests& requests, TLog* log);

// The quarter turns of a rotation in degrees: 45 <= r < 135 one, 135 <= r <
// 225 two, 225 <= r < 315 three, otherwise none.
int QuarterTurnsOfAngle(double degrees);

// Ghostscript for the CMYK copy: the program of the setting
// "pdf_convert_exe", or "gs" found on the PATH; empty when there is none.
QString GhostscriptProgram();

// The pages of a PDF as picture files through Ghostscript. The device
// follows the pattern's extension (".png" png16m, ".bmp" bmp16m, ".jpeg"
// jpeg, ".tiff" tiff24nc, others png16m) and the card-number character of
// the pattern stands for the page number. The program runs with an argument
// list, never through a shell. False with the reason when it could not run
// or failed.
bool ConvertPdfToImages(const QString& ghostscript, const QString& pdfFile, const QString& imagePattern, int dpi,
                        QString* error);

// The CMYK copy of a PDF ("<name>_CMYK.pdf" beside it) through the settings'
// Ghostscript template ("gscript_cmd"), with an optional ICC profile. The
// copy is written under a temporary name and renamed into place when
// Ghostscript succeeded. False (logged) when it could not be made.
bool MakeCmykPdfCopy(const QString& pdfFile, const QString& iccProfile, TLog* log);
