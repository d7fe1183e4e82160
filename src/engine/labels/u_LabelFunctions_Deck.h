#pragma once

#include "engine/cardloop/u_TEngine.h"

class TDeck;

// The label functions that look beyond their arguments: at the deck's
// frames and the card being drawn (u_LabelFunctions_Query.cpp), and at
// files, folders, pictures, PDFs and the clock (u_LabelFunctions_Files.cpp).
// One handler per function, registered in the function table
// (u_TEngine_Functions.cpp); the dispatcher has split, substituted and
// counted the arguments and quotes the result where the table says so.

// Frames and the card being drawn.
QString FunctionCooFrame(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionCooFrames(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionCooIcon(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionMeasure(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionTagFrame(TEngine& engine, TDeck& deck, const TFunctionArgs& args);

// Files, information and PDFs.
QString FunctionDirFiles(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionFileRead(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionInfo(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionInfoFile(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionInfoFields(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionInfoSheets(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionSaveLabel(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionPdfMerge(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionPdfModule(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionPdfPages(TEngine& engine, TDeck& deck, const TFunctionArgs& args);
QString FunctionImageCreate(TEngine& engine, TDeck& deck, const TFunctionArgs& args);

// The pages of a PDF file, 0 for a missing or unreadable file. A file that
// does not load within the time limit counts as unreadable and is logged.
int PdfPageCount(const QString& file, TEngine* engine = nullptr);
