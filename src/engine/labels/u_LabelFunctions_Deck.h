#pragma once

#include "engine/cardloop/u_TEngine.h"

class TDeck;
class TLineContext;

// The label functions that look beyond their arguments: at the deck's
// frames and the card being drawn (u_LabelFunctions_Query.cpp), and at
// files, folders, pictures, PDFs and the clock (u_LabelFunctions_Files.cpp).
// One handler per function, registered in the function table
// (u_TEngine_Functions.cpp); the dispatcher has split, substituted and
// counted the arguments and quotes the result where the table says so.

// Frames and the card being drawn.
QString FunctionCooFrame(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionCooFrames(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionCooIcon(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionMeasure(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionTagFrame(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// Files, information and PDFs.
QString FunctionDirFiles(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionFileRead(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionInfo(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionInfoFile(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionInfoFields(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionInfoSheets(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionSaveLabel(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionPdfMerge(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionPdfModule(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionPdfPages(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);
QString FunctionImageCreate(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args);

// The pages of a PDF file, 0 for a missing or unreadable file. A file that
// does not load within the time limit counts as unreadable and is logged.
int PdfPageCount(const QString& file, TEngine* engine = nullptr);
