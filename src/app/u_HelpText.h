#pragma once
// The answers to "--help" and "--version", in plain C++ without Qt: the
// small starter program (src/launch.cpp) gives them without loading the
// program's libraries, and the program itself gives the same text.

#include <cstdio>
#include <string>

// The options answered before anything else starts (no window, no settings,
// no display needed): "--help" / "-h", "--version" (also "/VERSION"), and a
// "--" option this program does not know, which is an error (exit status 2).
// A "--" argument alone ends the options.
enum class TEarlyOption { None, Help, Version, Unknown };

// The usage text of "--help": one line per switch.
std::string CommandLineHelpText();

// The line "--version" prints: "Plyvane 0.1.0" and a line break.
std::string VersionLine();

// The early option of the arguments (without the program name) when their
// bytes alone decide it: Help or Version. None when the program must decide
// (no such option, an unknown "--" option first, or an argument that is not
// plain ASCII, whose upper case the program works out).
TEarlyOption PlainEarlyOption(int count, const char* const* arguments);

// Writes the answer to a Help or Version option to `out` (the help text, the
// version line) and says true; any other option writes nothing and says
// false. The starter and the program answer through this one function.
bool PrintEarlyAnswer(TEarlyOption option, std::FILE* out = stdout);
