#pragma once

#include <QString>

class TDeck;
class TLog;

// The PDF work a script queues for after its build, once every PDF the build
// writes exists: merged PDF files (MERGEPDF, PDFMERGE), form fields added to
// PDF files (MODULEPDF, PDFMODULE) and CMYK copies made by Ghostscript. A job
// that fails is logged with "...<result> not saved." and the other jobs go
// on; an old result stays until its replacement is complete.

// Every queued merge in queue order. Step a takes source a mod (sources),
// range a mod (ranges) and rotation a mod (rotations); an empty range is the
// whole source; a rotation becomes the nearest quarter turn (315 and over:
// none).
void RunMergePdfJobs(TDeck& deck, TLog* log);

// Every result of the form-field queue, in order of first appearance: its
// fields named "field1", "field2", ... in script order. Field boxes are in
// pixels at 96 per inch from the page's top left corner.
void RunModulePdfJobs(TDeck& deck, TLog* log);

// The quarter turns of a rotation in degrees: 45 <= r < 135 one, 135 <= r <
// 225 two, 225 <= r < 315 three, otherwise none.
int QuarterTurnsOfAngle(double degrees);

// Ghostscript for the CMYK copy: the program of the setting
// "pdf_convert_exe", or "gs" found on the PATH; empty when there is none.
QString GhostscriptProgram();

// The CMYK copy of a PDF ("<name>_CMYK.pdf" beside it) through the settings'
// Ghostscript template ("gscript_cmd"), with an optional ICC profile. The
// copy is written under a temporary name and renamed into place when
// Ghostscript succeeded. False (logged) when it could not be made.
bool MakeCmykPdfCopy(const QString& pdfFile, const QString& iccProfile, TLog* log);
