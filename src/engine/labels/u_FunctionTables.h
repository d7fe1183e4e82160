#pragma once

#include "engine/cardloop/u_TEngine.h"

// The tables the label functions and the frame functions are dispatched
// through. A row holds what the common handling needs (argument counts,
// substitution, what a wrong count gives, quoting) and the handler; a row
// without a handler is a function not built yet, whose calls are reported as
// wrong-function calls. Families of functions register their handlers by
// filling the Handler column of their rows here.

inline constexpr int kLabelFunctionCount = 60;
inline constexpr int kFrameFunctionCount = 21;
inline constexpr int kNoLimit = -1;

// How the arguments of a label function are substituted (labels, braced
// expressions) before the count is checked.
enum class TArgSubstitution {
  Each,           // every argument that can be expanded now
  EachWithCodes,  // the same, with "\code\" escapes decoded
  None,           // arguments as written
  Whole,          // the argument text is not split: substituted as a whole and trimmed
  Always,         // every argument, even one that waits for the card
  Own,            // the function substitutes its arguments itself
  AfterCount,     // the count is checked on the arguments as written
};

// What a call with a count the function does not accept becomes.
enum class TWrongCount {
  Joined,           // message; the arguments run together
  Empty,            // message; an empty result
  ThreeCommas,      // message; ",,,"
  SilentEmpty,      // no message; an empty result
  SilentUnchanged,  // no message; the argument text as written
  SilentJoined,     // no message; the arguments run together
};

struct TLabelFunctionInfo {
  const char* Name;  // without "("
  int MinArgs;
  int MaxArgs;  // kNoLimit: any number from MinArgs
  bool EvenOnly;
  TArgSubstitution Substitution;
  TWrongCount OnWrongCount;
  bool AsIs;  // the result is not put in quotes
  TEngine::TLabelFunction Handler;
};

// Row 1..kLabelFunctionCount in the order of LabelFunctionNames; a blank row
// outside.
const TLabelFunctionInfo& LabelFunctionInfo(int row);
bool AcceptsArgCount(const TLabelFunctionInfo& info, int count);

struct TFrameFunctionInfo {
  const char* Name;
  // Accepted parameter counts: bit n set for n parameters (n <= 30); with
  // OrMore every count from the highest set bit up.
  quint32 Counts;
  bool OrMore;
  const char* Flags;        // accepted flag letters, empty when not checked
  const char* FlagMessage;  // the letters as the message lists them
  TEngine::TFrameFunction Handler;
};

// Row 1..kFrameFunctionCount in the order FrameFunctions runs them.
const TFrameFunctionInfo& FrameFunctionInfo(int row);
bool AcceptsParamCount(const TFrameFunctionInfo& info, int count);
// The flags check every frame function with flags makes: true when the
// flags (upper-cased) hold only accepted letters or hold a brace; otherwise
// "Invalid <NAME> flags <flags>, only <letters> are accepted" is logged and
// the valid flag cleared.
bool CheckFrameFlags(TEngine& engine, const TFrameFunctionInfo& info, const QString& flags);

// The syntax line of a function of the vocabulary (without "[label]="), by
// name; empty for an unknown name.
QString FunctionSyntaxByName(const QString& name);
