#pragma once

// What every fuzz target shares: a Qt application on the offscreen
// platform with a home, settings and temporary folder of its own, and files
// written from the input for readers that take a file name.

#include <QString>
#include <cstddef>
#include <cstdint>

// Starts the Qt application once; later calls do nothing.
void FuzzStartQt();
// The input's bytes as a file of this name in the target's private folder.
QString FuzzWriteFile(const QString& name, const uint8_t* data, size_t size);
// The private folder of this process.
QString FuzzFolder();
// Validates a script that links the data file of this name in the private
// folder, as the LINK directive does (the rows become labels).
void FuzzLinkScript(const QString& dataFile);
