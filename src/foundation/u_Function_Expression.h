#pragma once

#include <QString>
#include <functional>

struct TarCounters;

// Arithmetic in script parameters. An expression is rewritten in place, step
// by step, each evaluated piece replaced by its value as text, until one
// number remains; the order of the steps is the precedence of the language:
//   parentheses (the last top-level pair first), card and frame markers, the
//   variables TL TR TT TB IW IH PL PR PT PB TF TO, the counters A..J (doubled
//   letters are the floating-point counters) and dice, then "^" (from the
//   left), then "*" "/" "#" (remainder) "£" (whole-number division), then
//   "+" "-".
// Nothing in an expression is an error: what no step consumes makes the final
// reading fail, and the result is 0. Numbers are always written with ".".

// The value of an expression whose parentheses are "(" and ")". Reading a
// counter advances it (unless counters.ManualCounters is set), so counters
// is changed.
double EvalExpression(const QString& text, TarCounters& counters);

// The front end every caller uses: braces count as parentheses.
double EvalBracedExpression(const QString& text, TarCounters& counters);

// A number written with an exponent ("1e3") reads counter E, as every letter
// A to J reads its counter: the evaluator warns of it through the sink below
// once per number (for the first few dozen), and of a whole-number counter
// that stops at its largest or smallest value once per counter and end,
// until validation starts again and calls this.
void ForgetExpressionWarnings();

// The evaluator and the label substitution stop loops that a script makes
// endless (dice that roll themselves, labels that contain themselves) and
// report them as one line each through this sink. The engine connects it to
// the build log; without a sink the line goes to Qt's warning output.
// The sink belongs to the thread that sets it.
using TScriptLogSink = std::function<void(const QString& line)>;
void SetScriptLogSink(TScriptLogSink sink);
void ScriptLogLine(const QString& line);
// Sets the sink while it lives and puts the one before back.
class TScriptLogScope {
 public:
  explicit TScriptLogScope(TScriptLogSink sink);
  ~TScriptLogScope();
  TScriptLogScope(const TScriptLogScope&) = delete;
  TScriptLogScope& operator=(const TScriptLogScope&) = delete;

 private:
  TScriptLogSink previous_;
};
