#pragma once

class QProcess;

// Copies of the program started by scripts (IMAGECREATE, PLYVANE, THREADS)
// are bounded in number for the whole tree that one run started by a person
// grows, whatever the nesting, and never outlive the process that started
// them.

// Takes `count` copies from the budget of the run a person started: false
// (nothing taken) when the copies of the whole tree, these included, would
// pass MaxProgramCopies. The budget is a small file in the temporary folder,
// made by the first process of the tree and passed down to every copy in its
// environment (PlyvaneCopyEnvironment); it goes when that process ends.
bool TakePlyvaneCopies(int count);
// A process started by a person gives a new run the whole budget again (the
// window validates and builds many times); in a copy it does nothing.
void ResetPlyvaneCopies();
// Makes the process end when this process ends, however this one ends (a
// kill included).
void EndWithThisProcess(QProcess& process);
