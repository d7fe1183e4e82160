#pragma once

#include <QString>
#include <functional>

// The files one run of a script reads, and what became of the outputs it
// asked for. Every writer of an output asks OutputRefusal before it writes,
// so that a script never overwrites itself or the files it reads, whatever
// directive names them; every output that could not be written is counted,
// so that the command line can end with its failure status.

// Forgets the files and outputs of the last run and notes the script (empty
// text: no script file) as the first file it reads; `outputFolder` is the
// folder the run was told to write into ("/OUTPUT="), if any. Called when
// validation starts.
void BeginRunFiles(const QString& script, const QString& outputFolder = QString());
// True for a script that came from elsewhere: a file a browser downloaded
// (it carries the address it came from) or one in the download folder.
bool IsDownloadedScript(const QString& script);
// Notes a file the run reads: an included script, linked data, a picture, a
// font. Files that do not exist are not noted.
void NoteRunInput(const QString& file);
// Why `file` may not be written by the run, or an empty text when it may:
// it is the script or a file the script reads (the same file on the disk,
// whatever path names it), or the script was downloaded and the user did
// not allow its first write outside its own folder and the output folder
// (asked once a run, as for SAVELABEL and DOWNLOAD; never allowed without a
// window).
QString OutputRefusal(const QString& file);
// Every output is refused while held ("<file> is not written by a build
// ahead of the shown card"): the window builds the cards near the shown one
// after an edit, and such a build writes nothing. OutputRequests counts the
// questions OutputRefusal was asked since the program started, held or not,
// so that the caller learns whether a build meant to write anything.
void HoldOutputs(bool hold);
int OutputRequests();
// The part of OutputRefusal that concerns the files read: why `file` may not
// be written because the run has read it (whatever read it, under whatever
// path) or the program reads it. Asked again just before a finished output
// takes its place, since the run may have read the file after the output
// was begun (LOADPDF drawing the cards of the SAVEPDF that is written); a
// file this run wrote before reading it (SAVEPDF's file merged by
// MERGEPDF) is not refused.
QString ReadInputRefusal(const QString& file);
// The log line of an output written: "...<file> saved.", with the file's
// whole path.
QString OutputSaved(const QString& file);

// The window asks once a session for each script before a build writes
// outside the script's folder and the output folder (unless the setting
// allow_outside_files allows it); a run without a window writes where the
// script says. Downloaded scripts are asked about in any case.
void SetAskBeforeWritingOutside(bool ask);

// A place the user picked or typed in a dialog (a file, or a folder and
// what lies in it): the user's own choice, written without the question
// about writing outside the script's folder, which is for places a script
// names. The script and the files the run reads are still refused. In force
// while the object lives, on every thread (card images are written by
// several at once).
class TUserChosenPlace {
 public:
  explicit TUserChosenPlace(const QString& place);
  ~TUserChosenPlace();
  TUserChosenPlace(const TUserChosenPlace&) = delete;
  TUserChosenPlace& operator=(const TUserChosenPlace&) = delete;

 private:
  QString place_;
};

// Notes a file read for the whole life of the program (a font loaded at
// start): no run may overwrite it.
void NoteProgramInput(const QString& file);

// Validation has no effect outside the program: a write that a label
// function asks for while the script is validated waits here until the
// build of the valid script starts; a script found not valid writes nothing.
// Validation meets a label in more than one pass: a write whose key (what
// it writes where) is already waiting is not added again, so it is done and
// reported once.
void DeferOutput(const QString& key, std::function<void()> write);
// The same, for a write whose last request counts: a later request under the
// same key (a label function's line met again once more labels are known)
// takes the place of the waiting one.
void DeferLatestOutput(const QString& key, std::function<void()> write);
// Carries out the deferred writes in the order they were asked for, once.
void RunDeferredOutputs();

// Work files of the run outside the script's folder (the pictures IMAGECREATE
// has copies of the program make): removed by RemoveRunTemporaries at the
// end of the build, when the next validation starts and when the program ends.
void NoteRunTemporary(const QString& file);
void RemoveRunTemporaries();

// Counts an output the run asked for that was not written.
void NoteOutputFailed();
// The log line of an output that was not written, "...<file> not saved.";
// the output is counted as failed.
QString OutputNotSaved(const QString& file);
// The outputs not written since the last BeginRunFiles.
int FailedOutputCount();
