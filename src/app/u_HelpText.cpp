/*
 * Builds the usage and version texts and works out from the raw arguments whether one of them is
 * asked for. A caller passes its arguments to the scan and hands the resulting option to the
 * printing function, which picks the text and writes it to a stream. The usage text is put
 * together on each call from a constant table of switches between a fixed head and tail. Nothing
 * here keeps state between calls, and only the standard library and the system's stat are used.
 */
#include "app/u_HelpText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// Both pointers refer to string literals, so a row owns nothing. Switch should stay plain ASCII:
// the column width is counted in bytes.
struct THelpRow {
  const char* Switch;
  const char* Text;
};

// One row per switch, in the order a user reads them.
constexpr THelpRow kHelpRows[] = {
    {"-h, --help", "print this list and exit"},
    {"--version", "print the program's version and exit"},
    {"/VERSION", "the same, in any letter case"},
    {"/EXEC", "validate and build the script; only the files its own lines save are written"},
    {"/CYCLEBUILD", "the same, building each section of the script alone in turn"},
    {"/CREATEBMP", "write every card as a BMP file"},
    {"/CREATEJPG", "write every card as a JPEG file"},
    {"/CREATEPNG", "write every card as a PNG file"},
    {"/CREATEGIF", "write every card as a GIF file"},
    {"/CREATEGIFA", "write the deck as one animated GIF, beside the script whatever /OUTPUT= says"},
    {"/CREATETIF", "write every card as a TIFF file"},
    {"/CREATETIFCMYK", "write every card as a CMYK TIFF file"},
    {"/CREATEPDF", "write the deck's pages as a PDF file"},
    {"/CREATEPDFA", "write the deck's pages as a PDF/A file"},
    {"/PRINT", "print the deck's pages on the default printer"},
    {"/SAVECANVAS", "write the canvas as a PNG file"},
    {"/LIST",
     "the file is a list of scripts, one a line, each run with the output switch and written beside itself "
     "(/OUTPUT= and /NAME= are not used)"},
    {"/OUTPUT=path",
     "folder of the files written, ending in /; a name after the last / names only the PDF file (or the file of "
     "/SHEETGRID=): /OUTPUT=out writes out.pdf, and the card files, in the current folder"},
    {"/RANGE=range", "build only the cards of the range, e.g. 1-10"},
    {"/DPI=n", "resolution of the cards"},
    {"/OVERSAMPLE=f", "draw the cards f times larger and reduce them"},
    {"/NAME=label", "name the image files after the label's value"},
    {"/PNGTRANS=#RRGGBB", "the colour that becomes transparent in PNG files"},
    {"/ID=text", "instance id of a copy started by the program itself"},
    {"/NOPDFDIAG", "no PDF dialogs"},
    {"/NOINISAVE", "do not write the window's settings at exit"},
    {"/STRICT", "warnings fail the run as errors do: exit status 3"},
    {"/HINTS", "outline every text and picture box on the cards and report the texts their boxes cut off"},
    {"/SHEETGRID=grid", "write a sheet layout for PAGE= as YAML: a grid (paper,width,height[,gap,margin,align,cuts])"},
    {"/AUTOMONO, /AUTOCOLOR, /AUTOINV", "append an automatic layout of the linked fields to the script"},
    {"/[label]=value", "give a label this value; a label that a line of the script defines keeps the script's value"},
    {"/(section)=ON|OFF", "switch a section of the script on or off"},
};

// The cast matters where char is signed: a byte such as 0xC4 would be negative there and pass as
// below 0x80. An empty text counts as plain.
bool IsPlainAscii(const char* text) {
  for (const char* c = text; *c; ++c)
    if (static_cast<unsigned char>(*c) >= 0x80) return false;
  return true;
}

// Only `text` is folded, so `upper` must already be in capitals: a small letter in it never
// matches. The folding is done by hand for a to z and so does not depend on the locale.
bool EqualsIgnoringAsciiCase(const char* text, const char* upper) {
  for (; *text && *upper; ++text, ++upper) {
    const char c = (*text >= 'a' && *text <= 'z') ? char(*text - 'a' + 'A') : *text;
    if (c != *upper) return false;
  }
  // The loop also stops when just one text has ended; the two are equal only if both are at their
  // terminating zero. "/VERSIONS" against "/VERSION" leaves 'S' against zero and fails.
  return *text == *upper;
}

}  // namespace

std::string CommandLineHelpText() {
  std::string text =
      "Usage: plyvane [switch...] [script]\n"
      "Without an output switch the main window opens with the script; with one, the script\n"
      "is validated, built and written without a window. Switches ignore case.\n\n";
  // The widest switch sets the column, so a new row needs no change here.
  std::size_t width = 0;
  for (const THelpRow& row : kHelpRows) width = std::max(width, std::strlen(row.Switch));
  for (const THelpRow& row : kHelpRows) {
    text += "  ";
    text += row.Switch;
    // Since width is at least each switch's length, the count is never below 2. The widest entry
    // has 31 characters, so "/DPI=n" with 6 gets 27 spaces.
    text.append(width + 2 - std::strlen(row.Switch), ' ');
    text += row.Text;
    text += '\n';
  }
  // The numbers repeat by hand the kExit values of u_CommandLineRun.cpp; a change there has to be
  // made here too.
  text +=
      "\nExit status:\n"
      "  0  the build was clean and every requested output was written\n"
      "  1  the script is missing or not valid, or the build did not complete\n"
      "  2  an output could not be written, a switch is unknown, or no display\n"
      "     can be reached for the window\n"
      "  3  the outputs were written, but validation logged error lines\n"
      "     (each also on standard error as \"deck.voz:4: error: ...\"), or\n"
      "     warnings with /STRICT\n"
      "\nThe manual: F1 in the window opens the page of the directive under the cursor or of a\n"
      "log line, and F12 (Help > Manual) opens the HTML manual,\n"
      "/usr/share/doc/plyvane/manual/index.html, in the desktop's browser; the guide's files\n"
      "are in /usr/share/doc/plyvane/guide/.\n";
  return text;
}

std::string VersionLine() {
  return std::string("Plyvane ") + PLYVANE_VERSION + "\n";
}

// Arguments are taken in order and the first that decides ends the scan: "--version --help" gives
// Version. Others, such as "/CREATEPDF" or a script path, are passed over.
TEarlyOption PlainEarlyOption(int count, const char* const* arguments) {
  for (int i = 0; i < count; ++i) {
    const char* arg = arguments[i];
    // Another character's upper case may be plain ASCII ("/vers\u0131on"): the program decides.
    if (!IsPlainAscii(arg)) return TEarlyOption::None;
    // Has to come before the "--" prefix test below, which this argument would also match. A
    // "--help" after it is not answered here.
    if (std::strcmp(arg, "--") == 0) return TEarlyOption::None;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return TEarlyOption::Help;
    if (std::strcmp(arg, "--version") == 0 || EqualsIgnoringAsciiCase(arg, "/VERSION")) return TEarlyOption::Version;
    // The word struct is needed because stat is also the name of a function.
    struct stat info {};
    // A "--" argument that names an existing file is taken as a path and the scan goes on. With a
    // file "--deck.voz" present, "--deck.voz --help" gives Help; without it, None.
    if (std::strncmp(arg, "--", 2) == 0 && ::stat(arg, &info) != 0) return TEarlyOption::None;
  }
  return TEarlyOption::None;
}

// The temporary string lives until the whole fputs statement ends, so its c_str() stays valid for
// the write.
bool PrintEarlyAnswer(TEarlyOption option, std::FILE* out) {
  if (option != TEarlyOption::Help && option != TEarlyOption::Version) return false;
  std::fputs((option == TEarlyOption::Help ? CommandLineHelpText() : VersionLine()).c_str(), out);
  return true;
}
